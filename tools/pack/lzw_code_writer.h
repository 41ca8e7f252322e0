// The code writer over an encoder's output buffer: two codes make a group
// of three bytes, written as one four-byte store of which three count. A
// loop takes the writer from the encoder into a local (registers) and
// gives it back when it returns. The writer never checks for room: the
// encoder makes room for every code a piece can give before it feeds it
// (lzw_encode.cpp).
#pragma once
#include "lzw_encode.h"
#include <string.h>

struct LzwWriter {
  BYTE* at;
  int half;  // first holds a code waiting for its partner
  ULONG first;
};

inline LzwWriter LzwTakeWriter(const LzwEncoder* e) {
  LzwWriter w = {(BYTE*)e->out + e->out_len, e->half, e->first};
  return w;
}

inline void LzwGiveWriter(LzwEncoder* e, const LzwWriter* w) {
  e->out_len = (size_t)(w->at - e->out);
  e->half = w->half;
  e->first = (USHORT)w->first;
}

LZW_STEP void LzwPutPair(LzwWriter* w, ULONG a, ULONG b) {
  uint32_t v = __builtin_bswap32((a << 12 | b) << 8);
  memcpy(w->at, &v, 4);
  w->at += 3;
}

LZW_STEP void LzwPutOne(LzwWriter* w, ULONG c) {
  if (!w->half) {
    w->first = c;
    w->half = 1;
    return;
  }
  LzwPutPair(w, w->first, c);
  w->half = 0;
}
