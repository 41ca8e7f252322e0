// The encoder's loop for data that does not compress, where nearly every
// code is a literal. It runs the same steps in the same order as the
// general loop in lzw_encode.cpp and writes the same codes; only the
// common case of each step is written out for this data:
// - the code held for its attach is a literal (never a leaf);
// - the recycled entry is the head of a leaf list of two or more, whose
//   parent keeps a child: the list works as a queue;
// - the pending entry is neither entry 0 nor the code it is keyed under.
// Anything else (an empty or one-entry list, a code equal to the entry
// recycled for it, a run of one byte, a parent that becomes a leaf) goes
// through the dictionary's general steps, which do exactly what the decoder
// does. The cursor, the code writer's state and the counts stay in
// registers for the whole piece.
#include "lzw_encode_literal.h"

#include <string.h>

namespace {

inline ULONG KeyAt(ULONG parent, ULONG byte) { return parent << 8 | byte; }

#define LIT_STEP inline __attribute__((always_inline))

enum { LITERAL_LOOP_MIN = 16384 };

// The code writer over the encoder's output buffer. Codes go out in pairs
// of three bytes, written as one four-byte store; half and first hold a
// code still waiting for its partner.
struct Writer {
  BYTE* at;
  BYTE* stop;  // beyond this a four-byte store would leave the buffer
  int half;
  ULONG first;
};

LIT_STEP void PutPair(LzwEncoder* e, Writer* w, ULONG a, ULONG b) {
  if (LZW_RARELY(w->at > w->stop)) {
    e->flush(e->ctx, e->out, (size_t)(w->at - e->out));
    w->at = e->out;
  }
  uint32_t v = __builtin_bswap32((a << 12 | b) << 8);
  memcpy(w->at, &v, 4);
  w->at += 3;
}

LIT_STEP void PutOne(LzwEncoder* e, Writer* w, ULONG c) {
  if (!w->half) {
    w->first = c;
    w->half = 1;
    return;
  }
  PutPair(e, w, w->first, c);
  w->half = 0;
}

// Unkeys the recycled entry n: its key is (parent, byte). Every entry
// recycled here was made and keyed in this stream (all codes are
// assigned), and a key is only ever entered where the search for a longer
// string has just found none: so the slot holds n, or nothing where n was
// the entry recycled for the code that named it and never keyed (no entry
// can have it as parent). Clearing it is the general step's conditional
// clear without the load.
LIT_STEP void Unkey(LzwEncoder* e, ULONG parent, ULONG byte) { e->child[KeyAt(parent, byte)] = 0; }

// The loop's state; once the steps are inlined it lives in registers.
struct Run {
  const BYTE* at;    // the next code's first byte
  const BYTE* last;  // the steps stop before reaching this byte
  const BYTE* end;
  // The pending entry and the code it was made for (its parent).
  ULONG nh, ch;
  LzwCursor cur;
  // Codes other than literals and the bytes they cover beyond their
  // first, counted where such a code is found, which is rare here.
  ULONG strings, extra;
  int matching;  // stopped inside a string that the next piece may go on with
};

// One code: returns it, or 0 where the common case ends, with nothing done
// but the pending entry's key (which the general loop repeats as it is).
LIT_STEP ULONG Step(LzwEncoder* e, Run* r) {
  LzwLinks* links = e->dict.e;
  // The entry to recycle: the head, with a successor (the head never has a
  // predecessor here).
  ULONG n = r->cur.head;
  ULONG next = links[n].leaf_next;
  if (LZW_RARELY(next == 0 || r->at >= r->last)) return 0;
  ULONG f = r->at[0];
  // nh's string is ch's and f; the entry recycled for the code that names
  // it stays out of the table.
  ULONG nh = r->nh, ch = r->ch;
  e->dict.last_byte[nh] = (BYTE)f;
  if (!LZW_RARELY(nh == ch)) {
    e->child[KeyAt(ch, f)] = (USHORT)nh;
  }
  ULONG first = e->child[KeyAt(f + 1, r->at[1])];
  ULONG p = links[n].parent;
  USHORT count = (USHORT)(links[p].child_count - 1);
  if (LZW_RARELY(count == 0)) {
    // A literal left without children would become a leaf.
    if (p <= LZW_LITERALS) return 0;
    r->cur.head = next;
    links[next].leaf_prev = 0;
    links[p].child_count = 0;
    LzwLeafAppendIf(links, &r->cur, p, 1);
  } else {
    r->cur.head = next;
    links[next].leaf_prev = 0;
    links[p].child_count = count;
  }
  ULONG c = f + 1;
  if (LZW_RARELY(first != 0)) {
    c = first;
    const BYTE* k = r->at + 2;
    while (k < r->end) {
      ULONG x = e->child[KeyAt(c, *k)];
      if (x == 0) break;
      c = x;
      k++;
    }
    if (k == r->end) {
      e->matching = 1;
      e->c = (USHORT)c;
      e->n = (USHORT)n;
      r->matching = 1;
      r->last = r->at;
      return 0;
    }
    r->strings++;
    r->extra += (ULONG)(k - r->at - 1);
    Unkey(e, p, e->dict.last_byte[n]);
    LzwStepAttach(links, &r->cur, c, n);
    if (links[r->cur.head].leaf_prev != 0) r->last = r->at;
    r->at = k;
  } else {
    Unkey(e, p, e->dict.last_byte[n]);
    // Steps 5 and 6 for the literal c: n goes behind the tail of a list
    // that is not empty, its four fields in one store.
    links[c].child_count++;
    ULONG tail = r->cur.tail;
    uint64_t v = (uint64_t)c | (uint64_t)tail << 48;
    memcpy(&links[n], &v, sizeof v);
    links[tail].leaf_next = (USHORT)n;
    r->cur.tail = n;
    r->at++;
  }
  r->ch = c;
  r->nh = n;
  return c;
}

}  // namespace

size_t LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes_out, ULONG* literals_out) {
  LzwLinks* links = e->dict.e;
  Writer w = {e->out + e->out_len, e->out + LZW_ENCODE_OUT - 4, e->half, e->first};
  Run r;
  r.at = data;
  r.end = data + size;
  r.last = size > 0 ? r.end - 1 : data;
  r.cur = e->dict.cur;
  r.strings = 0;
  r.extra = 0;
  r.matching = 0;
  *codes_out = 0;
  *literals_out = 0;
  // A small piece is left to the general loop: the setup and the clearing
  // of the hints would cost more than the loop saves.
  if (size < LITERAL_LOOP_MIN) return 0;
  if (e->matching) {
    ULONG c = e->c;
    while (r.at < r.end) {
      ULONG x = e->child[KeyAt(c, *r.at)];
      if (x == 0) break;
      c = x;
      r.at++;
    }
    if (r.at == r.end) {
      e->c = (USHORT)c;
      return size;
    }
    e->matching = 0;
    ULONG n = e->n;
    PutOne(e, &w, c);
    ULONG parent = links[n].parent, byte = e->dict.last_byte[n];
    if (e->child[KeyAt(parent, byte)] == n) e->child[KeyAt(parent, byte)] = 0;
    LzwStepAttach(links, &r.cur, c, n);
  }
  r.nh = r.cur.pending;
  r.ch = links[r.nh].parent;
  // The state the steps take for granted: every code assigned, a leaf list
  // whose head has no predecessor, a pending entry, and every literal with
  // a child count of at least one (it starts there and counts the entries
  // made from it, so it never falls lower; the steps keep it so).
  if (r.cur.last_code != LZW_LAST_CODE || r.cur.head == 0 || links[r.cur.head].leaf_prev != 0 || r.nh == 0)
    r.last = data;
  for (ULONG x = 1; x <= LZW_LITERALS; x++)
    if (links[x].child_count == 0) r.last = data;
  const BYTE* start = r.at;
  ULONG c;
  if (w.half && (c = Step(e, &r)) != 0) PutOne(e, &w, c);
  if (!w.half) {
    for (;;) {
      ULONG a = Step(e, &r);
      if (a == 0) break;
      ULONG b = Step(e, &r);
      if (b == 0) {
        w.first = a;
        w.half = 1;
        break;
      }
      PutPair(e, &w, a, b);
    }
  }
  memset(e->hint, 0, sizeof e->hint);
  r.cur.pending = r.nh;
  e->dict.cur = r.cur;
  e->out_len = (size_t)(w.at - e->out);
  e->half = w.half;
  e->first = (USHORT)w.first;
  ULONG codes = (ULONG)(r.at - start) - r.extra;
  *codes_out = codes;
  *literals_out = codes - r.strings;
  return r.matching ? size : (size_t)(r.at - data);
}
