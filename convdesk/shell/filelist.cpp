// The main window's file list, combo boxes, name list and summary.
#include "mainwin.h"
#include "busy.h"
#include "messages.h"
#include "pathrules.h"
#include "../resources/ids.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Splits the string into zero-ended pieces and steps through them in twos, inserting only the
// first of each pair. With "A|*.a|B|*.b" it inserts "A" at position 0, skips "*.a" at 2 and
// inserts "B" at 6. When the string is missing, nothing is inserted and copy becomes all zero
// bytes.
LONG FillComboFromString(HWND hwnd, ULONG idCombo, ULONG idString, PSZ copy)
{
  CHAR text[CCH_MESSAGE] = "";
  LONG len = LoadText(idString, text, sizeof text);
  // Copies the full table size, not just the text, so the zero bytes behind the text end
  // FilterPattern's walk. CCH_MESSAGE must therefore not become smaller than CCH_FILTER_TABLE.
  if (copy) memcpy(copy, text, CCH_FILTER_TABLE);
  for (LONG i = 0; i < len; i++) {
    if (text[i] == '|') {
      text[i] = 0;
      if (copy) copy[i] = 0;
    }
  }
  // Pairs of (description, pattern) until a pair starts with an empty string.
  LONG pos = 0;
  while (pos < len && text[pos]) {
    WinSendDlgItemMsg(hwnd, idCombo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text + pos));
    pos += (LONG)strlen(text + pos) + 1;
    if (pos >= len) break;
    pos += (LONG)strlen(text + pos) + 1;
  }
  return 1;
}

LONG FillFileList(HWND hwnd, ULONG idList, PCSZ dir, PCSZ pattern)
{
  if (!*dir) return 0;
  HWND list = WinWindowFromID(hwnd, idList);
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  HPOINTER pointer = ShowWaitPointer();

  CHAR searchPath[CCH_PATHNAME];
  CopyText(searchPath, sizeof searchPath, dir);
  if (NormalizeDirSeparator(searchPath, TRUE, sizeof searchPath) && AppendText(searchPath, sizeof searchPath, pattern)) {
    HDIR search = HDIR_CREATE;
    FILEFINDBUF3 found;
    ULONG count = 1;
    // FILE_NORMAL leaves out directories and hidden or system files. found has room for one entry,
    // so count asks for one at a time.
    APIRET rc = DosFindFirst(searchPath, &search, FILE_NORMAL, &found, sizeof found, &count, FIL_STANDARD);
    if (rc == NO_ERROR) {
      while (rc == NO_ERROR && count == 1) {
        LowerCase(found.achName);
        WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(found.achName));
        // DosFindNext reads count as the number of entries wanted and overwrites it with the
        // number found, so it is set again before each call.
        count = 1;
        rc = DosFindNext(search, &found, sizeof found, &count);
      }
      DosFindClose(search);
    }
  }

  WinEnableWindowUpdate(list, TRUE);
  RestorePointer(pointer);
  // The emptied list has no selection, so the totals of the earlier one must not survive.
  RunRequest.FileCount = 0;
  RunRequest.TotalBytes = 0;
  ShowSummary(hwnd);
  return 0;
}

void ShowSummary(HWND hwnd)
{
  CHAR text[CCH_MESSAGE];
  text[0] = 0;
  // SummaryFormat must take an int and then a long, in that order; the casts fix the argument
  // types to match.
  if (RunRequest.TotalBytes >= 0 && RunRequest.TotalBytes != TOTAL_OVERFLOW)
    snprintf(text, sizeof text, SummaryFormat, (int)RunRequest.FileCount, (long)RunRequest.TotalBytes);
  WinSetDlgItemText(hwnd, IDC_SUMMARY, text);
}

void SetFieldToPattern(HWND hwnd)
{
  WinSetDlgItemText(hwnd, IDC_FILE_NAME, MainState.ListPattern);
  WinSendDlgItemMsg(hwnd, IDC_FILE_NAME, EM_SETSEL, MPFROM2SHORT(0, 256), MPVOID);
}

void ShowDirectory(HWND hwnd, ULONG id, PCSZ dir)
{
  ShowShortPath(hwnd, id, dir, DIR_DISPLAY_WIDTH);
}

void ClearListSelection(HWND hwnd)
{
  WinSendDlgItemMsg(hwnd, IDC_FILE_LIST, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
}

static SHORT NextSelected(HWND list, SHORT after)
{
  return SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(after), MPVOID));
}

void SelectionChanged(HWND hwnd)
{
  RunRequest.FileCount = 0;
  RunRequest.TotalBytes = 0;
  HWND list = WinWindowFromID(hwnd, IDC_FILE_LIST);
  SHORT item = NextSelected(list, LIT_FIRST);
  if (item == LIT_NONE) {
    // Cleared because the user types in the field: leave the typed text alone.
    if (!MainState.TypedDeselect) {
      SetFieldToPattern(hwnd);
      WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_FILE_NAME));
    }
    ShowSummary(hwnd);
    return;
  }

  PSZ text = (PSZ)malloc(CCH_SELECTION_TEXT);
  if (!text) return;
  text[0] = 0;
  LONG running = 0;
  size_t used = 0;
  for (BOOL first = TRUE; item != LIT_NONE; first = FALSE, item = NextSelected(list, item)) {
    CHAR name[CCH_DIRNAME];
    name[0] = 0;
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(item, sizeof name), MPFROMP(name));
    LONG len = (LONG)strlen(name) + 1;
    // running counts each name plus one byte, even a name left out, so after the first that does
    // not fit no later one is added either. For "ab" and "cd.e" running goes 3, 8 while used goes
    // 2, 7: the text and its closing zero always fit. FileCount and TotalBytes still cover the
    // whole selection.
    if (running + len < CCH_SELECTION_TEXT) {
      CHAR marked[CCH_DIRNAME];
      strcpy(marked, name);
      // A blank separates names in the field, so blanks inside a name are marked. The unmarked
      // name is kept for FileSizeOf below.
      MarkBlanks(marked, FALSE);
      if (!first) text[used++] = ' ';
      strcpy(text + used, marked);
      used += strlen(marked);
    }
    running += len;
    RunRequest.FileCount++;
    RunRequest.TotalBytes = AddFileSize(RunRequest.TotalBytes, FileSizeOf(RunRequest.SrcDir, name));
  }
  // Setting the text raises EN_CHANGE. While the list has the focus EntryFocus is 0, so that
  // notification does not clear the selection being shown.
  WinSetDlgItemText(hwnd, IDC_FILE_NAME, text);
  free(text);
  ShowSummary(hwnd);
}
