// Runs of 32-bit pels written four at a time: the plain loops are not
// vectorised by the compiler at the optimisation level the build uses, and
// gauges and off-screen pictures fill and copy thousands of pels a frame.
#pragma once
#include <cstdint>
#include <cstring>
#include <cwchar>

namespace os2 {

// n pels of value v from p on.
inline void fill_pels(uint32_t* p, size_t n, uint32_t v) {
  static_assert(sizeof(wchar_t) == sizeof(uint32_t), "a wide character is a pel");
  std::wmemset(reinterpret_cast<wchar_t*>(p), static_cast<wchar_t>(v), n);
}

// to[i] = bits[i] ? one : zero for n pels.
inline void select_pels(uint32_t* to, const uint32_t* bits, size_t n, uint32_t one, uint32_t zero) {
  typedef uint32_t Four __attribute__((vector_size(16)));
  const Four ones = {one, one, one, one}, zeros = {zero, zero, zero, zero}, nothing = {0, 0, 0, 0};
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    Four b;
    std::memcpy(&b, bits + i, sizeof b);
    Four set = (Four)(b != nothing);
    Four out = (set & ones) | (~set & zeros);
    std::memcpy(to + i, &out, sizeof out);
  }
  for (; i < n; ++i) to[i] = bits[i] ? one : zero;
}

}  // namespace os2
