// The encoder's loop for data that does not compress, where nearly every
// code is a literal. It runs the general loop's steps (lzw_encode.cpp) in
// the same order and writes the same codes, with the common case of each
// step written out for this data: the recycled entry is the head of the
// leaf list, which works as a queue, and its parent keeps other
// children; the code is a literal, so its attach needs no leaf-list step.
// A code for a longer string and a parent left without children take the
// dictionary's general steps inside the loop. Anything rarer (a leaf list
// of one entry, a literal left without children, a dictionary still
// filling, the piece's last byte) stops the loop between two codes, and the
// general loop goes on from there.
//
// The loop keeps no hints: it clears them all before the general loop
// reads them again (a cleared hint is always right).
#include "lzw_encode_literal.h"
#include "lzw_code_writer.h"

#include <string.h>

namespace {

#define LIT_STEP inline __attribute__((always_inline))

// Smaller pieces go to the general loop: the setup here and the clearing
// of the hints would cost more than the loop saves.
enum { LITERAL_LOOP_MIN = 16384 };

// Unkeys a recycled entry whose key is (parent, byte) without reading the
// slot first, as the general loop does (UnkeyRecycled, lzw_encode.cpp, says
// why the slot holds the entry or nothing). Every code is assigned here, so
// every entry recycled was made in this stream.
LIT_STEP void Unkey(LzwEncoder* e, ULONG parent, ULONG byte) { e->child[LzwKeyOf(parent, byte)] = 0; }

// The loop's state; with the steps inlined it lives in registers.
struct Run {
  const BYTE* at;    // the next code's first byte
  // The steps stop before reaching this byte: the piece's last one, or
  // an earlier one where a step asks the loop to stop.
  const BYTE* last;
  ULONG nh, ch;  // the pending entry and the code it was made for
  LzwCursor cur;
  // The bytes that codes other than literals cover beyond their first:
  // counted where such a code is found, which is rare here.
  ULONG extra;
  int matching;  // stopped inside a string that the next piece may go on with
};

// One code: returns it, or 0 where the common case ends with nothing done
// but the pending entry's key, which the general loop enters again as it
// is.
LIT_STEP ULONG Step(LzwEncoder* e, Run* r) {
  LzwLinks* links = e->dict.e;
  // The entry to recycle: the head (which never has a predecessor here),
  // with a successor.
  ULONG n = r->cur.head;
  ULONG next = links[n].leaf_next;
  if (LZW_RARELY(next == 0 || r->at >= r->last)) return 0;
  ULONG f = r->at[0];
  // nh's string is ch's and f; an entry recycled for the code that names
  // it stays out of the table.
  ULONG nh = r->nh, ch = r->ch;
  e->dict.last_byte[nh] = (BYTE)f;
  if (!LZW_RARELY(nh == ch)) e->child[LzwKeyOf(ch, f)] = (USHORT)nh;
  ULONG first = e->child[LzwKeyOf(f + 1, r->at[1])];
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
    const BYTE* end = r->last + 1;
    while (k < end) {
      ULONG x = e->child[LzwKeyOf(c, *k)];
      if (x == 0) break;
      c = x;
      k++;
    }
    if (k == end) {
      e->matching = 1;
      e->c = (USHORT)c;
      e->n = (USHORT)n;
      r->matching = 1;
      r->last = r->at;
      return 0;
    }
    r->extra += (ULONG)(k - r->at - 1);
    Unkey(e, p, e->dict.last_byte[n]);
    LzwStepAttach(links, &r->cur, c, n);
    if (links[r->cur.head].leaf_prev != 0) r->last = r->at;
    r->at = k;
  } else {
    Unkey(e, p, e->dict.last_byte[n]);
    // n goes behind the tail of a list that is not empty, its four fields
    // set at once.
    links[c].child_count++;
    ULONG tail = r->cur.tail;
    LzwLinks v = {(USHORT)c, 0, 0, (USHORT)tail};
    links[n] = v;
    links[tail].leaf_next = (USHORT)n;
    r->cur.tail = n;
    r->at++;
  }
  r->ch = c;
  r->nh = n;
  return c;
}

}  // namespace

size_t LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes_out) {
  *codes_out = 0;
  if (size < LITERAL_LOOP_MIN) return 0;
  LzwLinks* links = e->dict.e;
  LzwWriter w = LzwTakeWriter(e);
  Run r;
  r.at = data;
  r.last = data + size - 1;
  r.cur = e->dict.cur;
  r.extra = 0;
  r.matching = 0;
  r.nh = r.cur.pending;
  r.ch = links[r.nh].parent;
  // What the steps take for granted: every code assigned, a head without a
  // predecessor, a pending entry, and no literal without children (its
  // count starts at one and counts the entries made from it, so it never
  // falls lower, and the steps stop before it would).
  if (r.cur.last_code != LZW_LAST_CODE || r.cur.head == 0 || links[r.cur.head].leaf_prev != 0 || r.nh == 0)
    r.last = data;
  for (ULONG x = 1; x <= LZW_LITERALS; x++)
    if (links[x].child_count == 0) r.last = data;
  const BYTE* start = r.at;
  ULONG c;
  if (w.half && (c = Step(e, &r)) != 0) LzwPutOne(&w, c);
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
      LzwPutPair(&w, a, b);
    }
  }
  memset(e->hint, 0, sizeof e->hint);
  r.cur.pending = r.nh;
  e->dict.cur = r.cur;
  LzwGiveWriter(e, &w);
  *codes_out = (ULONG)(r.at - start) - r.extra;
  return r.matching ? size : (size_t)(r.at - data);
}
