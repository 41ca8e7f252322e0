// Synthetic files: the record lengths come first (the Windows editions need
// them in the directory), then the records, each from one seeded generator,
// so a file of any size is written in one pass with little memory.
#include "samplegen.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

void put_u32(std::vector<unsigned char>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back((unsigned char)(v >> (8 * i)));
}

}  // namespace

bool WriteSampleFile(const std::string& host_path, int edition, unsigned long long bytes, unsigned seed,
                     std::string* error) {
  bool gridwork = edition == 0x01 || edition == 0x02;
  bool deckster = edition == 0x11 || edition == 0x12;
  if (!gridwork && !deckster) {
    *error = "unknown edition";
    return false;
  }
  bool windows = edition == 0x01 || edition == 0x11;
  // Short and long records mixed.
  uint32_t fixed = gridwork ? 4 : 3;
  uint32_t most = gridwork ? 4096 : 65535;
  std::mt19937 lengths_rng(seed);
  std::uniform_int_distribution<uint32_t> longer(0, 9);
  std::uniform_int_distribution<uint32_t> short_text(0, 120);
  std::uniform_int_distribution<uint32_t> long_text(0, most - fixed);
  std::vector<uint32_t> lengths;
  unsigned long long size = 12;
  while (size < bytes) {
    uint32_t len = fixed + (longer(lengths_rng) == 0 ? long_text(lengths_rng) : short_text(lengths_rng));
    lengths.push_back(len);
    size += 4 + (unsigned long long)len;
  }
  FILE* f = fopen(host_path.c_str(), "wb");
  if (!f) {
    *error = "cannot create " + host_path;
    return false;
  }
  std::vector<unsigned char> chunk;
  chunk.insert(chunk.end(), {gridwork ? (unsigned char)'G' : (unsigned char)'D', gridwork ? (unsigned char)'R' : (unsigned char)'K',
                             gridwork ? (unsigned char)'D' : (unsigned char)'S', gridwork ? (unsigned char)'W' : (unsigned char)'T'});
  chunk.push_back((unsigned char)edition);
  chunk.push_back(1 + seed % 2);  // version
  chunk.push_back(0);
  chunk.push_back((unsigned char)((seed % 7) << 1));  // flags other than the password bit
  put_u32(&chunk, (uint32_t)lengths.size());
  if (windows)
    for (uint32_t len : lengths) put_u32(&chunk, len);
  std::mt19937 bytes_rng(seed * 2654435761u + 1);
  bool ok = true;
  for (uint32_t len : lengths) {
    if (!windows) put_u32(&chunk, len);
    // The fixed fields and the text alike: mostly printable ASCII, as in
    // real sheets and slides, with a byte of any value now and then.
    for (uint32_t i = 0; i < len; ++i) {
      uint32_t r = bytes_rng();
      chunk.push_back(r % 64 == 0 ? (unsigned char)(r >> 8) : (unsigned char)(' ' + (r >> 8) % 95));
    }
    if (chunk.size() >= (1u << 20)) {
      ok = ok && fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
      chunk.clear();
    }
  }
  ok = ok && fwrite(chunk.data(), 1, chunk.size(), f) == chunk.size();
  ok = fclose(f) == 0 && ok;
  if (!ok) {
    *error = "cannot write " + host_path;
    remove(host_path.c_str());
  }
  return ok;
}
