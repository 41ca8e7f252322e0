// The run request: the one process-wide record that the main window prepares
// and a translation run reads. The directories are kept lower case and without
// a trailing backslash, except a drive root.
#pragma once
#include <os2.h>

#define CCH_DIRNAME 256
#define CCH_PATHNAME 260

// One parsed row of the translator table: target extension, library file
// name and entry point name, each zero-terminated within its field.
struct TRANSLATORROW {
  CHAR TargetExt[5];
  CHAR Library[20];
  CHAR EntryPoint[20];
};

struct RUNREQUEST {
  CHAR SrcDir[CCH_DIRNAME];
  CHAR DstDir[CCH_DIRNAME];
  LONG TranType;
  PSZ* FileNames;  // FileCount heap strings in a heap array, or NULL
  LONG FileCount;
  LONG TotalBytes;
  TRANSLATORROW TranslatorRow;
  CHAR ProgramPath[CCH_PATHNAME];
};

extern RUNREQUEST RunRequest;

// A byte total that passed 2^31 - 1 sticks at this value; the summary shows
// it, like a negative total, as an empty text instead of a wrong number.
#define TOTAL_OVERFLOW 0x7FFFFFFF

// Adds one file size (which may be -1 for an unreadable file) to a total
// without overflowing: a total that would pass 2^31 - 1 becomes TOTAL_OVERFLOW
// and stays there whatever is added later.
LONG AddFileSize(LONG total, LONG size);

// Allocates FileNames with room for count names, all NULL. Returns 0, or -1
// when out of memory (FileNames is then NULL).
LONG AllocFileNames(LONG count);

// Frees the first count names and the FileNames array; FileNames becomes NULL.
void FreeFileNames(LONG count);
