// The dictionary of the 12-bit coder: 4096 entries of five fields, and the
// update steps that every code causes. The decoder and the packer run these
// very functions in the same order, so the packer's dictionary is always the
// one the decoder will build from its output.
//
// Order per code c (non-zero): LzwChooseNew (new entry n, recycling the
// oldest leaf when all codes are assigned), then the pending entry's last
// byte is set to the first byte of c's string, then LzwAttach(c, n).
#pragma once
#include <os2/types.h>

enum {
  LZW_END_CODE = 0,
  LZW_LITERALS = 256,          // codes 1..256 stand for the bytes 0..255
  LZW_FIRST_ENTRY = 257,
  LZW_LAST_CODE = 4095,
  LZW_ENTRIES = 4096,
  LZW_SPARE = 4096,            // an extra entry that absorbs the stores of a step not taken
  // Entries 257..4095 can form one chain at most: a walk that takes more
  // steps than this from a code has met a cycle.
  LZW_MAX_CHAIN = LZW_LAST_CODE - LZW_LITERALS,
};

// The four fields every code's upkeep touches, side by side in eight bytes:
// the recycled entry, its parent and the code itself each cost one load.
struct LzwLinks {
  USHORT parent;
  USHORT child_count;
  USHORT leaf_next;
  USHORT leaf_prev;
};

// Entry 0 is never a code: its leaf links are the sentinel of the leaf list
// (head: the oldest leaf, tail: the newest). They live here rather than in
// e[0], together with the two counters, so that a caller can keep a local
// copy in registers while it runs the steps; e[0]'s own leaf links are
// never used. Links that name entry 0 mean head or tail.
struct LzwCursor {
  ULONG head;
  ULONG tail;
  ULONG last_code;  // highest code assigned so far
  ULONG pending;    // entry made by the previous code, last byte not yet known; 0 at a stream's start
};

struct LzwDict {
  LzwLinks e[LZW_ENTRIES + 1];
  BYTE last_byte[LZW_ENTRIES];
  LzwCursor cur;
};

inline void LzwReset(LzwDict* d) {
  for (int k = 1; k <= LZW_LITERALS; k++) {
    d->last_byte[k] = (BYTE)(k - 1);
    d->e[k].parent = 0;
    d->e[k].child_count = 1;  // literals never count as leaves
  }
  d->last_byte[0] = 0;
  d->e[0].parent = 0;
  d->e[0].child_count = 0;
  d->cur.head = 0;
  d->cur.tail = 0;
  d->cur.last_code = LZW_LITERALS;
  d->cur.pending = 0;
}

// cond ? a : b without a branch: the conditions that depend on the counts
// are taken about as often as not.
inline ULONG LzwPick(int cond, ULONG a, ULONG b) {
  ULONG mask = 0u - (ULONG)(cond != 0);
  return b ^ ((a ^ b) & mask);
}

#define LZW_RARELY(x) __builtin_expect(!!(x), 0)
// The steps run once per code inside the decode loops: always inlined, so
// that the cursor stays in registers there.
#define LZW_STEP inline __attribute__((always_inline))

// Asks for a cache line in ownership, ahead of stores to it. The compiler's
// prefetch with write intent becomes a plain read prefetch on the baseline
// instruction set, which leaves the line shared: the first store must then
// wait for every other copy to be dropped.
inline void LzwPrefetchForWrite(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
  __asm__ volatile("prefetchw %0" : : "m"(*(const char*)p));
#else
  __builtin_prefetch(p, 1);
#endif
}

// The leaf links read and written through entry 0's meaning.
inline ULONG LzwNextOf(const LzwLinks* e, const LzwCursor* s, ULONG x) { return x ? e[x].leaf_next : s->head; }
inline ULONG LzwPrevOf(const LzwLinks* e, const LzwCursor* s, ULONG x) { return x ? e[x].leaf_prev : s->tail; }
inline void LzwSetNext(LzwLinks* e, LzwCursor* s, ULONG x, ULONG v) {
  if (x) e[x].leaf_next = (USHORT)v; else s->head = v;
}
inline void LzwSetPrev(LzwLinks* e, LzwCursor* s, ULONG x, ULONG v) {
  if (x) e[x].leaf_prev = (USHORT)v; else s->tail = v;
}

// Plain relink of the neighbours through the entry's own links, done only
// when cond holds. The entry's links are left as they are: an entry
// unlinked twice in a row (the code being the entry just recycled for it)
// leaves the list unchanged. The plain relink reads the entry's links again
// after its first store; that store changes them only when the entry is its
// own predecessor, and then to the value they had, so one read does. A step
// not taken writes only to the spare entry. x is not 0.
LZW_STEP void LzwLeafUnlinkIf(LzwLinks* e, LzwCursor* s, ULONG x, int cond) {
  ULONG prev = e[x].leaf_prev, next = e[x].leaf_next;
  ULONG t = LzwPick(cond, prev, LZW_SPARE);
  if (LZW_RARELY(t == 0)) s->head = next; else e[t].leaf_next = (USHORT)next;
  ULONG u = LzwPick(cond, next, LZW_SPARE);
  if (LZW_RARELY(u == 0)) s->tail = prev; else e[u].leaf_prev = (USHORT)prev;
}

// Appends x at the tail of the leaf list when cond holds (x may be 0).
LZW_STEP void LzwLeafAppendIf(LzwLinks* e, LzwCursor* s, ULONG x, int cond) {
  ULONG tail = s->tail;
  ULONG y = LzwPick(cond, x, LZW_SPARE);
  if (LZW_RARELY(y == 0)) {
    s->head = 0;
  } else {
    e[y].leaf_prev = (USHORT)tail;
    e[y].leaf_next = 0;
  }
  ULONG t = LzwPick(cond, tail, LZW_SPARE);
  if (LZW_RARELY(t == 0)) s->head = x; else e[t].leaf_next = (USHORT)x;
  s->tail = LzwPick(cond, x, tail);
}

// The recycled entry is the head: its predecessor is entry 0. An empty
// list (head 0) unlinks entry 0 itself, which a damaged stream can bring
// about.
LZW_STEP void LzwUnlinkHead(LzwLinks* e, LzwCursor* s, ULONG x) {
  if (LZW_RARELY(x == 0)) {
    ULONG t = LzwPrevOf(e, s, x);
    LzwSetNext(e, s, t, LzwNextOf(e, s, x));
    ULONG u = LzwNextOf(e, s, x);
    LzwSetPrev(e, s, u, LzwPrevOf(e, s, x));
    return;
  }
  ULONG prev = e[x].leaf_prev, next = e[x].leaf_next;
  LzwSetNext(e, s, prev, next);
  if (LZW_RARELY(next == 0)) s->tail = prev; else e[next].leaf_prev = (USHORT)prev;
}

// Step 1 with every code assigned: the oldest leaf is recycled. Counts are
// 16-bit and wrap as the stored words do.
LZW_STEP ULONG LzwStepRecycle(LzwLinks* e, LzwCursor* s) {
  ULONG n = s->head;
  LzwUnlinkHead(e, s, n);
  ULONG p = e[n].parent;
  USHORT count = --e[p].child_count;
  LzwLeafAppendIf(e, s, p, count == 0);
  return n;
}

// The same where nearly every entry's parent is a literal (data that does
// not compress): a literal never becomes a leaf (its child count starts at
// one and never falls below), so the append is skipped for it.
LZW_STEP ULONG LzwStepRecycleMostlyLiterals(LzwLinks* e, LzwCursor* s) {
  ULONG n = s->head;
  LzwUnlinkHead(e, s, n);
  ULONG p = e[n].parent;
  USHORT count = --e[p].child_count;
  if (p - 1 < LZW_LITERALS && count != 0) return n;
  LzwLeafAppendIf(e, s, p, count == 0);
  return n;
}

// Step 1: the entry the current code will create.
LZW_STEP ULONG LzwStepChooseNew(LzwLinks* e, LzwCursor* s) {
  if (s->last_code < LZW_LAST_CODE) return ++s->last_code;
  return LzwStepRecycle(e, s);
}

// Steps 5 and 6: c gains the child n, which becomes the newest leaf and the
// pending entry.
LZW_STEP void LzwStepAttach(LzwLinks* e, LzwCursor* s, ULONG c, ULONG n) {
  LzwLeafUnlinkIf(e, s, c, e[c].child_count == 0);
  e[c].child_count++;
  LzwLeafAppendIf(e, s, n, 1);
  e[n].parent = (USHORT)c;
  e[n].child_count = 0;
  s->pending = n;
}

inline USHORT LzwChooseNew(LzwDict* d) { return (USHORT)LzwStepChooseNew(d->e, &d->cur); }
inline void LzwAttach(LzwDict* d, USHORT c, USHORT n) { LzwStepAttach(d->e, &d->cur, c, n); }
