// pack: writes a packed file from files on disk.
//
//   pack [options] OUTPUT FILE...
//   pack [options] -r OUTPUT DIR...
//   pack [options] -T LIST OUTPUT
//
// Each mode of the tool lives in a file of its own; this one reads the
// command line and hands over to the layout asked for.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "grouptable.h"
#include "pack_layout.h"
#include "pack_names.h"

static void Usage(FILE* to) {
  fprintf(to,
          "usage: pack [options] OUTPUT FILE...\n"
          "       pack [options] -r OUTPUT DIR...   every file below each DIR, paths kept\n"
          "       pack [options] -T LIST OUTPUT     the files named in LIST, one per line (- for\n"
          "                                         standard input), paths kept\n"
          "       pack --group-table DESCRIPTION TABLE [IMAGES] [--flat]  (see docs/unpack-install.md)\n"
          "  -r, --recursive           walk the directories given (paths kept)\n"
          "  -T LIST, --files-from=LIST  read the files to pack from LIST (paths kept)\n"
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
          "  --no-data                 1.3: store only the extended attributes\n"
          "  --allow-unsafe-names      let --as give absolute names and \"..\" (test files of\n"
          "                            hostile input only)\n"
          "  -h, --help                show this and exit\n"
          "Stored paths are relative, with backslashes; absolute paths and \"..\" are refused.\n"
          "unpack /P restores them below its target, into directories that must exist.\n");
}

// Returns 2, the exit status for a bad command line; failures while reading or packing make main
// return 1.
static int BadUsage(const char* what, const char* arg) {
  fprintf(stderr, "pack: %s%s%s\n", what, arg ? ": " : "", arg ? arg : "");
  fprintf(stderr, "Try 'pack --help'.\n");
  return 2;
}

// Base 0 lets strtol take decimal, hexadecimal and octal: 0x0A14 gives 2580 and 010 gives 8. An
// empty text, or one with characters left after the number, is refused.
static bool Number(const char* text, long* out) {
  char* end;
  *out = strtol(text, &end, 0);
  return *text != 0 && *end == 0;
}

// Adds one input with its stored name; false after a message.
// Test files of hostile input need the names pack otherwise refuses.
static bool AllowUnsafeNames = false;

// A pending --as name is used in place of the one StoredName derives from path. Both pending
// values are cleared after the push, so they apply to one input only. On false nothing is added,
// and main gives up.
static bool AddInput(std::vector<PackInput>* inputs, const std::string& path, bool keep_paths,
                     std::string* next_as, std::vector<PackEa>* next_eas) {
  std::string stored;
  if (!next_as->empty()) {
    // The switch lifts the check for --as names only; names derived from path are still checked in
    // StoredName.
    if (!AllowUnsafeNames && !SafeStoredName(*next_as)) return false;
    stored = *next_as;
  } else if (!StoredName(path, keep_paths, &stored)) {
    return false;
  }
  inputs->push_back({path, stored, *next_eas});
  next_as->clear();
  next_eas->clear();
  return true;
}

// Reads the arguments, then the lists, and checks the request before OpenImage creates anything.
// One layout function fills the image, and its result goes to FinishImage, which keeps or removes
// the file.
int main(int argc, char** argv) {
  // Recognized only as the first argument; the shifted argv makes the option itself argv[0] of the
  // command.
  if (argc >= 2 && strcmp(argv[1], "--group-table") == 0) return GroupTableCommand(argc - 1, argv + 1);
  PackOptions opt;
  std::string format = "2.0";
  std::string output;
  std::vector<PackInput> inputs;
  std::string next_as;
  std::vector<PackEa> next_eas;
  bool keep_paths = false;
  bool recursive = false;
  std::vector<std::string> lists;
  std::vector<std::string> files;
  // Order matters: --keep-paths, -r and --allow-unsafe-names act on the operands after them, and
  // --as and --ea wait for the next input. The format and the values in opt are used after the
  // loop, so their place is free.
  for (int i = 1; i < argc; i++) {
    const char* a = argv[i];
    long v;
    if (strcmp(a, "-h") == 0 || strcmp(a, "--help") == 0) {
      Usage(stdout);
      return 0;
    } else if (strcmp(a, "-r") == 0 || strcmp(a, "--recursive") == 0) {
      recursive = true;
    } else if (strcmp(a, "-T") == 0) {
      if (i + 1 >= argc) return BadUsage("-T needs a list (a file, or - for standard input)", NULL);
      lists.push_back(argv[++i]);
    } else if (strncmp(a, "--files-from=", 13) == 0) {
      lists.push_back(a + 13);
    } else if (strncmp(a, "--format=", 9) == 0) {
      format = a + 9;
    } else if (strncmp(a, "--ver=", 6) == 0 && Number(a + 6, &v)) {
      // A value that Number refuses makes the condition false, so the argument falls through to
      // the unknown-option branch below. The other numeric options work the same way.
      opt.ver11 = (USHORT)v;
    } else if (strncmp(a, "--as=", 5) == 0) {
      next_as = a + 5;
    } else if ((strncmp(a, "--ea=", 5) == 0 || strncmp(a, "--ea-from=", 10) == 0) && strchr(a, '=') != strrchr(a, '=')) {
      // The condition above requires two equal signs, one ending the option and one after NAME.
      // Index 4 is the dash in --ea-from= and the equal sign in --ea=.
      bool from = a[4] == '-';
      std::string spec = a + (from ? 10 : 5);
      // The first equal sign ends the name, so a value may hold more of them: --ea=A=b=c gives
      // name A and value b=c.
      size_t eq = spec.find('=');
      PackEa ea = {0, spec.substr(0, eq), spec.substr(eq + 1)};
      if (from) {
        FILE* f = fopen(ea.value.c_str(), "rb");
        if (f == NULL) {
          fprintf(stderr, "pack: cannot read %s\n", ea.value.c_str());
          return 1;
        }
        int ch;
        // Until here value held the path; it is emptied and refilled with the file's bytes, NULs
        // included.
        ea.value.clear();
        while ((ch = fgetc(f)) != EOF) ea.value.push_back((char)ch);
        fclose(f);
      }
      next_eas.push_back(ea);
    } else if (strcmp(a, "--allow-unsafe-names") == 0) {
      AllowUnsafeNames = true;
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
    } else if (a[0] == '-' && a[1] != 0) {
      return BadUsage("unknown option or bad value", a);
    } else if (output.empty()) {
      output = a;
    } else if (recursive) {
      struct stat st;
      // Only an existing directory is walked. Anything else is added as a single file, and a
      // missing one is reported later, when the layout reads its metadata.
      if (stat(a, &st) == 0 && S_ISDIR(st.st_mode)) {
        std::vector<std::string> found;
        if (!GatherTree(a, &found)) return 1;
        for (const std::string& p : found)
          if (!AddInput(&inputs, p, true, &next_as, &next_eas)) return 1;
      } else if (!AddInput(&inputs, a, true, &next_as, &next_eas)) {
        return 1;
      }
    } else if (!AddInput(&inputs, a, keep_paths, &next_as, &next_eas)) {
      return 1;
    }
  }
  // Lists are read after all arguments, so their files follow the inputs from the command line
  // wherever -T stood.
  for (const std::string& list : lists) {
    std::vector<std::string> named;
    if (!ReadList(list, &named)) return 1;
    for (const std::string& p : named)
      if (!AddInput(&inputs, p, true, &next_as, &next_eas)) return 1;
  }
  if (output.empty()) return BadUsage("no OUTPUT given", NULL);
  if (inputs.empty()) return BadUsage("no FILE given", NULL);
  // The format is known good before the output is made.
  if (format != "1.1" && format != "1.2" && format != "1.3" && format != "2.0")
    return BadUsage("unknown --format", format.c_str());
  // Past a file size limit a write fails (and the temporary file goes)
  // instead of the signal ending the packer with the file half made.
  signal(SIGXFSZ, SIG_IGN);
  // Static storage keeps the encoder off the stack. It is set up once here, and LzwEncodeBegin
  // starts each stream on it.
  static LzwEncoder encoder;
  LzwEncoderInit(&encoder);
  PackImage img;
  img.encoder = &encoder;
  if (!OpenImage(&img, output)) return 1;
  bool ok;
  if (format == "1.1" || format == "1.2") {
    // The count is tested first, so inputs[0] is packed only when it is the sole input.
    ok = inputs.size() == 1 && PackVersion11(&img, inputs[0], opt);
  } else if (format == "1.3") {
    ok = inputs.size() == 1 && PackVersion13(&img, inputs[0], opt);
  } else {
    ok = PackVersion20(&img, inputs, opt);
  }
  // The layouts print their own messages; this one covers the case where the count kept them from
  // being called.
  if (!ok && format != "2.0" && inputs.size() != 1) fprintf(stderr, "pack: version %s holds one file\n", format.c_str());
  // Needed after a failure too, since it also closes and removes the temporary file.
  return FinishImage(&img, ok) ? 0 : 1;
}
