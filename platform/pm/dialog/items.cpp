// Calls on the items of a dialog by id, and dialog-unit mapping.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pm/dialog/dialog.h"
#include "pm/shell/last_error.h"

using namespace os2;

extern "C" {

// Finds a dialog's control by id and hands the request to the matching window call, so text ends
// up with the control's own procedure. Numbers travel as decimal text through the same text calls.
// The point mapping stands apart: it uses only the system font's dialog units and ignores the
// dialog handle.
MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    pm_set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  return WinSetWindowText(item, pszText);
}

ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  // Emptied before the lookup, so a missing item leaves an empty string. WinQueryDlgItemShort
  // relies on this, as it checks the text and not the returned length.
  if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    pm_set_error(PMERR_INVALID_HWND);
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem) {
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinQueryWindowTextLength(item) : 0;
}

BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  char text[16];
  // The same 16 bits print differently: 0xFFFF gives "-1" when signed and "65535" otherwise.
  if (fSigned) std::snprintf(text, sizeof text, "%d", static_cast<SHORT>(usValue));
  else std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

// FALSE when the text is no number of the kind asked for.
BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned) {
  char text[32];
  if (!pResult) return FALSE;
  WinQueryDlgItemText(hwndDlg, idItem, sizeof text, text);
  char* end = nullptr;
  const char* p = text;
  while (*p == ' ') ++p;
  if (!*p) return FALSE;
  long v = std::strtol(p, &end, 10);
  while (end && *end == ' ') ++end;
  // Only spaces may follow the digits: "42 " passes, while "42x" and "abc" leave a character
  // unread and fail.
  if (!end || *end) return FALSE;
  // An unsigned result still travels through a SHORT: 40000 is stored as -25536, and the caller
  // gets 40000 back by reading it as a USHORT.
  if (fSigned ? (v < -32768 || v > 32767) : (v < 0 || v > 65535)) return FALSE;
  *pResult = static_cast<SHORT>(v);
  return TRUE;
}

BOOL APIENTRY WinMapDlgPoints(HWND hwndDlg, PPOINTL prgwptl, ULONG cwpt, BOOL fCalcWindowCoords) {
  (void)hwndDlg;
  if (!prgwptl) return FALSE;
  // Measuring 1000 units keeps the fraction of a pel in the reverse mapping: if 1000 units are
  // 1500 pels, 30 pels give 30 * 1000 / 1500 = 20 units.
  LONG px = dlg::du_to_pels_x(1000), py = dlg::du_to_pels_y(1000);
  for (ULONG i = 0; i < cwpt; ++i) {
    if (fCalcWindowCoords) {
      prgwptl[i].x = dlg::du_to_pels_x(prgwptl[i].x);
      prgwptl[i].y = dlg::du_to_pels_y(prgwptl[i].y);
    } else {
      prgwptl[i].x = prgwptl[i].x * 1000 / px;
      prgwptl[i].y = prgwptl[i].y * 1000 / py;
    }
  }
  return TRUE;
}

}  // extern "C"
