// The About dialog: OK, Enter and Escape close it.
#include "about.h"
#include "../resources/ids.h"

static MRESULT EXPENTRY AboutDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  if (msg == WM_COMMAND && (SHORT1FROMMP(mp1) == DID_OK || SHORT1FROMMP(mp1) == DID_CANCEL)) {
    WinDismissDlg(hwnd, 1);
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG ShowAboutDialog(HWND owner)
{
  return WinDlgBox(HWND_DESKTOP, owner, AboutDlgProc, NULLHANDLE, DLG_ABOUT, NULL);
}
