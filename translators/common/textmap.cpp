// The text map: a block of 64 bytes is copied as it is, and then its bytes
// with the high bit set are looked up. Text is mostly ASCII with such bytes
// few and scattered, so the first of a block is mapped without asking
// whether there is one (mapping a byte below 0x80 changes nothing, so an
// empty mask stands in the block's last byte) and only a block with more
// takes a loop. Every text, short or long, is a whole number of blocks, the
// last one running on past its end into the buffers' slack: there are no
// branches on the length beyond the loop over the blocks, which keeps the
// many short texts of a file cheap.
#include "textmap.h"

#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

typedef unsigned long long WORD64;

#define BLOCK 64

// Copies a block and returns the mask of its high bits: bit k is set when
// byte k has its high bit set.
static inline WORD64 CopyMarking(const UCHAR* __restrict from, PBYTE __restrict to) {
#if defined(__SSE2__)
  __m128i a = _mm_loadu_si128((const __m128i*)from);
  __m128i b = _mm_loadu_si128((const __m128i*)(from + 16));
  __m128i c = _mm_loadu_si128((const __m128i*)(from + 32));
  __m128i d = _mm_loadu_si128((const __m128i*)(from + 48));
  _mm_storeu_si128((__m128i*)to, a);
  _mm_storeu_si128((__m128i*)(to + 16), b);
  _mm_storeu_si128((__m128i*)(to + 32), c);
  _mm_storeu_si128((__m128i*)(to + 48), d);
  return (WORD64)(unsigned)_mm_movemask_epi8(a) | (WORD64)(unsigned)_mm_movemask_epi8(b) << 16 |
         (WORD64)(unsigned)_mm_movemask_epi8(c) << 32 | (WORD64)(unsigned)_mm_movemask_epi8(d) << 48;
#else
  WORD64 mask = 0;
  memcpy(to, from, BLOCK);
  for (ULONG k = 0; k < BLOCK; ++k) mask |= (WORD64)(from[k] >> 7) << k;
  return mask;
#endif
}

void MapText(const UCHAR* map, const UCHAR* from, PBYTE to, ULONG n) {
  ULONG i = 0;
  do {
    const UCHAR* src = from + i;
    PBYTE dst = to + i;
    WORD64 mask = CopyMarking(src, dst);
    ULONG k = (ULONG)__builtin_ctzll(mask | 1ULL << (BLOCK - 1));
    dst[k] = map[src[k]];
    for (mask &= mask - 1; mask; mask &= mask - 1) {
      k = (ULONG)__builtin_ctzll(mask);
      dst[k] = map[src[k]];
    }
    i += BLOCK;
  } while (i < n);
}
