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

namespace {

// How far ahead in the input the child of each byte pair is fetched.
enum { PREFETCH_AHEAD = 16 };

inline ULONG KeyAt(ULONG parent, ULONG byte) { return parent << 8 | byte; }

inline ULONG HintOf(ULONG entry, ULONG byte) { return (byte + 1) << 16 | entry; }

// The writer of 12-bit codes in pairs, over the encoder's output buffer.
struct CodeWriter {
  BYTE* out;
  size_t len;
  int half;
  ULONG first;
};

inline __attribute__((always_inline)) void Put(LzwEncoder* e, CodeWriter* w, ULONG code) {
  if (!w->half) {
    w->first = code;
    w->half = 1;
    return;
  }
  w->half = 0;
  if (LZW_RARELY(w->len > LZW_ENCODE_OUT - 3)) {
    e->flush(e->ctx, w->out, w->len);
    w->len = 0;
  }
  BYTE* p = w->out + w->len;
  p[0] = (BYTE)(w->first >> 4);
  p[1] = (BYTE)(((w->first & 0x0F) << 4) | (code >> 8));
  p[2] = (BYTE)(code & 0xFF);
  w->len += 3;
}

// Removes entry n's key (parent, byte) and its parent's hint where they
// still name n.
inline __attribute__((always_inline)) void Unkey(LzwEncoder* e, ULONG n, ULONG parent, ULONG byte) {
  ULONG i = KeyAt(parent, byte);
  if (e->child[i] == n) e->child[i] = 0;
  if (e->hint[parent] == HintOf(n, byte)) e->hint[parent] = 0;
}

}  // namespace

size_t LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes_out, ULONG* literals_out) {
  LzwLinks* links = e->dict.e;
  LzwCursor cur = e->dict.cur;
  CodeWriter w = {e->out, e->out_len, e->half, e->first};
  size_t i = 0;
  *codes_out = 0;
  *literals_out = 0;
  if (e->matching) {
    ULONG c = e->c;
    while (i < size) {
      ULONG x = e->child[KeyAt(c, data[i])];
      if (x == 0) break;
      c = x;
      i++;
    }
    if (i == size) {
      e->c = (USHORT)c;
      return size;
    }
    e->matching = 0;
    ULONG n = e->n;
    Put(e, &w, c);
    Unkey(e, n, links[n].parent, e->dict.last_byte[n]);
    LzwStepAttach(links, &cur, c, n);
  }
  // The pending entry and the code it was made for (its parent).
  ULONG nh = cur.pending, ch = links[nh].parent;
  // The loop runs while limit is the piece's size; a step that leaves its
  // common case sets it to 0.
  size_t limit = size;
  if (cur.last_code != LZW_LAST_CODE || cur.head == 0 || nh == 0) limit = 0;
  // A literal's count never falls below one (it starts there and counts the
  // entries made from it), so its attach needs no leaf-list step; checked
  // once here and kept by the recycling below.
  for (ULONG x = 1; x <= LZW_LITERALS; x++)
    if (links[x].child_count == 0) limit = 0;
  size_t start = i;
  // Codes other than literals, and the bytes they cover beyond their first:
  // counted where such a code is found, which is rare here.
  ULONG strings = 0, extra = 0;
  while (i + 1 < limit) {
    // The entry to recycle: the head of a list of two or more, with no
    // predecessor.
    ULONG n = cur.head;
    ULONG prev = links[n].leaf_prev, next = links[n].leaf_next;
    if (LZW_RARELY(prev != 0 || next == 0)) break;
    BYTE f = data[i];
    // nh's string is ch's and f.
    e->dict.last_byte[nh] = f;
    // Unless nh is the entry recycled for the code that names it, which
    // stays out of the table.
    if (!LZW_RARELY(nh == ch)) {
      e->child[KeyAt(ch, f)] = (USHORT)nh;
      e->hint[ch] = HintOf(nh, f);
    }
    ULONG first = e->child[KeyAt((ULONG)f + 1, data[i + 1])];
#ifdef PF_UNKEY
    {
      ULONG ahead = next;
#if PF_UNKEY > 1
      ahead = links[ahead].leaf_next;
#endif
      __builtin_prefetch(&e->child[KeyAt(links[ahead].parent, e->dict.last_byte[ahead])]);
    }
#endif
#ifdef PF_IN
    if (i + PF_IN + 1 < size) __builtin_prefetch(&e->child[KeyAt((ULONG)data[i + PF_IN] + 1, data[i + PF_IN + 1])]);
#endif
#ifdef PF_MATCH
    if (i + PF_MATCH + 2 < size) {
      ULONG y = e->child[KeyAt((ULONG)data[i + PF_MATCH] + 1, data[i + PF_MATCH + 1])];
      __builtin_prefetch(&e->child[KeyAt(y, data[i + PF_MATCH + 2])]);
    }
#endif
    ULONG p = links[n].parent;
    USHORT count = (USHORT)(links[p].child_count - 1);
    // A literal left without children would become a leaf: the general
    // loop takes over before anything of this code but the key (which it
    // repeats) is done.
    if (LZW_RARELY(count == 0 && p <= LZW_LITERALS)) break;
    cur.head = next;
    links[next].leaf_prev = 0;
    links[p].child_count = count;
    if (LZW_RARELY(count == 0)) LzwLeafAppendIf(links, &cur, p, 1);
    if (LZW_RARELY(first != 0)) {
      ULONG c = first;
      size_t k = i + 2;
      while (k < size) {
        ULONG x = e->child[KeyAt(c, data[k])];
        if (x == 0) break;
        c = x;
        k++;
      }
      if (k == size) {
        // The next piece may continue the string.
        e->matching = 1;
        e->c = (USHORT)c;
        e->n = (USHORT)n;
        i = k;
        break;
      }
      strings++;
      extra += (ULONG)(k - i - 1);
      Put(e, &w, c);
      Unkey(e, n, p, e->dict.last_byte[n]);
      LzwStepAttach(links, &cur, c, n);
      ch = c;
      nh = n;
      i = k;
      continue;
    }
    ULONG c = (ULONG)f + 1;
    Put(e, &w, c);
    Unkey(e, n, p, e->dict.last_byte[n]);
    // Steps 5 and 6 for the literal c: n goes behind the tail of a list
    // that is not empty, its four fields in one store.
    links[c].child_count++;
    LzwLinks v = {(USHORT)c, 0, 0, (USHORT)cur.tail};
    links[n] = v;
    links[cur.tail].leaf_next = (USHORT)n;
    cur.tail = n;
    cur.pending = n;
    ch = c;
    nh = n;
    i++;
  }
  e->dict.cur = cur;
  e->out_len = w.len;
  e->half = w.half;
  e->first = (USHORT)w.first;
  ULONG codes = (ULONG)(i - start) - extra;
  *codes_out = codes;
  *literals_out = codes - strings;
  return i;
}
