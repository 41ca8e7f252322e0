// Encoder of the 12-bit code stream. It keeps the decoder's own dictionary
// (lzw_dict.h) and runs its steps in the decoder's order for every code it
// emits, so the stream decodes back byte for byte; a map from (parent, last
// byte) to entry finds the longest string the decoder will know: a direct
// table for the entries whose parent is a literal (the first step of every
// string), a small hash table for the others. Input arrives in pieces of any size, output leaves through the
// owner's flush in pieces of at most LZW_ENCODE_OUT bytes: memory does not
// grow with the stream.
#pragma once
#include "lzw_dict.h"
#include <stddef.h>
#include <stdint.h>
#include <vector>

enum {
  // Sixteen times the entries that can be keyed at once: a lookup nearly
  // always ends at its first slot.
  LZW_HASH_SLOTS = 65536,
  LZW_ENCODE_OUT = 65536,
};

enum { LZW_KEY_NONE = 0, LZW_KEY_HASHED = 1, LZW_KEY_DIRECT = 2 };

struct LzwEncoder {
  LzwDict dict;
  // key << 12 | entry, the key being parent << 8 | last byte; 0: free.
  // Open addressing with linear probing, removal by backward shift.
  uint32_t slot[LZW_HASH_SLOTS];
  // The entry for literal parent p and last byte b at (p - 1) << 8 | b; 0: none.
  USHORT literal_child[LZW_LITERALS << 8];
  BYTE keyed[LZW_ENTRIES];      // LZW_KEY_*: where the entry is keyed under its current key
  USHORT slot_of[LZW_ENTRIES];  // its slot there, while it is
  // The code being matched when the input ran out, and the entry chosen
  // for it.
  int matching;
  USHORT c;
  USHORT n;
  int literal_path;  // the last piece was nearly all literal codes
  // The code writer: a first code waiting for its partner.
  int half;
  USHORT first;
  BYTE out[LZW_ENCODE_OUT];
  size_t out_len;
  void (*flush)(void* ctx, const BYTE* bytes, size_t count);
  void* ctx;
  // Per parent from 257 on, the child last found or keyed under it:
  // (byte + 1) << 16 | child, 0 for none. A lookup that meets it skips the
  // hash table (16 KiB that mostly stay in the first-level cache).
  uint32_t last_child[LZW_ENTRIES];
};

// Prepares an encoder for its first stream.
void LzwEncoderInit(LzwEncoder* e);

// One stream: Begin, any number of Feed calls, End (the end code, then the
// last bytes through flush). No padding is added.
void LzwEncodeBegin(LzwEncoder* e, void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx);
void LzwEncodeFeed(LzwEncoder* e, const BYTE* data, size_t size);
void LzwEncodeEnd(LzwEncoder* e);

// Appends one whole stream for data to out.
void LzwEncodeStream(LzwEncoder* e, const BYTE* data, size_t size, std::vector<BYTE>* out);
