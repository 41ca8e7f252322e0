// The encoder's loop for pieces of data that does not compress.
#pragma once
#include "lzw_encode.h"

// Feeds the first part of a piece as the general loop does, with the same
// codes, for data whose codes are nearly all literals: the common case of
// each step written out. Starts with the encoder between two codes (the
// caller has closed a string the last piece ended in). Stops where a step
// leaves it (also before the piece's last byte), again between two codes
// or inside a string the next piece may go on with, and returns how
// many bytes it took; the general loop goes on from there. The number of
// codes it wrote goes to *codes.
size_t LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes);
