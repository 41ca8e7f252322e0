// The translator's texts and message boxes. Every message is a string-table
// entry looked up by number; a missing entry shows "Load string failed".
#pragma once
#include <os2.h>

#define IDS_CREATE_MAIN_FAILED 1
#define IDS_CANNOT_FIND_DIR 4
#define IDS_INVALID_FILE_NAME 5
#define IDS_FILE_NOT_EXIST 6
#define IDS_SAME_DIRECTORY 7
#define IDS_PROGRAM_TITLE 12
#define IDS_ABOUT_ITEM 13
#define IDS_BROWSE_SOURCE 14
#define IDS_BROWSE_DESTINATION 15
#define IDS_SUMMARY_FORMAT 17
#define IDS_HELP_LIBRARY 18
#define IDS_FILTER_LIST 19
#define IDS_TYPE_LIST 20
#define IDS_TOO_MANY_FILES 21
#define IDS_TRANSLATOR_TABLE 22

#define CCH_TITLE 50
#define CCH_MESSAGE 512

// Program title (string 12), loaded once at start-up.
extern CHAR ProgramTitle[CCH_TITLE];

// Empties the buffer, then loads string id into it (at most cbBuf - 1
// characters). Returns the characters loaded, 0 when the entry is missing.
LONG LoadText(ULONG id, PSZ buf, LONG cbBuf);

// Formats string id with the further arguments and shows it in a warning
// message box owned by owner, captioned with the program title. Returns the
// message box's result. Safe from any thread with a message queue.
ULONG ShowMessage(HWND owner, ULONG id, ...);

// As ShowMessage, but captioned with the owner window's own text.
ULONG ShowMessageOwnerCaption(HWND owner, ULONG id, ...);
