// A stand-in installation utility for the bootstrap's tests, on the same
// platform: it writes its arguments, one per line, the permissions of its
// folder and the names of the files beside it to the host file
// $TESTPILOT_RECORD; waits $TESTPILOT_SLEEP milliseconds, or until the host
// file $TESTPILOT_WAIT_FOR exists (30 s at most); and ends with the result
// $TESTPILOT_RESULT (default 0) through DosExit.
#define INCL_DOS
#include <os2.h>
#include <dirent.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  const char* record = getenv("TESTPILOT_RECORD");
  if (record) {
    FILE* out = fopen(record, "w");
    if (out) {
      for (int i = 1; i < argc; i++) fprintf(out, "arg %s\n", argv[i]);
      char self[4096];
      ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
      std::vector<std::string> names;
      if (n > 0) {
        self[n] = 0;
        *strrchr(self, '/') = 0;
        fprintf(out, "dir %s\n", self);
        struct stat st;
        if (stat(self, &st) == 0) fprintf(out, "mode %o\n", (unsigned)(st.st_mode & 0777));
        if (DIR* d = opendir(self)) {
          while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
          closedir(d);
        }
      }
      std::sort(names.begin(), names.end());
      for (const std::string& name : names) fprintf(out, "file %s\n", name.c_str());
      fclose(out);
    }
  }
  if (const char* sleep = getenv("TESTPILOT_SLEEP")) DosSleep((ULONG)atol(sleep));
  if (const char* wait = getenv("TESTPILOT_WAIT_FOR"))
    for (int i = 0; i < 3000 && access(wait, F_OK) != 0; i++) DosSleep(10);
  const char* code = getenv("TESTPILOT_RESULT");
  DosExit(EXIT_PROCESS, code ? (ULONG)atol(code) : 0);
  return 0;
}
