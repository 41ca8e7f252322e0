// The text map: the bytes are copied as they are, a block at a time, and
// then the bytes of the block with the high bit set are looked up. Text is
// mostly ASCII with such bytes few and scattered, so the first one or two of
// a block are mapped without asking whether there are any (mapping a byte
// below 0x80 changes nothing: an empty mask stands in the block's last byte)
// and only a block with more takes a loop; the branches stay predictable
// whatever the text. A piece that is not a whole number of blocks is covered
// by blocks that overlap it from both ends; a byte covered twice is copied
// and mapped again from the unchanged source, to the same value.
#include "textmap.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

typedef unsigned long long WORD64;

#define HIGH_BITS 0x8080808080808080ULL

// Bit k is set when byte k of the n (at most 64) at p has its high bit set.
static inline WORD64 HighMask(const UCHAR* p, ULONG n) {
  WORD64 mask = 0;
#if defined(__SSE2__)
  for (ULONG k = 0; k < n; k += 16)
    mask |= (WORD64)(unsigned)_mm_movemask_epi8(_mm_loadu_si128((const __m128i*)(p + k))) << k;
#else
  for (ULONG k = 0; k < n; ++k) mask |= (WORD64)(p[k] >> 7) << k;
#endif
  return mask;
}

static inline void MapByte(const UCHAR* map, const UCHAR* from, PBYTE to, ULONG k) { to[k] = map[from[k]]; }

// A block of 64: two lookups come free, more take the loop.
static inline void MapBlock64(const UCHAR* map, const UCHAR* __restrict from, PBYTE __restrict to) {
  memcpy(to, from, 64);
  WORD64 mask = HighMask(from, 64);
  MapByte(map, from, to, (ULONG)__builtin_ctzll(mask | 1ULL << 63));
  mask &= mask - 1;
  MapByte(map, from, to, (ULONG)__builtin_ctzll(mask | 1ULL << 63));
  for (mask &= mask - 1; mask; mask &= mask - 1) MapByte(map, from, to, (ULONG)__builtin_ctzll(mask));
}

// A block of 16: one lookup comes free.
static inline void MapBlock16(const UCHAR* map, const UCHAR* __restrict from, PBYTE __restrict to) {
  memcpy(to, from, 16);
  WORD64 mask = HighMask(from, 16);
  MapByte(map, from, to, (ULONG)__builtin_ctzll(mask | 1ULL << 15));
  for (mask &= mask - 1; mask; mask &= mask - 1) MapByte(map, from, to, (ULONG)__builtin_ctzll(mask));
}

// A word of 8: mapped whole when any of its bytes is high.
static inline void MapWord(const UCHAR* map, const UCHAR* __restrict from, PBYTE __restrict to) {
  WORD64 word;
  memcpy(&word, from, 8);
  memcpy(to, &word, 8);
  if (word & HIGH_BITS)
    for (ULONG k = 0; k < 8; ++k) MapByte(map, from, to, k);
}

void MapText(const UCHAR* map, const UCHAR* from, PBYTE to, ULONG n) {
  if (n >= 64) {
    ULONG i = 0;
    for (; i + 64 <= n; i += 64) MapBlock64(map, from + i, to + i);
    if (i < n) MapBlock64(map, from + n - 64, to + n - 64);
  } else if (n >= 16) {
    ULONG i = 0;
    for (; i + 16 <= n; i += 16) MapBlock16(map, from + i, to + i);
    if (i < n) MapBlock16(map, from + n - 16, to + n - 16);
  } else if (n >= 8) {
    MapWord(map, from, to);
    MapWord(map, from + n - 8, to + n - 8);
  } else {
    for (ULONG k = 0; k < n; ++k) MapByte(map, from, to, k);
  }
}
