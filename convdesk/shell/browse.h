// The directory browse dialog (template 200) that the two Browse buttons open.
#pragma once
#include <os2.h>

// String id of the heading of the next browse dialog: 14 for the source
// directory, 15 for the destination directory.
extern ULONG BrowseHeading;

// Shows the browse dialog starting in dir (CCH_DIRNAME bytes). Returns DID_OK
// when the user confirmed, the buffer then holding the chosen directory in
// lower case with a trailing backslash; any other result leaves it unchanged.
ULONG BrowseDirectory(HWND owner, PSZ dir);
