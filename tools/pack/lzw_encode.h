// Encoder of the 12-bit code stream. It keeps the decoder's own dictionary
// (lzw_dict.h) and runs its steps in the decoder's order for every code it
// emits, so the stream decodes back byte for byte; a table from (parent,
// last byte) to entry finds the longest string the decoder will know.
#pragma once
#include "lzw_dict.h"
#include <stddef.h>
#include <vector>

struct LzwEncoder {
  LzwDict dict;
  USHORT child[LZW_ENTRIES * 256];  // (parent << 8 | byte) -> entry; 0: none
  BYTE keyed[LZW_ENTRIES];          // the entry is in child[] under its current key
};

// Prepares an encoder for its first stream (the table starts empty).
void LzwEncoderInit(LzwEncoder* e);

// Appends one whole stream for data (its codes and the end code, two codes
// per three bytes) to out. No padding is added.
void LzwEncodeStream(LzwEncoder* e, const BYTE* data, size_t size, std::vector<BYTE>* out);
