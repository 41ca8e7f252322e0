// Interpretation of the main window's file name field: a directory to go to,
// a pattern to list, one file (with or without a path) or several bare names.
#pragma once
#include <os2.h>

// Results of ParseFileEntry (n >= 1 means n files).
#define ENTRY_NOTHING (-1)    // nothing to do, or an error already shown
#define ENTRY_DIRECTORY (-2)  // result directory: that directory, one backslash at the end
#define ENTRY_PATTERN (-3)    // result directory: the pattern's; FileNames[0]: the pattern

// Interprets text (lower case, backslashes; cut after its first name) against
// base. resultDir has CCH_PATHNAME bytes. Errors are shown with ShowMessage
// owned by owner when report is TRUE; a text with three dots in a row and a
// missing one of several names are always shown. FileNames is filled for
// ENTRY_PATTERN and n >= 1 (one name: resultDir is its directory; several:
// resultDir is empty and the names lie in SrcDir, TotalBytes holds their sum).
SHORT ParseFileEntry(PSZ text, PCSZ base, PSZ resultDir, HWND owner, BOOL report);

// Splits a blank-separated list of bare names in SrcDir into FileNames and
// sums their sizes into TotalBytes. Returns the count, or -1 after showing
// "The file '%s' does not exist" for the first name that is missing.
SHORT ParseNameList(HWND owner, PCSZ text);

// Resolves the typed drive and directory in front of a name against base into
// result (CCH_PATHNAME bytes). Returns 0 for an existing directory, -1 when it
// cannot be resolved or does not exist, -2 when it exists but is no directory.
LONG ResolveEntryDirectory(PCSZ base, PCSZ drive, PCSZ dir, PSZ result);
