// pack: writes a packed file from files on disk.
//
//   pack [options] OUTPUT FILE...
//
// Each mode of the tool lives in a file of its own; this one reads the
// command line and hands over to the layout asked for.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "grouptable.h"
#include "pack_layout.h"

static void Usage() {
  fprintf(stderr,
          "usage: pack [options] OUTPUT FILE...\n"
          "       pack --group-table DESCRIPTION TABLE [IMAGES] [--flat]  (see docs/unpack-install.md)\n"
          "  --format=1.1|1.2|1.3|2.0  header version (default 2.0; 1.1 and 1.3 hold one file)\n"
          "  --ver=WORD                version word of a 1.1/1.2 header (default 0x0A14)\n"
          "  --as=NAME                 stored name of the next FILE (default: its file name)\n"
          "  --keep-paths              store each FILE's path as given, with backslashes\n"
          "  --zero-groups=N           N extra groups of four zero bytes after each stream\n"
          "  --name-pad=N              N extra NUL bytes (even) in each 2.0 name field\n"
          "  --ea=NAME=VALUE           add the extended attribute NAME to the next FILE\n"
          "  --ea-from=NAME=PATH       the same, its value read from the file PATH\n"
          "  --need-eas                mark entries with extended attributes as needing them\n"
          "  --no-eas                  leave the files' extended attributes out\n"
          "  --no-data                 1.3: store only the extended attributes\n");
}

static std::string StoredName(const std::string& path, bool keep_paths) {
  std::string name = path;
  if (!keep_paths) {
    size_t slash = name.find_last_of('/');
    if (slash != std::string::npos) name = name.substr(slash + 1);
  } else {
    while (name.compare(0, 2, "./") == 0) name = name.substr(2);
  }
  for (char& ch : name)
    if (ch == '/') ch = '\\';
  return name;
}

static bool Number(const char* text, long* out) {
  char* end;
  *out = strtol(text, &end, 0);
  return *text != 0 && *end == 0;
}

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "--group-table") == 0) return GroupTableCommand(argc - 1, argv + 1);
  PackOptions opt;
  std::string format = "2.0";
  std::string output;
  std::vector<PackInput> inputs;
  std::string next_as;
  std::vector<PackEa> next_eas;
  bool keep_paths = false;
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    long v;
    if (strncmp(a, "--format=", 9) == 0) {
      format = a + 9;
    } else if (strncmp(a, "--ver=", 6) == 0 && Number(a + 6, &v)) {
      opt.ver11 = (USHORT)v;
    } else if (strncmp(a, "--as=", 5) == 0) {
      next_as = a + 5;
    } else if ((strncmp(a, "--ea=", 5) == 0 || strncmp(a, "--ea-from=", 10) == 0) && strchr(a, '=') != strrchr(a, '=')) {
      bool from = a[4] == '-';
      std::string spec = a + (from ? 10 : 5);
      size_t eq = spec.find('=');
      PackEa ea = {0, spec.substr(0, eq), spec.substr(eq + 1)};
      if (from) {
        FILE* f = fopen(ea.value.c_str(), "rb");
        if (f == NULL) {
          fprintf(stderr, "pack: cannot read %s\n", ea.value.c_str());
          return 1;
        }
        int ch;
        ea.value.clear();
        while ((ch = fgetc(f)) != EOF) ea.value.push_back((char)ch);
        fclose(f);
      }
      next_eas.push_back(ea);
    } else if (strcmp(a, "--keep-paths") == 0) {
      keep_paths = true;
    } else if (strncmp(a, "--zero-groups=", 14) == 0 && Number(a + 14, &v) && v >= 0) {
      opt.zero_groups = (int)v;
    } else if (strncmp(a, "--name-pad=", 11) == 0 && Number(a + 11, &v) && v >= 0 && v % 2 == 0) {
      opt.name_pad = (int)v;
    } else if (strcmp(a, "--need-eas") == 0) {
      opt.need_eas = true;
    } else if (strcmp(a, "--no-eas") == 0) {
      opt.with_eas = false;
    } else if (strcmp(a, "--no-data") == 0) {
      opt.no_data = true;
    } else if (a[0] == '-' && a[1] == '-') {
      Usage();
      return 2;
    } else if (output.empty()) {
      output = a;
    } else {
      inputs.push_back({a, next_as.empty() ? StoredName(a, keep_paths) : next_as, next_eas});
      next_as.clear();
      next_eas.clear();
    }
  }
  if (output.empty() || inputs.empty()) {
    Usage();
    return 2;
  }
  if (format != "1.1" && format != "1.2" && format != "1.3" && format != "2.0") {
    Usage();
    return 2;
  }
  static LzwEncoder encoder;
  LzwEncoderInit(&encoder);
  PackImage img;
  img.encoder = &encoder;
  if (!OpenImage(&img, output)) return 1;
  bool ok;
  if (format == "1.1" || format == "1.2") {
    ok = inputs.size() == 1 && PackVersion11(&img, inputs[0], opt);
  } else if (format == "1.3") {
    ok = inputs.size() == 1 && PackVersion13(&img, inputs[0], opt);
  } else {
    ok = PackVersion20(&img, inputs, opt);
  }
  if (!ok && format != "2.0" && inputs.size() != 1) fprintf(stderr, "pack: version %s holds one file\n", format.c_str());
  return FinishImage(&img, ok) ? 0 : 1;
}
