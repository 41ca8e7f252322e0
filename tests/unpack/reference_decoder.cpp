/*
 * Expands 12-bit LZW codes, packed two to three bytes, until a zero code. Each code writes its
 * string and adds an entry that extends it by one byte, learned from the next code; once entry
 * 4095 is in use, the oldest entry without children is reused. The dictionary is static, so calls
 * must not overlap.
 */
#include "reference_decoder.h"

namespace {
struct Dict {
  uint16_t last_byte[4096], parent[4096], child_count[4096], leaf_next[4096], leaf_prev[4096];
  uint16_t last, pending;
};

// The leaves form a ring through entry 0, oldest at leaf_next[0], so neither end needs a special
// case.
void unlink(Dict& d, uint16_t e) {
  d.leaf_next[d.leaf_prev[e]] = d.leaf_next[e];
  d.leaf_prev[d.leaf_next[e]] = d.leaf_prev[e];
}

void append(Dict& d, uint16_t e) {
  d.leaf_prev[e] = d.leaf_prev[0];
  d.leaf_next[e] = 0;
  d.leaf_next[d.leaf_prev[0]] = e;
  d.leaf_prev[0] = e;
}

bool decode_code(Dict& d, uint16_t c, std::vector<uint8_t>* out, ReferenceStats* stats) {
  if (c > d.last) return false;
  uint16_t n;
  if (d.last < 4095) {
    n = ++d.last;
  } else {
    n = d.leaf_next[0];
    unlink(d, n);
    if (--d.child_count[d.parent[n]] == 0) append(d, d.parent[n]);
    if (stats) stats->recycles++;
  }
  if (stats && n == c) stats->recycled_self++;
  // Reverse the links from c to its literal root.
  uint16_t e = c, prev = 0;
  int steps = 0;
  while (e > 256) {
    if (++steps > 3839) return false;
    uint16_t next = d.parent[e];
    d.parent[e] = prev;
    prev = e;
    e = next;
  }
  // A chain that loops leads back over its own reversed links to 0: an entry that is its own
  // parent has link 0 after one step.
  if (e == 0) return false;
  // The pending entry gets its byte before the walk back because c may be that entry: codes 66,
  // 257 give A, then AA.
  d.last_byte[d.pending] = (uint16_t)(e - 1);
  out->push_back((uint8_t)(e - 1));
  uint16_t back = e, cur = prev;
  while (cur != 0) {
    out->push_back((uint8_t)d.last_byte[cur]);
    uint16_t next = d.parent[cur];
    d.parent[cur] = back;
    back = cur;
    cur = next;
  }
  if (d.child_count[c] == 0) unlink(d, c);
  d.child_count[c]++;
  append(d, n);
  d.parent[n] = c;
  d.child_count[n] = 0;
  d.pending = n;
  if (stats) stats->codes++;
  return true;
}
}  // namespace

bool ReferenceDecode(const uint8_t* in, size_t size, std::vector<uint8_t>* out, size_t* used,
                     ReferenceStats* stats) {
  static Dict d;
  for (int k = 1; k <= 256; k++) {
    d.last_byte[k] = (uint16_t)(k - 1);
    // Starting at 1 keeps a literal's count from reaching 0, so it is never reused.
    d.child_count[k] = 1;
    d.parent[k] = 0;
  }
  d.last_byte[0] = d.parent[0] = d.child_count[0] = d.leaf_next[0] = d.leaf_prev[0] = 0;
  d.last = 256;
  d.pending = 0;
  size_t i = 0;
  while (i + 2 <= size) {
    uint16_t c1 = (uint16_t)((in[i] << 4) | (in[i + 1] >> 4));
    if (c1 == 0) {
      *used = i + 2;
      return true;
    }
    if (!decode_code(d, c1, out, stats)) return false;
    if (i + 3 > size) return false;
    uint16_t c2 = (uint16_t)(((in[i + 1] & 15) << 8) | in[i + 2]);
    i += 3;
    if (c2 == 0) {
      *used = i;
      return true;
    }
    if (!decode_code(d, c2, out, stats)) return false;
  }
  return false;
}
