// Copying text across while mapping it to the other code page.
#pragma once
#include <os2.h>

// Bytes past the end of a text that MapText may read and write.
#define TEXT_MAP_SLACK 64

// Copies n bytes from `from` to `to` (which must not overlap), each mapped
// through `map`. The map must keep every byte below 0x80 as it is, as both
// code page maps do: the bytes are copied 64 at a time and only those with
// the high bit set are looked up. It works in whole blocks of 64 (at least
// one, even for no bytes), so it reads up to TEXT_MAP_SLACK bytes past the
// text and leaves as many past its copy undefined: both buffers must have
// that much room after them, and whatever follows the copy is written over
// afterwards.
void MapText(const UCHAR* map, const UCHAR* from, PBYTE to, ULONG n);
