// Copying text across while mapping it to the other code page.
#pragma once
#include <os2.h>

// Copies n bytes from `from` to `to` (which must not overlap), each mapped
// through `map`. The map must keep every byte below 0x80 as it is, as both
// code page maps do: runs of such bytes are copied sixteen at a time and only
// the bytes with the high bit set are looked up.
void MapText(const UCHAR* map, const UCHAR* from, PBYTE to, ULONG n);
