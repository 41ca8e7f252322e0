// The dictionary of the 12-bit coder: 4096 entries in five arrays, and the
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
  // Entries 257..4095 can form one chain at most: a walk that takes more
  // steps than this from a code has met a cycle.
  LZW_MAX_CHAIN = LZW_LAST_CODE - LZW_LITERALS,
};

// Entry 0 is never a code: its leaf links are the sentinel of the leaf list
// (leaf_next[0] the oldest leaf, leaf_prev[0] the newest).
struct LzwDict {
  USHORT last_byte[LZW_ENTRIES];
  USHORT parent[LZW_ENTRIES];
  USHORT child_count[LZW_ENTRIES];
  USHORT leaf_next[LZW_ENTRIES];
  USHORT leaf_prev[LZW_ENTRIES];
  USHORT last_code;  // highest code assigned so far
  USHORT pending;    // entry made by the previous code, last byte not yet known; 0 at a stream's start
};

inline void LzwReset(LzwDict* d) {
  for (int k = 1; k <= LZW_LITERALS; k++) {
    d->last_byte[k] = (USHORT)(k - 1);
    d->parent[k] = 0;
    d->child_count[k] = 1;  // literals never count as leaves
  }
  d->last_byte[0] = 0;
  d->parent[0] = 0;
  d->child_count[0] = 0;
  d->leaf_next[0] = 0;
  d->leaf_prev[0] = 0;
  d->last_code = LZW_LITERALS;
  d->pending = 0;
}

// Plain relink of the neighbours through the entry's own links. The entry's
// links are left as they are: an entry unlinked twice in a row (the code
// being the entry just recycled for it) leaves the list unchanged.
inline void LzwLeafUnlink(LzwDict* d, USHORT e) {
  d->leaf_next[d->leaf_prev[e]] = d->leaf_next[e];
  d->leaf_prev[d->leaf_next[e]] = d->leaf_prev[e];
}

inline void LzwLeafAppend(LzwDict* d, USHORT e) {
  USHORT tail = d->leaf_prev[0];
  d->leaf_prev[e] = tail;
  d->leaf_next[e] = 0;
  d->leaf_next[tail] = e;
  d->leaf_prev[0] = e;
}

// Step 1: the entry the current code will create. Counts are 16-bit and
// wrap as the stored words do.
inline USHORT LzwChooseNew(LzwDict* d) {
  if (d->last_code < LZW_LAST_CODE) return ++d->last_code;
  USHORT n = d->leaf_next[0];
  LzwLeafUnlink(d, n);
  USHORT p = d->parent[n];
  if (--d->child_count[p] == 0) LzwLeafAppend(d, p);
  return n;
}

// Steps 5 and 6: c gains the child n, which becomes the newest leaf and the
// pending entry.
inline void LzwAttach(LzwDict* d, USHORT c, USHORT n) {
  if (d->child_count[c] == 0) LzwLeafUnlink(d, c);
  d->child_count[c]++;
  LzwLeafAppend(d, n);
  d->parent[n] = c;
  d->child_count[n] = 0;
  d->pending = n;
}
