// The main window paints its own title bar: a bottom edge line and the
// program title centred on the active or inactive title colours. The
// highlight state is kept here, not by the title bar control.
#include "mainwin.h"
#include "messages.h"
#include "../resources/ids.h"

PFNWP OldTitleBarProc;
PFNWP OldSummaryTextProc;
PFNWP OldSummaryFrameProc;

static void PaintTitleBar(HWND hwnd)
{
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, NULL);
  if (!hps) return;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  BOOL active = MainState.TitleHilite != 0;
  LONG colours[3] = {
    WinQuerySysColor(HWND_DESKTOP, SYSCLR_TITLEBOTTOM, 0),
    WinQuerySysColor(HWND_DESKTOP, active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT, 0),
    WinQuerySysColor(HWND_DESKTOP, active ? SYSCLR_ACTIVETITLETEXTBGND : SYSCLR_INACTIVETITLETEXTBGND, 0),
  };
  GpiCreateLogColorTable(hps, 0, LCOLF_CONSECRGB, 0, 3, colours);

  POINTL point = {rect.xLeft, rect.yBottom};
  GpiSetColor(hps, 0);
  GpiMove(hps, &point);
  point.x = rect.xRight - 1;
  GpiLine(hps, &point);

  RECTL above = rect;
  above.yBottom += 1;
  WinFillRect(hps, &above, 2);
  WinDrawText(hps, -1, ProgramTitle, &above, 1, 2, DT_CENTER | DT_TOP);
  WinEndPaint(hps);
}

MRESULT EXPENTRY TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case TBM_SETHILITE:
    MainState.TitleHilite = SHORT1FROMMP(mp1);
    WinInvalidateRect(hwnd, NULL, FALSE);
    return MRFROMLONG(TRUE);
  case TBM_QUERYHILITE:
    return MRFROMLONG(MainState.TitleHilite);
  case WM_PAINT:
    PaintTitleBar(hwnd);
    return 0;
  }
  return OldTitleBarProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY SummaryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  PFNWP old = WinQueryWindowUShort(hwnd, QWS_ID) == IDC_SUMMARY ? OldSummaryTextProc : OldSummaryFrameProc;
  if (msg == WM_PAINT && (WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_STYLE) & WS_MINIMIZED)) {
    WinValidateRect(hwnd, NULL, FALSE);
    return 0;
  }
  return old(hwnd, msg, mp1, mp2);
}
