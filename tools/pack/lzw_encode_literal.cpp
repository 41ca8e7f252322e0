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

// Step 1 with every code assigned. The common case: the head has no
// predecessor and a successor, so the unlink only moves the head.
inline __attribute__((always_inline)) ULONG Recycle(LzwLinks* links, LzwCursor* cur) {
  ULONG n = cur->head;
  LzwLinks h = links[n];
  if (LZW_RARELY(n == 0 || h.leaf_prev != 0 || h.leaf_next == 0)) return LzwStepRecycleMostlyLiterals(links, cur);
  cur->head = h.leaf_next;
  links[h.leaf_next].leaf_prev = 0;
  ULONG p = h.parent;
  USHORT count = --links[p].child_count;
  if (LZW_RARELY(count == 0)) LzwLeafAppendIf(links, cur, p, 1);
  return n;
}

// Steps 5 and 6 for code c and its entry n. The common case: c is a
// literal (its count never falls to zero) and n goes behind a non-empty
// list's tail; n's four fields are one store.
inline __attribute__((always_inline)) void Attach(LzwLinks* links, LzwCursor* cur, ULONG c, ULONG n) {
  ULONG tail = cur->tail;
  if (LZW_RARELY(c - 1 >= LZW_LITERALS || links[c].child_count == 0 || n == 0 || tail == 0)) {
    LzwStepAttach(links, cur, c, n);
    return;
  }
  links[c].child_count++;
  LzwLinks v = {(USHORT)c, 0, 0, (USHORT)tail};
  links[n] = v;
  links[tail].leaf_next = (USHORT)n;
  cur->tail = n;
  cur->pending = n;
}

}  // namespace

ULONG LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes_out) {
  LzwDict* d = &e->dict;
  LzwLinks* links = d->e;
  BYTE* last_byte = d->last_byte;
  USHORT* child = e->child;
  uint32_t* hint = e->hint;
  LzwCursor cur = d->cur;
  CodeWriter w = {e->out, e->out_len, e->half, e->first};
  size_t i = 0;
  ULONG codes = 0, literals = 0;
  // The last code written whose attach is still to run: ch with nh.
  int held = 0;
  ULONG ch = 0, nh = 0;
  if (e->matching) {
    ULONG c = e->c;
    while (i < size) {
      ULONG x = child[KeyAt(c, data[i])];
      if (x == 0) break;
      c = x;
      i++;
    }
    if (i == size) {
      e->c = (USHORT)c;
      *codes_out = 0;
      return 0;
    }
    e->matching = 0;
    ULONG n = e->n;
    Put(e, &w, c);
    Unkey(e, n, links[n].parent, last_byte[n]);
    held = 1;
    ch = c;
    nh = n;
  }
  while (i < size) {
    BYTE f = data[i];
    size_t k = i + 1;
    if (LZW_RARELY(!held)) {
      ULONG p = cur.pending;
      last_byte[p] = f;
      if (p != 0 && links[p].parent != p) {
        child[KeyAt(links[p].parent, f)] = (USHORT)p;
        hint[links[p].parent] = HintOf(p, f);
      }
    } else {
      // nh becomes the pending entry: its string is ch's and f.
      last_byte[nh] = f;
      if (!LZW_RARELY(nh == 0 || nh == ch)) {
        child[KeyAt(ch, f)] = (USHORT)nh;
        hint[ch] = HintOf(nh, f);
      }
    }
    ULONG first = k < size ? child[KeyAt((ULONG)f + 1, data[k])] : 0;
    if (held) {
      Attach(links, &cur, ch, nh);
      held = 0;
    }
    ULONG n = LZW_RARELY(cur.last_code != LZW_LAST_CODE) ? LzwStepChooseNew(links, &cur) : Recycle(links, &cur);
    ULONG c = (ULONG)f + 1;
    if (LZW_RARELY(first != 0)) {
      c = first;
      k++;
      while (k < size) {
        ULONG x = child[KeyAt(c, data[k])];
        if (x == 0) break;
        c = x;
        k++;
      }
    }
    if (LZW_RARELY(k == size)) {
      // The next piece may continue the string.
      e->matching = 1;
      e->c = (USHORT)c;
      e->n = (USHORT)n;
      break;
    }
    codes++;
    literals += c <= LZW_LITERALS;
    Put(e, &w, c);
    Unkey(e, n, links[n].parent, last_byte[n]);
    held = 1;
    ch = c;
    nh = n;
    i = k;
  }
  if (held) Attach(links, &cur, ch, nh);
  d->cur = cur;
  e->out_len = w.len;
  e->half = w.half;
  e->first = (USHORT)w.first;
  *codes_out = codes;
  return literals;
}
