// The replace question and the error dialog. Both show the current file's
// path cut to 35 characters and make themselves the active window.
#include "prompts.h"
#include "results.h"
#include "runstate.h"
#include "../resources/ids.h"
#include "../shell/messages.h"
#include "../shell/pathrules.h"
#include "../shell/request.h"

// The two dialogs hand their answer to the worker by different routes. The replace question stores
// it in RunProgress.Reply, which TranslateAll reads once its sent command returns. The error
// dialog's dismissal value is itself the answer: ShowFileError returns it, and it becomes the
// file's outcome.
#define PATH_DISPLAY_WIDTH 35

#define IDC_REPLACE_PATH 305
#define IDC_REPLACE_YES 306
#define IDC_REPLACE_ALL 307
#define IDC_REPLACE_NO 308
#define IDC_REPLACE_CANCEL 309

#define IDC_ERROR_PATH 701
#define IDC_ERROR_REASON 703
#define IDC_ERROR_SKIP 1
#define IDC_ERROR_RETRY 706
// Same number as DID_CANCEL, so Esc takes the Quit branch; the button id 2 is not the result,
// which is OUTCOME_QUIT (4).
#define IDC_ERROR_QUIT 2

MRESULT EXPENTRY ReplaceDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG:
    ShowShortPath(hwnd, IDC_REPLACE_PATH, RunProgress.TargetPath, PATH_DISPLAY_WIDTH);
    WinSetActiveWindow(HWND_DESKTOP, hwnd);
    // Preset because a close through WinDefDlgProc stores no reply; without it the previous file's
    // answer, say Yes, would stay in force and the target would be replaced.
    RunProgress.Reply = REPLY_CANCEL;
    if (RunRequest.FileCount <= 1) WinEnableWindow(WinWindowFromID(hwnd, IDC_REPLACE_ALL), FALSE);
    return 0;
  case WM_COMMAND: {
    BYTE reply;
    switch (SHORT1FROMMP(mp1)) {
    case IDC_REPLACE_YES: reply = REPLY_YES; break;
    case IDC_REPLACE_ALL: reply = REPLY_YES_TO_ALL; break;
    case IDC_REPLACE_NO: reply = REPLY_NO; break;
    case IDC_REPLACE_CANCEL: reply = REPLY_CANCEL; break;
    default: return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
    RunProgress.Reply = reply;
    // The result is 1 whatever the button, so Reply has to be stored before this.
    WinDismissDlg(hwnd, 1);
    return 0;
  }
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ErrorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG: {
    ShowShortPath(hwnd, IDC_ERROR_PATH, RunProgress.SourcePath, PATH_DISPLAY_WIDTH);
    CHAR reason[CCH_MESSAGE];
    // Points at the local id in ShowFileError, which outlives the modal dialog.
    PULONG id = (PULONG)PVOIDFROMMP(mp2);
    if (id && LoadText(*id, reason, sizeof reason)) WinSetDlgItemText(hwnd, IDC_ERROR_REASON, reason);
    WinSetActiveWindow(HWND_DESKTOP, hwnd);
    return 0;
  }
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case IDC_ERROR_SKIP:
      WinDismissDlg(hwnd, OUTCOME_SKIPPED);
      return 0;
    case IDC_ERROR_RETRY:
      WinDismissDlg(hwnd, OUTCOME_RETRY);
      return 0;
    case IDC_ERROR_QUIT:
      WinDismissDlg(hwnd, OUTCOME_QUIT);
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

LONG ShowFileError(HWND progress, ULONG reasonId)
{
  ULONG id = reasonId;
  ULONG result = WinDlgBox(HWND_DESKTOP, progress, ErrorDlgProc, NULLHANDLE, DLG_ERROR, &id);
  // A failed WinDlgBox gives DID_ERROR (0xFFFF), which matches none of the three; TranslateAll
  // then moves on to the next file.
  if (result != OUTCOME_SKIPPED && result != OUTCOME_RETRY && result != OUTCOME_QUIT) ShowMessage(progress, id);
  return (LONG)result;
}
