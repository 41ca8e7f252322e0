// Encoder speed without files: each FILE is read into memory and encoded as
// one stream, in pieces of 64 KiB as pack feeds them, into a sink that only
// counts the bytes. Prints the best of the rounds per file, in ns per input
// byte and MB/s, and the size of the stream.
//
//   encode_bench [--rounds N] FILE...
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "lzw_encode.h"

namespace {

LzwEncoder g_encoder;

void Count(void* ctx, const BYTE*, size_t count) { *(size_t*)ctx += count; }

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

bool ReadAll(const char* path, std::vector<BYTE>* out) {
  FILE* f = fopen(path, "rb");
  if (f == NULL) return false;
  BYTE buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  bool ok = !ferror(f);
  fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 5;
  int first = 1;
  if (argc > 2 && strcmp(argv[1], "--rounds") == 0) {
    rounds = atoi(argv[2]);
    first = 3;
  }
  if (first >= argc || rounds < 1) {
    fprintf(stderr, "usage: encode_bench [--rounds N] FILE...\n");
    return 2;
  }
  LzwEncoderInit(&g_encoder);
  for (int a = first; a < argc; a++) {
    std::vector<BYTE> data;
    if (!ReadAll(argv[a], &data)) {
      fprintf(stderr, "encode_bench: cannot read %s\n", argv[a]);
      return 1;
    }
    double best = 0;
    size_t packed = 0;
    for (int r = 0; r < rounds; r++) {
      size_t made = 0;
      double t0 = Now();
      LzwEncodeBegin(&g_encoder, Count, &made);
      for (size_t at = 0; at < data.size(); at += 65536)
        LzwEncodeFeed(&g_encoder, data.data() + at, data.size() - at < 65536 ? data.size() - at : 65536);
      LzwEncodeEnd(&g_encoder);
      double t = Now() - t0;
      if (r == 0 || t < best) best = t;
      packed = made;
    }
    printf("%-40s %8.2f ns/byte %8.1f MB/s  %zu -> %zu\n", argv[a], best * 1e9 / (double)data.size(),
           (double)data.size() / best / 1e6, data.size(), packed);
  }
  return 0;
}
