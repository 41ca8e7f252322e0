/*
 * Produces repeatable fixture contents from a size and a seed. The C++ standard fixes the output
 * of mt19937, so the same arguments give the same bytes everywhere. The first two generators
 * append whole pieces until there is enough and then cut to the exact size.
 */
#include "test_data.h"

#include <string.h>

#include <random>

std::vector<uint8_t> TextLike(size_t size, uint32_t seed) {
  static const char* words[] = {"the ", "licence ", "software ", "#include <stdio.h>\n", "int ",
                                "return ", "struct ", "copyright ", "permission ", "{\n", "}\n",
                                "warranty ", "0x7f, ", "static ", "void ", "\t", "GNU "};
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    const char* w = words[rng() % (sizeof words / sizeof *words)];
    out.insert(out.end(), w, w + strlen(w));
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> BinaryLike(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out;
  while (out.size() < size) {
    uint32_t r = rng();
    // The low two bits choose the piece and higher bits of the same number fill it in. The run of
    // zeros can have length 0, and the loop then simply draws again.
    switch (r % 4) {
      case 0: out.insert(out.end(), {0x48, 0x89, (uint8_t)(r >> 8), 0x24}); break;
      case 1: out.insert(out.end(), {0xE8, (uint8_t)(r >> 8), (uint8_t)(r >> 16), 0, 0}); break;
      case 2: out.insert(out.end(), (r >> 8) % 16, 0); break;
      default: out.push_back((uint8_t)(r >> 8)); break;
    }
  }
  out.resize(size);
  return out;
}

std::vector<uint8_t> RandomBytes(size_t size, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(size);
  for (auto& b : out) b = (uint8_t)rng();
  return out;
}
