// Options start with '/' or '-' and are matched without regard to case:
// /x, /u, /t=FOLDER, /?, -h, --help. The bootstrap's own options (/4=S, the
// medium folder, and /l1=FILE, its state file) are accepted and not used.
#include "options.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>
#include <strings.h>

InstallOptions Options;

static BOOL IsOption(PCSZ word, PCSZ name)
{
  return (word[0] == '/' || word[0] == '-') && strcasecmp(word + 1, name) == 0;
}

static BOOL HasPrefix(PCSZ word, PCSZ prefix)
{
  size_t n = strlen(prefix);
  return (word[0] == '/' || word[0] == '-') && strncasecmp(word + 1, prefix, n) == 0;
}

int ParseOptions(int argc, char** argv)
{
  memset(&Options, 0, sizeof Options);
  for (int i = 1; i < argc; i++) {
    PCSZ word = argv[i];
    if (IsOption(word, "x")) {
      Options.Unattended = TRUE;
    } else if (IsOption(word, "u")) {
      Options.Uninstall = TRUE;
    } else if (IsOption(word, "?") || IsOption(word, "h") || strcmp(word, "--help") == 0) {
      Options.Help = TRUE;
    } else if (HasPrefix(word, "t=")) {
      if (strlen(word + 3) >= sizeof Options.Target) {
        Report(NULLHANDLE, IDS_TARGET_BAD_NAME, word + 3, (unsigned long)ERROR_FILENAME_EXCED_RANGE);
        return RC_USAGE;
      }
      strcpy(Options.Target, word + 3);
    } else if (HasPrefix(word, "4=") || HasPrefix(word, "l1=")) {
      continue;
    } else {
      Report(NULLHANDLE, IDS_BAD_OPTION, word);
      return RC_USAGE;
    }
  }
  return RC_DONE;
}
