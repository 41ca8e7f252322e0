// WinDefDlgProc: what a dialog does with the messages its procedure passes
// on. A command dismisses the dialog with the command value; a close
// request becomes DID_CANCEL; the keys its controls do not use drive the
// dialog: Tab and Shift+Tab go from tab stop to tab stop, the arrow keys
// move within a group, Enter presses the focused or else the default push
// button, Escape is DID_CANCEL, and a mnemonic (with Alt, or alone when the
// focus is on a control that takes no characters) moves to its control.
// Everything else is the frame's.
#include <algorithm>
#include <cctype>
#include <vector>

#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/dialog/state.h"
#include "pm/frame/frame.h"

namespace os2::dlg {
namespace {

bool is_push_button(HWND hwnd) {
  return hwnd && wm::is_class(hwnd, WC_BUTTON) &&
         (wm::style(hwnd) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

HWND default_button(HWND dialog) {
  for (HWND child : wm::children(dialog))
    if (is_push_button(child) && (wm::style(child) & BS_DEFAULT) && WinIsWindowVisible(child))
      return child;
  return 0;
}

bool enter(HWND dialog) {
  HWND focus = item_of(dialog, WinQueryFocus(HWND_DESKTOP));
  HWND target = is_push_button(focus) ? focus : default_button(dialog);
  if (target && WinIsWindowEnabled(target)) WinSendMsg(target, BM_CLICK, MPFROMSHORT(TRUE), 0);
  return true;
}

// The control whose mnemonic is c: a push button is pressed, a check box or
// radio button clicked, a text or group label moves the focus to the next
// tab stop after it. The search starts after the focused control and wraps
// round, so controls that share a mnemonic are reached one after the other.
bool mnemonic(HWND dialog, USHORT c) {
  std::vector<HWND> children = wm::children(dialog);
  auto at = std::find(children.begin(), children.end(), item_of(dialog, WinQueryFocus(HWND_DESKTOP)));
  if (at != children.end()) std::rotate(children.begin(), at + 1, children.end());
  for (HWND child : children) {
    if (!WinIsWindowVisible(child) || !WinIsWindowEnabled(child)) continue;
    if (!LONGFROMMR(WinSendMsg(child, WM_MATCHMNEMONIC, MPFROMSHORT(c), 0))) continue;
    ULONG code = LONGFROMMR(WinSendMsg(child, WM_QUERYDLGCODE, 0, 0));
    if (code & DLGC_STATIC) {
      HWND next = WinEnumDlgItem(dialog, child, EDI_NEXTTABITEM);
      // The label's own control is the next one in the template that takes the focus.
      for (HWND w = WinQueryWindow(child, QW_NEXT); w; w = WinQueryWindow(w, QW_NEXT))
        if (WinIsWindowVisible(w) && WinIsWindowEnabled(w) &&
            !(LONGFROMMR(WinSendMsg(w, WM_QUERYDLGCODE, 0, 0)) & DLGC_STATIC)) {
          next = w;
          break;
        }
      focus_item(dialog, next);
    } else if (code & DLGC_BUTTON) {
      if (!(wm::style(child) & BS_NOPOINTERFOCUS) || !(code & DLGC_PUSHBUTTON))
        WinSetFocus(HWND_DESKTOP, child);
      WinSendMsg(child, BM_CLICK, MPFROMSHORT(TRUE), 0);
    } else {
      focus_item(dialog, child);
    }
    return true;
  }
  return false;
}

bool arrow(HWND dialog, bool forward) {
  HWND focus = item_of(dialog, WinQueryFocus(HWND_DESKTOP));
  if (!focus) return false;
  HWND to = WinEnumDlgItem(dialog, focus, forward ? EDI_NEXTGROUPITEM : EDI_PREVGROUPITEM);
  if (!to || to == focus) return true;
  focus_item(dialog, to);
  if ((LONGFROMMR(WinSendMsg(to, WM_QUERYDLGCODE, 0, 0)) & DLGC_RADIOBUTTON))
    WinSendMsg(to, BM_CLICK, MPFROMSHORT(TRUE), 0);
  return true;
}

// True when the dialog used the key.
bool key(HWND dialog, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (flags & KC_KEYUP) return false;
  bool alt = flags & KC_ALT, ctrl = flags & KC_CTRL;
  if ((flags & KC_VIRTUALKEY) && !ctrl) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    switch (vk) {
      case VK_TAB:
        if (alt) return false;
        if (flags & KC_SHIFT) focus_item(dialog, WinEnumDlgItem(dialog, focus, EDI_PREVTABITEM));
        else focus_item(dialog, WinEnumDlgItem(dialog, focus, EDI_NEXTTABITEM));
        return true;
      case VK_BACKTAB:
        focus_item(dialog, WinEnumDlgItem(dialog, focus, EDI_PREVTABITEM));
        return true;
      case VK_UP:
      case VK_LEFT:
        if (alt) return false;
        return arrow(dialog, false);
      case VK_DOWN:
      case VK_RIGHT:
        if (alt) return false;
        return arrow(dialog, true);
      case VK_NEWLINE:
      case VK_ENTER:
        if (alt) return false;
        return enter(dialog);
      case VK_ESC:
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return true;
      default: break;
    }
  }
  if ((flags & KC_CHAR) && !ctrl && ch > 0x20 && ch < 0x100) return mnemonic(dialog, ch);
  // Alt with a letter arrives without KC_CHAR on some keyboards.
  if (alt && !ctrl && (flags & KC_SCANCODE) && ch > 0x20 && ch < 0x100) return mnemonic(dialog, ch);
  return false;
}

}  // namespace
}  // namespace os2::dlg

using namespace os2;
using namespace os2::dlg;

extern "C" {

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_COMMAND: WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_CHAR:
      if (key(hwndDlg, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_FOCUSCHANGE: {
      MRESULT r = frame::frame_proc(hwndDlg, msg, mp1, mp2);
      if (SHORT1FROMMP(mp2)) update_default_emphasis(hwndDlg);
      return r;
    }
    case WM_DESTROY: forget_dialog(hwndDlg); break;
    default: break;
  }
  return frame::frame_proc(hwndDlg, msg, mp1, mp2);
}

}  // extern "C"
