// The three settings kept in the user profile under the program title:
// "SrcDir", "DstDir" and "TranType".
#pragma once
#include <os2.h>

#define CCH_HELP_LIBRARY 128

// Reads the settings into RunRequest with their fallbacks: a missing or
// vanished source directory becomes the current directory, a missing or
// vanished destination directory the source directory; both in lower case.
void LoadSettings(void);

// Writes the settings from RunRequest, the directories without a trailing
// backslash (a drive root keeps it). Write failures are not reported.
void SaveSettings(void);

// The help library's full name: the program's directory followed by string
// 18, or that directory followed by "?" when the directory part has more
// than 115 characters. buf has CCH_HELP_LIBRARY bytes.
void HelpLibraryPath(PSZ buf);
