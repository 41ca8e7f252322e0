// The progress window (dialog 420): centred, without Help and Cancel, its
// status line growing by a blank and a dot every half second until the next
// dot would not fit on the line. Cancel, Escape and closing do nothing.
// The window ends on the main thread, at the worker's WM_INSTALL_DONE or
// WM_INSTALL_ERROR.
#include "install.h"
#include "resources/ids.h"
#include <string.h>

// Drives the dialog shown while the installation runs. Initialisation fills the status line,
// removes buttons that are not wanted and puts StatusTextProc in front of the control's own
// procedure, then posts WM_PROGRESS_START, which starts a timer. Each tick lets AnimateStatus
// lengthen the text or return it to BaseText. The done and error messages both finish in
// EndProgressWindow.
static PROGRESSPARAMS* Params;
static CHAR StepText[2];
static CHAR BaseText[128];
static BOOL FirstStepPending;

void CenterWindow(HWND hwnd)
{
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  LONG cx = swp.cx, cy = swp.cy;
  LONG screenCx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG screenCy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  LONG refX = 0, refY = 0, refCx = screenCx, refCy = screenCy;
  if (owner && owner != HWND_DESKTOP) {
    SWP ownerPos;
    WinQueryWindowPos(owner, &ownerPos);
    refX = ownerPos.x;
    refY = ownerPos.y;
    refCx = ownerPos.cx;
    refCy = ownerPos.cy;
  }
  // An owner at x 100 and 400 wide with a dialog 200 wide gives 100 + (400 - 200) / 2 = 200.
  SHORT x = (SHORT)(refX + (refCx - cx) / 2);
  SHORT y = (SHORT)(refY + (refCy - cy) / 2);
  if (x + cx > screenCx) x = (SHORT)(screenCx - cx);
  if (y + cy > screenCy) y = (SHORT)(screenCy - cy);
  // These limits come last, so a dialog larger than the screen ends at 0 and not at a negative
  // position.
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  WinSetWindowPos(hwnd, HWND_TOP, x, y, cx, cy, SWP_MOVE);
}

static void AnimateStatus(HWND hwnd)
{
  HPS hps = WinGetPS(hwnd);
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  CHAR text[128 + 4];
  WinQueryWindowText(hwnd, 128, text);
  // The first tick after a start keeps the text before anything is added to it; later ticks return
  // to this copy.
  if (FirstStepPending) strcpy(BaseText, text);
  size_t length = strlen(text);
  if (length + 1 + strlen(StepText) < sizeof text) {
    text[length] = ' ';
    strcpy(text + length + 1, StepText);
  }
  LONG total = (LONG)strlen(text);
  RECTL extent = rect;
  // DT_QUERYEXTENT measures without painting, and the result is the number of characters that fit.
  // The limit of 127 matches the 128-byte read above: a text of 126 characters would grow to 128
  // and is reset.
  LONG fit = WinDrawText(hps, total, text, &extent, CLR_BLUE, CLR_BACKGROUND, DT_QUERYEXTENT | DT_WORDBREAK);
  if (fit < total || total > 127) strcpy(text, BaseText);
  WinSetWindowText(hwnd, text);
  FirstStepPending = FALSE;
  WinReleasePS(hps);
}

MRESULT EXPENTRY StatusTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_PROGRESS_START:
      FirstStepPending = TRUE;
      // Without a text in mp2 the previous StepText stays. The buffer holds one character and its
      // NUL, so "..." is kept as ".".
      if (mp2) {
        strncpy(StepText, (PCSZ)PVOIDFROMMP(mp2), sizeof StepText - 1);
        StepText[sizeof StepText - 1] = 0;
      }
      WinStartTimer(WinQueryAnchorBlock(hwnd), hwnd, ID_PROGRESS_TIMER, 500);
      return 0;
    case WM_TIMER:
      AnimateStatus(hwnd);
      return 0;
  }
  PFNWP previous = (PFNWP)WinQueryWindowPtr(hwnd, 0);
  return previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

static void InitProgressDialog(HWND hwnd, PROGRESSPARAMS* params)
{
  Params = params;
  HWND status = WinWindowFromID(hwnd, IDC_STATUS_LINE);
  WinSetWindowText(status, params->statusText);
  // Help needs both a help instance and showButtons; Cancel depends on showButtons alone.
  if (params->helpInstance && params->showButtons) {
    WinAssociateHelpInstance(params->helpInstance, hwnd);
  } else {
    WinDestroyWindow(WinWindowFromID(hwnd, IDC_HELP_BUTTON));
    if (!params->showButtons) WinDestroyWindow(WinWindowFromID(hwnd, DID_CANCEL));
  }
  PFNWP previous = WinSubclassWindow(status, StatusTextProc);
  WinSetWindowPtr(status, 0, (PVOID)previous);
  // The message carries only the pointer, so stepText must stay valid until the queue delivers it.
  WinPostMsg(status, WM_PROGRESS_START, 0, MPFROMP(params->stepText));
}

static void EndProgressWindow(HWND hwnd)
{
  WinDestroyWindow(hwnd);
  ProgressWindow = NULLHANDLE;
  done = 1;
}

MRESULT EXPENTRY InstallProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
    case WM_COMMAND:
      // Returning here keeps the message from WinDefDlgProc, which would dismiss the dialog.
      if (SHORT1FROMMP(mp1) == DID_CANCEL) return 0;
      break;
    case WM_INSTALL_ERROR:
      // The error is shown first because this window owns the message box.
      ShowInstallError(hwnd, SHORT1FROMMP(mp1));
      EndProgressWindow(hwnd);
      return 0;
    case WM_INSTALL_DONE:
      EndProgressWindow(hwnd);
      return 0;
    case WM_INITDLG:
      InitProgressDialog(hwnd, (PROGRESSPARAMS*)PVOIDFROMMP(mp2));
      return (MRESULT)TRUE;
    case WM_CLOSE:
      WinSendMsg(hwnd, WM_COMMAND, MPFROMSHORT(DID_CANCEL), 0);
      return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
