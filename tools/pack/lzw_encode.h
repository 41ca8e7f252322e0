// Encoder of the 12-bit code stream. It keeps the decoder's own dictionary
// (lzw_dict.h) and runs its steps in the decoder's order for every code it
// emits, so the stream decodes back byte for byte; a table of every
// entry's child per last byte finds the longest string the decoder will
// know. Input arrives in pieces of any size, output leaves through the
// owner's flush in pieces of at most LZW_ENCODE_OUT bytes: memory does not
// grow with the stream.
#pragma once
#include "lzw_dict.h"
#include <stddef.h>
#include <stdint.h>
#include <vector>

enum {
  LZW_ENCODE_OUT = 65536,
};

struct LzwEncoder {
  LzwDict dict;
  // The entry the decoder knows as parent p followed by byte b, at
  // p << 8 | b; 0 for none. One load per byte of a string: no hashing, no
  // probing, and an entry leaves with one store. Of its 2 MiB only the
  // rows of parents in use are touched, much as a hash table's slots.
  USHORT child[LZW_ENTRIES << 8];
  // Per parent, one of its children, 0 for none, and that child's last
  // byte; always a child the table holds. Where strings repeat, the next
  // step is nearly always the child taken last time, and these 12 KiB stay
  // in the first-level cache while the rows do not. That cache is what the
  // search waits on (with hints of 32 KiB it ran a tenth slower than with
  // 16). A bare entry is the next step's index as loaded, with nothing to
  // take apart, and the byte beside it, loaded with it from the parent,
  // tells a string's last step one load sooner than the child's own byte
  // in the dictionary would: the mispredicted end of each string is found
  // that much earlier.
  USHORT hint[LZW_ENTRIES];
  BYTE hint_byte[LZW_ENTRIES];
  int used;  // a stream has been begun: the table may hold keys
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
};

// The slot of the child of parent with last byte byte in the table.
inline ULONG LzwKeyOf(ULONG parent, ULONG byte) { return parent << 8 | byte; }

// Prepares an encoder for its first stream: one in zero-filled memory
// (static storage, calloc), or one used before.
void LzwEncoderInit(LzwEncoder* e);

// One stream: Begin, any number of Feed calls, End (the end code, then the
// last bytes through flush). No padding is added.
void LzwEncodeBegin(LzwEncoder* e, void (*flush)(void* ctx, const BYTE* bytes, size_t count), void* ctx);
void LzwEncodeFeed(LzwEncoder* e, const BYTE* data, size_t size);
void LzwEncodeEnd(LzwEncoder* e);

// Appends one whole stream for data to out.
void LzwEncodeStream(LzwEncoder* e, const BYTE* data, size_t size, std::vector<BYTE>* out);
