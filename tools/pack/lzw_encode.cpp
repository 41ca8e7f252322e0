// The encoder mirrors "decode one code" step by step: choose the new entry
// (recycling first), give the pending entry its last byte (the next input
// byte), find the longest known string, then attach. The match may run
// through the entry being recycled, because the decoder still sees its old
// string when it reads this code.
#include "lzw_encode.h"
#include <string.h>

static ULONG KeyOf(const LzwDict* d, USHORT x) { return ((ULONG)d->e[x].parent << 8) | d->last_byte[x]; }

static void Unkey(LzwEncoder* e, USHORT entry) {
  if (!e->keyed[entry]) return;
  ULONG key = KeyOf(&e->dict, entry);
  if (e->child[key] == entry) e->child[key] = 0;
  e->keyed[entry] = 0;
}

void LzwEncoderInit(LzwEncoder* e) {
  memset(e->child, 0, sizeof e->child);
  memset(e->keyed, 0, sizeof e->keyed);
  LzwReset(&e->dict);
}

static void StartStream(LzwEncoder* e) {
  for (int k = LZW_FIRST_ENTRY; k < LZW_ENTRIES; k++) Unkey(e, (USHORT)k);
  LzwReset(&e->dict);
}

struct CodeWriter {
  std::vector<BYTE>* out;
  int half;  // a first code is waiting for its partner
  USHORT first;
};

static void PutCode(CodeWriter* w, USHORT code) {
  if (!w->half) {
    w->first = code;
    w->half = 1;
    if (code == LZW_END_CODE) {
      // The end code as a group's first code: the stream ends with b1.
      w->out->push_back(0);
      w->out->push_back(0);
      w->half = 0;
    }
    return;
  }
  w->out->push_back((BYTE)(w->first >> 4));
  w->out->push_back((BYTE)(((w->first & 0x0F) << 4) | (code >> 8)));
  w->out->push_back((BYTE)(code & 0xFF));
  w->half = 0;
}

void LzwEncodeStream(LzwEncoder* e, const BYTE* data, size_t size, std::vector<BYTE>* out) {
  StartStream(e);
  LzwDict* d = &e->dict;
  CodeWriter w = {out, 0, 0};
  size_t i = 0;
  while (i < size) {
    USHORT n = LzwChooseNew(d);
    BYTE f = data[i];
    USHORT p = (USHORT)d->cur.pending;
    d->last_byte[p] = f;
    if (p != 0 && d->e[p].parent != p) {
      e->child[KeyOf(d, p)] = p;
      e->keyed[p] = 1;
    }
    USHORT c = (USHORT)(f + 1);
    size_t k = i + 1;
    while (k < size) {
      USHORT x = e->child[((ULONG)c << 8) | data[k]];
      if (x == 0) break;
      c = x;
      k++;
    }
    PutCode(&w, c);
    Unkey(e, n);
    LzwAttach(d, c, n);
    i = k;
  }
  PutCode(&w, LZW_END_CODE);
}
