// The list of installation files, PAYLOAD.LST, which lies beside the
// utility with the files it names. One line per file:
//
//   folder|flags|stored name|installed name
//
// folder is the subfolder of the target ("bin", "lib", "samples", "share"),
// flags is "x" for a program or empty, the stored name is the file's name
// beside the utility, the installed name its name in the folder. Lines
// starting with '#' and empty lines are skipped.
#pragma once
#include "inspilot.h"

#define MAX_PAYLOAD 64
#define PAYLOAD_LIST "PAYLOAD.LST"

typedef struct {
  CHAR Folder[16];
  BOOL Executable;
  CHAR Stored[CCHMAXPATH];
  CHAR Installed[CCHMAXPATH];
} PayloadEntry;

typedef struct {
  PayloadEntry Entries[MAX_PAYLOAD];
  int Count;
} PayloadList;

extern PayloadList Payload;

// Reads dir\PAYLOAD.LST into Payload. Returns RC_DONE, or RC_PAYLOAD after
// reporting to owner: the list is missing or unreadable, a line is malformed
// (a name that is not a plain file name, an unknown flag, too long), or the
// list holds more than MAX_PAYLOAD files.
int ReadPayloadList(HWND owner, PCSZ dir);

// Whether name is one plain file name: not empty, no '\', '/' or ':', not
// "." or "..", no control characters.
BOOL PlainFileName(PCSZ name);
