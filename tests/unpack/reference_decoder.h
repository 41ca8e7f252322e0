// The decoding steps done the plain way, for comparison with the real
// decoder: every string is emitted by reversing its parent links in place
// and restoring them, one byte at a time, with its own arrays.
#pragma once
#include <stddef.h>
#include <stdint.h>
#include <vector>

struct ReferenceStats {
  size_t codes = 0;
  size_t recycled_self = 0;  // codes that named the entry recycled for them
  size_t recycles = 0;
};

// Decodes one stream from in; returns true at its end code and sets *used
// to the bytes taken; false on invalid data or input that ends first.
bool ReferenceDecode(const uint8_t* in, size_t size, std::vector<uint8_t>* out, size_t* used,
                     ReferenceStats* stats = nullptr);
