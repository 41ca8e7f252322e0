// The directory browse dialog (template 200) that the two Browse buttons open.
#pragma once
#include <os2.h>

// String id of the heading of the next browse dialog: 14 for the source
// directory, 15 for the destination directory.
extern ULONG BrowseHeading;

// Shows the browse dialog starting in dir (CCH_DIRNAME bytes), or in the
// current directory when dir no longer exists. Returns DID_OK when the user
// confirmed, the buffer then holding the chosen directory in lower case with
// a trailing backslash (left off only for a directory of the longest name,
// which fits only without it); any other result leaves the buffer unchanged.
ULONG BrowseDirectory(HWND owner, PSZ dir);

// The subclass procedure of the standard file dialog that makes it a
// directory chooser.
MRESULT EXPENTRY BrowseDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The path from the directory list's first item down to its selected one,
// lower case, without a trailing backslash (a drive root keeps it). Returns
// 1, or 0 when the path does not fit in cbResult; result then holds the part
// that fitted, an ancestor of the selected directory.
LONG DirFromListBox(HWND hwnd, ULONG idList, PSZ result, ULONG cbResult);
