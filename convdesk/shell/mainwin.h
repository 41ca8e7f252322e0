// The main window's process-wide state and the operations its procedure is
// made of. Everything here runs on the main thread only.
#pragma once
#include <os2.h>
#include "request.h"

#define CCH_FILTER_TABLE 512
#define CCH_ENTRY_TEXT 2000
#define CCH_SELECTION_TEXT 32000
#define CCH_FIELD_LIMIT 32000
#define DIR_DISPLAY_WIDTH 25

struct MAINWINDOWSTATE {
  CHAR FilterTable[CCH_FILTER_TABLE];  // string 19, every '|' turned into a zero byte
  CHAR ListPattern[CCH_PATHNAME];      // the pattern the file list shows
  BYTE EntryFocus;                     // 1 while the file name field has the focus
  BYTE TypedDeselect;                  // 1 while typing clears the list's selection
  ULONG TitleHilite;                   // highlight state last given to the title bar
  CHAR EntryText[CCH_ENTRY_TEXT + 1];  // the file name field's text on Translate
  CHAR ParseDir[CCH_PATHNAME];         // ParseFileEntry's directory; the saved SrcDir in a run
};

extern MAINWINDOWSTATE MainState;

// Set at start-up (program entry).
extern HAB MainAnchor;
extern HMQ MainQueue;
extern HPOINTER ProgramIcon;
extern CHAR SummaryFormat[50];

MRESULT EXPENTRY MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Loads string id, optionally copies it whole into copy (CCH_FILTER_TABLE
// bytes), turns every '|' into a zero byte in both and appends the first
// string of every pair to the combo box. Returns 1.
LONG FillComboFromString(HWND hwnd, ULONG idCombo, ULONG idString, PSZ copy);

// Fills the list with the directory's normal files that match the pattern,
// lower case and sorted; zeroes FileCount and TotalBytes and shows the
// summary. An empty directory name does nothing. Returns 0.
LONG FillFileList(HWND hwnd, ULONG idList, PCSZ dir, PCSZ pattern);

// Shows FileCount and TotalBytes in the summary; a negative or overflowed
// total shows an empty summary.
void ShowSummary(HWND hwnd);

// Puts ListPattern into the file name field and selects all of it.
void SetFieldToPattern(HWND hwnd);

// Shows a directory shortened for display in control id.
void ShowDirectory(HWND hwnd, ULONG id, PCSZ dir);

// Clears the file list's selection by program.
void ClearListSelection(HWND hwnd);

// The selection notification of the file list: the name list and summary.
void SelectionChanged(HWND hwnd);

// The Translate command.
void TranslateCommand(HWND hwnd);

// Subclass procedures: the title bar painted by the program, and the summary
// text and frame that draw nothing while the window is minimised.
MRESULT EXPENTRY TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY SummaryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
extern PFNWP OldTitleBarProc;
extern PFNWP OldSummaryTextProc;
extern PFNWP OldSummaryFrameProc;
