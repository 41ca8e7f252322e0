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

// One entry's fields side by side: a code touches several fields of a few
// entries, and one cache line per entry keeps that fast. The rec_ fields
// belong to the decoder (where the string was last written); the packer
// leaves them alone.
struct LzwEntry {
  USHORT parent;
  USHORT child_count;
  USHORT leaf_next;
  USHORT leaf_prev;
  USHORT rec_pos;
  USHORT rec_len;
  USHORT rec_gen;
  BYTE last_byte;
  BYTE unused;
};

// Entry 0 is never a code: its leaf links are the sentinel of the leaf list
// (e[0].leaf_next the oldest leaf, e[0].leaf_prev the newest).
struct LzwDict {
  LzwEntry e[LZW_ENTRIES + 1];
  USHORT last_code;  // highest code assigned so far
  USHORT pending;    // entry made by the previous code, last byte not yet known; 0 at a stream's start
};

inline void LzwReset(LzwDict* d) {
  for (int k = 1; k <= LZW_LITERALS; k++) {
    d->e[k].last_byte = (BYTE)(k - 1);
    d->e[k].parent = 0;
    d->e[k].child_count = 1;  // literals never count as leaves
  }
  d->e[0].last_byte = 0;
  d->e[0].parent = 0;
  d->e[0].child_count = 0;
  d->e[0].leaf_next = 0;
  d->e[0].leaf_prev = 0;
  d->last_code = LZW_LITERALS;
  d->pending = 0;
}

// Plain relink of the neighbours through the entry's own links, done only
// when cond holds. The entry's links are left as they are: an entry
// unlinked twice in a row (the code being the entry just recycled for it)
// leaves the list unchanged. The second store reads the links again after
// the first, as the plain relink does. A step not taken writes only to the
// spare entry: no branch to mispredict on data-dependent counts.
// cond ? a : b without a branch (the compiler would make one of a ternary).
inline USHORT LzwSelect(int cond, USHORT a, USHORT b) {
  USHORT mask = (USHORT)(0u - (unsigned)(cond != 0));
  return (USHORT)((a & mask) | (b & (USHORT)~mask));
}

inline void LzwLeafUnlinkIf(LzwDict* d, USHORT x, int cond) {
  USHORT t = LzwSelect(cond, d->e[x].leaf_prev, LZW_SPARE);
  d->e[t].leaf_next = d->e[x].leaf_next;
  USHORT u = LzwSelect(cond, d->e[x].leaf_next, LZW_SPARE);
  d->e[u].leaf_prev = d->e[x].leaf_prev;
}

// Appends x at the tail of the leaf list when cond holds.
inline void LzwLeafAppendIf(LzwDict* d, USHORT x, int cond) {
  USHORT tail = d->e[0].leaf_prev;
  USHORT y = LzwSelect(cond, x, LZW_SPARE);
  d->e[y].leaf_prev = tail;
  d->e[y].leaf_next = 0;
  USHORT t = LzwSelect(cond, tail, LZW_SPARE);
  d->e[t].leaf_next = x;
  d->e[0].leaf_prev = LzwSelect(cond, x, tail);
}

// Step 1: the entry the current code will create. Counts are 16-bit and
// wrap as the stored words do.
inline USHORT LzwChooseNew(LzwDict* d) {
  if (d->last_code < LZW_LAST_CODE) return ++d->last_code;
  USHORT n = d->e[0].leaf_next;
  LzwLeafUnlinkIf(d, n, 1);
  USHORT p = d->e[n].parent;
  USHORT count = --d->e[p].child_count;
  LzwLeafAppendIf(d, p, count == 0);
  return n;
}

// Steps 5 and 6: c gains the child n, which becomes the newest leaf and the
// pending entry.
inline void LzwAttach(LzwDict* d, USHORT c, USHORT n) {
  LzwLeafUnlinkIf(d, c, d->e[c].child_count == 0);
  d->e[c].child_count++;
  LzwLeafAppendIf(d, n, 1);
  d->e[n].parent = c;
  d->e[n].child_count = 0;
  d->pending = n;
}
