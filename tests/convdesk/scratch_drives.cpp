// Builds the scratch drive table once, before main, so that the platform sees
// OS2_DRIVES at its first call.
#include "scratch_drives.h"
#include <os2.h>
#include <stdio.h>
#include <stdlib.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

static std::string MakeScratch()
{
  char tmpl[] = "/tmp/convdesk-rules-XXXXXX";
  std::string root = mkdtemp(tmpl);
  std::string c = root + "/c", d = root + "/d";
  for (const std::string& dir : {c, c + "/data", c + "/data/reports", c + "/data/sheets",
                                 c + "/temp", d, d + "/work", d + "/work/sub"})
    mkdir(dir.c_str(), 0755);
  struct File { std::string path; int size; };
  for (const File& f : {File{c + "/data/a.gdw", 10}, File{c + "/data/b.gdw", 20},
                        File{c + "/data/my file.gdw", 5}, File{d + "/work/x.gdo", 7}}) {
    FILE* fp = fopen(f.path.c_str(), "wb");
    for (int i = 0; i < f.size; i++) fputc('x', fp);
    fclose(fp);
  }
  std::string drives = "C:=" + c + ";D:=" + d;
  setenv("OS2_DRIVES", drives.c_str(), 1);
  if (chdir(c.c_str()) != 0) perror("chdir");
  static std::string cleanup = root;
  atexit([] { std::error_code ec; std::filesystem::remove_all(cleanup, ec); });
  return c;
}

const std::string& ScratchRoot()
{
  static std::string root = MakeScratch();
  return root;
}

// Before main: the drive table must be in place at the platform's first call.
static struct ScratchSetup {
  ScratchSetup()
  {
    ScratchRoot();
    DosSetCurrentDir("d:\\work");
    DosSetCurrentDir("c:\\data");
  }
} scratchSetup;
