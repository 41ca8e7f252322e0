// The installation utility's process-wide records and result codes.
#pragma once
#include <os2.h>

// Result codes: the process exit code, which the bootstrap passes on.
#define RC_DONE 0
#define RC_CANCELLED 1
#define RC_USAGE 2         // bad command line
#define RC_PAYLOAD 3       // the installation files are missing or damaged
#define RC_TARGET 4        // the target folder or a file place cannot be used
#define RC_WRITE 5         // writing failed; what this run wrote is removed again
#define RC_NOT_INSTALLED 6 // uninstall: no installation list in the folder
#define RC_MANIFEST 7      // the installation list is damaged; nothing removed
#define RC_NO_WINDOW 8     // the installation window cannot be opened

#define CCH_HOST 1024      // host paths (UTF-8)
#define CCH_TEXT 1024      // message texts

typedef struct {
  BOOL Unattended;         // /x: no window
  BOOL Uninstall;          // /u
  BOOL Help;               // --help, -h, /?
  CHAR Target[CCHMAXPATH]; // /t=: as given, "" for the default
} InstallOptions;

extern InstallOptions Options;
