// The dialog runs the install one file per posted UM_STEP, so that it
// repaints and takes Cancel between files on its own thread. States: ready
// (the folder may be changed; OK starts), copying (OK and the folder are
// disabled; Cancel is taken at the next step), done (OK ends).
#include "dialog.h"
#include "install.h"
#include "places.h"
#include "stop.h"
#include "texts.h"
#include "resources/ids.h"
#include <string.h>

#define UM_STEP (WM_USER + 1)

#define STATE_READY 0
#define STATE_COPYING 1
#define STATE_DONE 2

static int DialogState;
// Set by Cancel while copying and looked at only when the next step begins, so a file in progress
// is finished first.
static BOOL CancelAsked;
static HPOINTER ProgramIcon;

static void CentreWindow(HWND hwnd)
{
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2;
  LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2;
  WinSetWindowPos(hwnd, HWND_TOP, x, y, 0, 0, SWP_MOVE);
}

static void ShowProgress(HWND hwnd)
{
  SWP frame;
  WinQueryWindowPos(WinWindowFromID(hwnd, IDC_BAR_FRAME), &frame);
  // One pixel on each side is left for the frame; the + 1 offsets below match it.
  LONG inner = frame.cx - 2;
  // Worked out in double because inner times DoneBytes could pass 32 bits. With inner 200 and 30
  // of 120 bytes done the width is 50; a job of no bytes shows a full bar.
  LONG width = Job.TotalBytes ? (LONG)((double)inner * Job.DoneBytes / Job.TotalBytes) : inner;
  HWND bar = WinWindowFromID(hwnd, IDC_BAR);
  if (width <= 0) {
    WinShowWindow(bar, FALSE);
    return;
  }
  WinSetWindowPos(bar, HWND_TOP, frame.x + 1, frame.y + 1, width, frame.cy - 2, SWP_MOVE | SWP_SIZE | SWP_SHOW);
}

static void SetStatus(HWND hwnd, ULONG id, PCSZ argument)
{
  CHAR text[CCH_TEXT];
  FormatText(text, sizeof text, id, argument);
  WinSetDlgItemText(hwnd, IDC_STATUS, text);
}

static void StartInstall(HWND hwnd)
{
  CHAR folder[CCHMAXPATH];
  WinQueryDlgItemText(hwnd, IDC_TARGET, sizeof folder, folder);
  int rc = PrepareInstall(hwnd, folder);
  // Only RC_PAYLOAD closes the dialog here; after other failures it stays in the ready state, and
  // OK can be tried again.
  if (rc == RC_PAYLOAD) {
    WinDismissDlg(hwnd, (ULONG)rc);
    return;
  }
  if (rc != RC_DONE) return;  // reported; another folder may do
  DialogState = STATE_COPYING;
  CancelAsked = FALSE;
  WinEnableWindow(WinWindowFromID(hwnd, IDC_TARGET), FALSE);
  WinEnableWindow(WinWindowFromID(hwnd, DID_OK), FALSE);
  WinPostMsg(hwnd, UM_STEP, 0, 0);
}

// Handles one item and posts the next step itself while items remain. Only the last item goes on
// to FinishInstall, and a failure of either the copy or the finish closes the dialog with its
// code.
static void Step(HWND hwnd)
{
  if (CancelAsked || StopRequested()) {
    AbandonInstall();
    WinDismissDlg(hwnd, RC_CANCELLED);
    return;
  }
  SetStatus(hwnd, IDS_COPYING, NextItemName());
  BOOL finished = FALSE;
  int rc = CopyNextItem(hwnd, &finished);
  if (rc == RC_DONE) ShowProgress(hwnd);
  if (rc == RC_DONE && !finished) {
    WinPostMsg(hwnd, UM_STEP, 0, 0);
    return;
  }
  if (rc == RC_DONE) {
    SetStatus(hwnd, IDS_FINISHING, "");
    rc = FinishInstall(hwnd);
  }
  if (rc != RC_DONE) {
    WinDismissDlg(hwnd, (ULONG)rc);
    return;
  }
  DialogState = STATE_DONE;
  SetStatus(hwnd, IDS_INSTALLED, "");
  WinEnableWindow(WinWindowFromID(hwnd, DID_CANCEL), FALSE);
  WinEnableWindow(WinWindowFromID(hwnd, DID_OK), TRUE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_OK));
}

static MRESULT EXPENTRY InstallDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG: {
    DialogState = STATE_READY;
    if (ProgramIcon) WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(ProgramIcon), 0);
    CentreWindow(hwnd);
    // Leaves a byte for the terminator in the CCHMAXPATH buffer that StartInstall reads into.
    WinSendDlgItemMsg(hwnd, IDC_TARGET, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), 0);
    WinSetDlgItemText(hwnd, IDC_TARGET, Options.Target[0] ? Options.Target : Places.DefaultTarget);
    SetStatus(hwnd, IDS_READY, "");
    WinShowWindow(WinWindowFromID(hwnd, IDC_BAR), FALSE);
    CatchStopRequests(hwnd);
    return 0;
  }
  // Every command is answered here, since WinDefDlgProc would dismiss the dialog for one passed on
  // to it.
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
      if (DialogState == STATE_READY) StartInstall(hwnd);
      else if (DialogState == STATE_DONE) WinDismissDlg(hwnd, RC_DONE);
      return 0;
    case DID_CANCEL:
      // Before copying, Cancel leaves at once; during it only the flag is set; after it the
      // install is complete, so closing counts as success.
      if (DialogState == STATE_READY) WinDismissDlg(hwnd, RC_CANCELLED);
      else if (DialogState == STATE_COPYING) CancelAsked = TRUE;
      else WinDismissDlg(hwnd, RC_DONE);
      return 0;
    }
    return 0;
  case UM_STEP:
    // Drops a step that arrives in any other state.
    if (DialogState == STATE_COPYING) Step(hwnd);
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

int RunInteractive(void)
{
  HAB hab = WinInitialize(0);
  if (!hab) {
    Report(NULLHANDLE, IDS_NO_WINDOW);
    return RC_NO_WINDOW;
  }
  int result = RC_NO_WINDOW;
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    Report(NULLHANDLE, IDS_NO_WINDOW);
  } else if ((result = FindPlaces(HWND_DESKTOP)) == RC_DONE) {
    ProgramIcon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_PROGRAM_ICON);
    ULONG reply = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, InstallDlgProc, NULLHANDLE, DLG_INSTALL, NULL);
    // DID_ERROR means the dialog could not be run; otherwise reply is the RC code given to
    // WinDismissDlg.
    if (reply == DID_ERROR) {
      Report(NULLHANDLE, IDS_NO_WINDOW);
      result = RC_NO_WINDOW;
    } else {
      result = (int)reply;
    }
  }
  // Also reached when the queue or the places failed, so each handle is tested; the queue goes
  // before WinTerminate ends the anchor it was made with.
  if (ProgramIcon) WinDestroyPointer(ProgramIcon);
  ProgramIcon = NULLHANDLE;
  if (hmq) WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return result;
}
