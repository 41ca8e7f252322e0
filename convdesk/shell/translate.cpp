// The Translate command: interprets the file name field and, for files,
// prepares RunRequest and opens the translation run.
#include "mainwin.h"
#include "fileentry.h"
#include "messages.h"
#include "pathrules.h"
#include "../resources/ids.h"
#include "../run/progress.h"
#include "../run/translator.h"
#include <string.h>

static void FocusField(HWND hwnd)
{
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_FILE_NAME));
}

static void RestorePatternInField(HWND hwnd)
{
  SetFieldToPattern(hwnd);
  FocusField(hwnd);
}

// Makes dir (without its trailing backslash) the source directory and shows
// it. A name too long for SrcDir is refused with "Cannot find directory".
static BOOL ChangeSourceDirectory(HWND hwnd, PSZ dir)
{
  NormalizeDirSeparator(dir, FALSE, CCH_PATHNAME);
  if (strlen(dir) >= sizeof RunRequest.SrcDir) {
    ShowMessage(hwnd, IDS_CANNOT_FIND_DIR, dir);
    return FALSE;
  }
  strcpy(RunRequest.SrcDir, dir);
  ShowDirectory(hwnd, IDC_SRC_DIR, RunRequest.SrcDir);
  return TRUE;
}

static void GoToDirectory(HWND hwnd)
{
  // A directory that is already the source is not listed again; the field goes back to the pattern
  // either way.
  if (strcmp(MainState.ParseDir, RunRequest.SrcDir) != 0 && ChangeSourceDirectory(hwnd, MainState.ParseDir))
    FillFileList(hwnd, IDC_FILE_LIST, RunRequest.SrcDir, MainState.ListPattern);
  RestorePatternInField(hwnd);
}

static void ListPattern(HWND hwnd)
{
  RunRequest.FileCount = 0;
  RunRequest.TotalBytes = 0;
  ShowSummary(hwnd);
  // Points into FileNames, so the array is freed only at the very end. FileCount is already 0 by
  // then, which is why the count 1 is given outright.
  PCSZ pattern = RunRequest.FileNames[0];
  NormalizeDirSeparator(MainState.ParseDir, FALSE, sizeof MainState.ParseDir);
  if (strcmp(MainState.ParseDir, RunRequest.SrcDir) != 0) {
    if (ChangeSourceDirectory(hwnd, MainState.ParseDir)) {
      // The new pattern is taken over only once the directory was accepted; after a refusal the
      // list and its pattern still belong together.
      CopyText(MainState.ListPattern, sizeof MainState.ListPattern, pattern);
      FillFileList(hwnd, IDC_FILE_LIST, RunRequest.SrcDir, MainState.ListPattern);
    }
  } else if (strcmp(pattern, MainState.ListPattern) != 0) {
    CopyText(MainState.ListPattern, sizeof MainState.ListPattern, pattern);
    FillFileList(hwnd, IDC_FILE_LIST, RunRequest.SrcDir, MainState.ListPattern);
  }
  RestorePatternInField(hwnd);
  FreeFileNames(1);
}

// A directory typed with the names replaces SrcDir for this run only. The too-long case returns
// before SrcDir is changed, so it has nothing to restore.
static void TranslateFiles(HWND hwnd, SHORT count)
{
  CHAR saved[CCH_DIRNAME];
  strcpy(saved, RunRequest.SrcDir);
  if (MainState.ParseDir[0]) {
    if (strlen(MainState.ParseDir) >= sizeof RunRequest.SrcDir) {
      ShowMessage(hwnd, IDS_CANNOT_FIND_DIR, MainState.ParseDir);
      FreeFileNames(count);
      return;
    }
    strcpy(RunRequest.SrcDir, MainState.ParseDir);
    LowerCase(RunRequest.SrcDir);
  }
  // ParseDir has been used by now and serves to hold the old source directory until the last line
  // puts it back. Between the two, nothing may parse another entry into it.
  strcpy(MainState.ParseDir, saved);

  RunRequest.TranType =
      SHORT1FROMMR(WinSendDlgItemMsg(hwnd, IDC_TRAN_TYPE, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  RunRequest.FileCount = count;
  RunRequest.TotalBytes = 0;
  for (LONG i = 0; i < count; i++)
    RunRequest.TotalBytes = AddFileSize(RunRequest.TotalBytes, FileSizeOf(RunRequest.SrcDir, RunRequest.FileNames[i]));
  ShowSummary(hwnd);
  NormalizeDirSeparator(RunRequest.SrcDir, FALSE, sizeof RunRequest.SrcDir);
  SelectTranslatorRow();

  RunProgressDialog(hwnd);

  ClearListSelection(hwnd);
  FocusField(hwnd);
  // The names must outlast the dialog, since the run reads them from RunRequest.
  FreeFileNames(count);
  strcpy(RunRequest.SrcDir, MainState.ParseDir);
}

void TranslateCommand(HWND hwnd)
{
  // Asked before reading, because the query below cuts a text that is longer than its buffer.
  if (WinQueryDlgItemTextLength(hwnd, IDC_FILE_NAME) > CCH_ENTRY_TEXT) {
    ShowMessage(hwnd, IDS_TOO_MANY_FILES);
    return;
  }
  MainState.EntryText[0] = 0;
  WinQueryDlgItemText(hwnd, IDC_FILE_NAME, sizeof MainState.EntryText, MainState.EntryText);
  LowerCase(MainState.EntryText);
  SlashesToBackslashes(MainState.EntryText);

  if (!MainState.EntryText[0]) {
    RestorePatternInField(hwnd);
    RunRequest.FileCount = 0;
    RunRequest.TotalBytes = 0;
    ShowSummary(hwnd);
    ClearListSelection(hwnd);
    return;
  }

  // The result is one of the ENTRY codes or the number of names in FileNames; for a pattern or
  // files the function called below frees them. A value below 1 that is no ENTRY code ends the
  // command with nothing further done.
  SHORT r = ParseFileEntry(MainState.EntryText, RunRequest.SrcDir, MainState.ParseDir, hwnd, TRUE);
  if (r == ENTRY_NOTHING) {
    WinSendDlgItemMsg(hwnd, IDC_FILE_NAME, EM_SETSEL, MPFROM2SHORT(0, CCH_FIELD_LIMIT), MPVOID);
    FocusField(hwnd);
  } else if (r == ENTRY_DIRECTORY) {
    GoToDirectory(hwnd);
  } else if (r == ENTRY_PATTERN) {
    ListPattern(hwnd);
  } else if (r >= 1) {
    TranslateFiles(hwnd, r);
  }
}
