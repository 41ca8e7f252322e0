// trsample: writes a synthetic Gridwork or Deckster file of a given size,
// for trying out and measuring the translators.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "samplegen.h"

static void usage(FILE* to) {
  fprintf(to,
          "usage: trsample EDITION BYTES FILE [SEED]\n"
          "Writes a valid file of at least BYTES bytes to the host path FILE.\n"
          "EDITION: gdw, gdo (Gridwork Windows, OS/2), dkw, dko (Deckster Windows, OS/2).\n"
          "BYTES may end in K, M or G (powers of 1024). SEED (default 1) picks the content.\n");
}

// Exit status is 0 for success or requested help, 2 for a bad command line and 1 when
// WriteSampleFile fails.
int main(int argc, char** argv) {
  if (argc >= 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
    usage(stdout);
    return 0;
  }
  if (argc < 4 || argc > 5) {
    usage(stderr);
    return 2;
  }
  // These codes must be ones WriteSampleFile accepts; none is 0, so an edition still 0 after the
  // search means no name matched.
  static const struct {
    const char* name;
    int edition;
  } kEditions[] = {{"gdw", 0x01}, {"gdo", 0x02}, {"dkw", 0x11}, {"dko", 0x12}};
  int edition = 0;
  for (const auto& e : kEditions)
    if (strcmp(argv[1], e.name) == 0) edition = e.edition;
  char* end = nullptr;
  unsigned long long bytes = strtoull(argv[2], &end, 10);
  // Exactly one suffix letter may follow the digits: 64K gives 64 * 1024 = 65536, while 64KB or
  // 64X sets end to null, which marks the size as bad for the check below.
  if (end && *end) {
    unsigned long long unit = *end == 'K' ? 1ULL << 10 : *end == 'M' ? 1ULL << 20 : *end == 'G' ? 1ULL << 30 : 0;
    bytes = unit && !end[1] ? bytes * unit : 0;
    if (!unit || end[1]) end = nullptr;
  }
  unsigned long seed = argc == 5 ? strtoul(argv[4], nullptr, 10) : 1;
  // end still at the start of the argument means no digits were read, as with a bare K.
  if (!edition || !end || end == argv[2]) {
    fprintf(stderr, "trsample: %s\n", !edition ? "unknown edition" : "BYTES is not a size");
    usage(stderr);
    return 2;
  }
  std::string error;
  if (!WriteSampleFile(argv[3], edition, bytes, (unsigned)seed, &error)) {
    fprintf(stderr, "trsample: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
