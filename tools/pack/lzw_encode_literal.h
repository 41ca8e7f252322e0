// The encoder's loop for pieces of data that does not compress.
#pragma once
#include "lzw_encode.h"

// Feeds a piece as the general loop does and writes the same codes, with
// the steps' common case for data whose codes are nearly all literals
// written out first. Returns the number of literal codes among the codes
// it wrote, and their number in *codes.
ULONG LzwEncodeFeedLiterals(LzwEncoder* e, const BYTE* data, size_t size, ULONG* codes);
