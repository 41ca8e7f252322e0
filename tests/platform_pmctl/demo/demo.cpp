// The sample dialog's procedure: fills the list, the combo box and the
// scroll bar, and ends on OK or Cancel.
#include <os2.h>

#include "dlgdemo.h"

// The names are already in ascending order, so the sorted insert leaves each at its index here.
static const char* const kFiles[] = {"budget.gdw", "forecast-for-the-whole-year-2026.gdw",
                                     "inventory.gdw", "report.gdw", "sales.gdw", "staff.gdw",
                                     "travel.gdw", "year-end.gdw"};
static const char* const kTypes[] = {"Gridwork Windows", "Gridwork OS/2", "DK Windows", "DK OS/2"};

static void FillDemo(HWND hwnd) {
  for (const char* name : kFiles)
    WinSendDlgItemMsg(hwnd, ID_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(name));
  // Indexes into the sorted list: budget.gdw, inventory.gdw and report.gdw. demo_test.cpp expects
  // exactly selected=0,2,3, so a name that sorts in between would shift them.
  static const SHORT kMarked[] = {0, 2, 3};
  for (SHORT i : kMarked)
    WinSendDlgItemMsg(hwnd, ID_LIST, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE));
  for (const char* type : kTypes)
    WinSendDlgItemMsg(hwnd, ID_COMBO, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(type));
  // Index 1 is "Gridwork OS/2", since LIT_END keeps the array's order.
  WinSendDlgItemMsg(hwnd, ID_COMBO, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  WinSendDlgItemMsg(hwnd, ID_CHECK, BM_SETCHECK, MPFROMSHORT(1), 0);
  WinSendDlgItemMsg(hwnd, ID_RADIO1, BM_SETCHECK, MPFROMSHORT(1), 0);
  WinSendDlgItemMsg(hwnd, ID_SCROLL, SBM_SETSCROLLBAR, MPFROMSHORT(30), MPFROM2SHORT(0, 100));
  // 20 of 120 units are visible, which leaves 120 - 20 = 100, the top of the range set above.
  WinSendDlgItemMsg(hwnd, ID_SCROLL, SBM_SETTHUMBSIZE, MPFROM2SHORT(20, 120), 0);
}

MRESULT EXPENTRY DemoDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      FillDemo(hwnd);
      // FALSE tells PM that the focus was not moved here, so the default focus stands.
      return (MRESULT)FALSE;
    case WM_HSCROLL: {
      SHORT pos = (SHORT)SHORT1FROMMR(WinSendDlgItemMsg(hwnd, ID_SCROLL, SBM_QUERYPOS, 0, 0));
      switch (SHORT2FROMMP(mp2)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        case SB_SLIDERTRACK:
        case SB_SLIDERPOSITION: pos = (SHORT)SHORT1FROMMP(mp2); break;
        // Other codes, such as the end of scrolling, leave the position as it is.
        default: return 0;
      }
      WinSendDlgItemMsg(hwnd, ID_SCROLL, SBM_SETPOS, MPFROMSHORT(pos), 0);
      return 0;
    }
    // Swallowed here, so asking for help leaves the dialog open.
    case WM_HELP: return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
