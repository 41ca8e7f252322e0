// The button control (WC_BUTTON): push buttons (default, help, system
// command, no pointer focus) and check boxes and radio buttons. A push
// button posts WM_COMMAND (WM_HELP for BS_HELP, WM_SYSCOMMAND for
// BS_SYSCOMMAND) to its owner when released over itself or clicked by
// program (BM_CLICK); check boxes and radio buttons notify BN_CLICKED.
#include <algorithm>
#include <cctype>

#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

// Keeps a small state record per button window and turns mouse, keyboard and BM_ messages into
// changes of that record, repaints and reports to the owner. button_proc creates the record on
// WM_CREATE and drops it on WM_DESTROY; the handlers look it up by window handle and do nothing
// with it when it is gone. The mouse and space bar paths first show the button pressed and then,
// on release, meet BM_CLICK in click(), which alone decides what a click means for each kind.
// Painting reads the record and the window style and changes neither, so code that alters them
// must invalidate the window.
struct ButtonState {
  bool m_hilite = false;    // drawn pressed
  bool m_tracking = false;  // mouse captured after a press on the button
  bool m_space_down = false;
  USHORT m_check = 0;
};

ctl::StateTable<ButtonState> g_buttons;

// The kind is a number held in the masked bits, so it is compared with ==, while flags such as
// BS_HELP and BS_DEFAULT are tested bit by bit.
ULONG kind_of(HWND hwnd) { return wm::style(hwnd) & BS_PRIMARYSTYLES; }
bool is_push(HWND hwnd) { return kind_of(hwnd) == BS_PUSHBUTTON; }

void set_hilite(HWND hwnd, ButtonState* s, bool on) {
  // Mouse moves call this repeatedly while tracking; leaving early repaints only when the pointer
  // crosses the button's edge.
  if (s->m_hilite == on) return;
  s->m_hilite = on;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// What a completed click does.
void click(HWND hwnd, bool by_pointer) {
  ButtonState* s = g_buttons.get(hwnd);
  if (!s) return;
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  ULONG style = wm::style(hwnd);
  switch (kind_of(hwnd)) {
    case BS_PUSHBUTTON: {
      // BS_HELP wins when BS_SYSCOMMAND is set too.
      ULONG msg = (style & BS_HELP) ? WM_HELP : (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
      // The second half of the last parameter is 1 for a mouse click and 0 for the space bar or
      // BM_CLICK. A push button leaves here, without the BN_CLICKED notification below.
      if (owner) WinPostMsg(owner, msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, by_pointer));
      return;
    }
    case BS_AUTOCHECKBOX: s->m_check = s->m_check ? 0 : 1; break;
    // Cycles 0, 1, 2 and back to 0.
    case BS_AUTO3STATE: s->m_check = static_cast<USHORT>((s->m_check + 1) % 3); break;
    case BS_AUTORADIOBUTTON: {
      // The other radio buttons of the group are cleared.
      HWND parent = WinQueryWindow(hwnd, QW_PARENT);
      // Two buttons share a group when WinEnumDlgItem finds the same first group item for both.
      // Siblings are cleared through BM_SETCHECK, which repaints them but sends no BN_CLICKED, so
      // the owner hears only from the button that was clicked.
      for (HWND sibling : wm::children(parent))
        if (sibling != hwnd && wm::is_class(sibling, WC_BUTTON) &&
            (wm::style(sibling) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON &&
            WinEnumDlgItem(parent, sibling, EDI_FIRSTGROUPITEM) ==
                WinEnumDlgItem(parent, hwnd, EDI_FIRSTGROUPITEM))
          WinSendMsg(sibling, BM_SETCHECK, MPFROMSHORT(0), 0);
      s->m_check = 1;
      break;
    }
    // The kinds without automatic checking keep their mark; the owner gets BN_CLICKED and can set
    // it with BM_SETCHECK.
    default: break;
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  ctl::notify(hwnd, BN_CLICKED, MPFROMHWND(hwnd));
}

void paint_push(HWND hwnd, HPS hps, const RECTL& r, const ButtonState& s, const std::string& text) {
  ULONG style = wm::style(hwnd);
  RECTL face = r;
  WinFillRect(hps, &face, SYSCLR_BUTTONMIDDLE);
  if (style & BS_DEFAULT) {
    ctl::draw_outline(hps, face, SYSCLR_BUTTONDEFAULT);
    // Moves the face inside the default outline so that the bevel does not paint over it.
    face.xLeft += 1, face.yBottom += 1, face.xRight -= 1, face.yTop -= 1;
  }
  if (!(style & BS_NOBORDER)) ctl::draw_bevel(hps, face, !s.m_hilite, 2);
  RECTL label = face;
  // Shifts the text one pixel right and one down (y grows upward), so it appears to sink with the
  // face.
  if (s.m_hilite) label.xLeft += 1, label.xRight += 1, label.yTop -= 1, label.yBottom -= 1;
  bool on = ctl::enabled(hwnd);
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label,
              on ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT, SYSCLR_BUTTONMIDDLE,
              DT_CENTER | DT_VCENTER | DT_MNEMONIC | (on ? 0 : DT_HALFTONE));
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) {
    RECTL focus{face.xLeft + 3, face.yBottom + 3, face.xRight - 3, face.yTop - 3};
    // A face 6 pixels wide or high, or smaller, leaves nothing after the inset of 3 on both sides,
    // so it gets no focus outline.
    if (focus.xRight > focus.xLeft && focus.yTop > focus.yBottom)
      ctl::draw_outline(hps, focus, SYSCLR_BUTTONDARK);
  }
}

// A round mark: filled spans row by row, the upper left half of the rim in
// the dark edge colour and the lower right half in the light one.
void paint_round(HPS hps, const RECTL& box, bool checked) {
  // The smaller side gives the diameter, so a box that is not square still gets a round mark,
  // placed at its lower left.
  LONG d = std::min(box.xRight - box.xLeft, box.yTop - box.yBottom);
  // Doubling keeps the centre a whole number for even diameters too. With d = 5 at the origin it
  // is 4: row 0 has dy = -4 and half = 1, giving pixels 1 to 3, and row 2 has dy = 0 and half = 2,
  // giving pixels 0 to 4.
  LONG cx2 = box.xLeft * 2 + d - 1, cy2 = box.yBottom * 2 + d - 1;  // doubled centre
  LONG r2 = d * d;                                                 // doubled radius, squared
  for (LONG y = box.yBottom; y < box.yBottom + d; ++y) {
    LONG dy = y * 2 - cy2;
    LONG half = 0;
    while ((2 * half + 2) * (2 * half + 2) + dy * dy <= r2) ++half;
    LONG x0 = (cx2 + 1) / 2 - half, x1 = cx2 / 2 + half;
    // With an even diameter and half = 0 the two ends cross, so the row is empty.
    if (x1 < x0) continue;
    ctl::draw_line(hps, x0, y, x1, y, SYSCLR_ENTRYFIELD);
    // Chosen by row alone: both ends of a row get the same shade, and the middle row of an odd
    // diameter counts as upper.
    bool upper = y * 2 >= cy2;
    ctl::draw_line(hps, x0, y, x0, y, upper ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
    ctl::draw_line(hps, x1, y, x1, y, upper ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
    // The first and last rows are drawn over their whole span, closing the rim at bottom and top.
    bool rim = y == box.yBottom || y == box.yBottom + d - 1;
    if (rim) ctl::draw_line(hps, x0, y, x1, y, upper ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONLIGHT);
  }
  if (checked) {
    // Insets by a third of the diameter: d = 10 gives a dot from 3 to 7 within the box.
    RECTL dot{box.xLeft + d / 3, box.yBottom + d / 3, box.xLeft + d - d / 3, box.yBottom + d - d / 3};
    WinFillRect(hps, &dot, SYSCLR_WINDOWTEXT);
  }
}

void paint_check(HWND hwnd, HPS hps, const RECTL& r, const ButtonState& s, const std::string& text) {
  WinFillRect(hps, const_cast<RECTL*>(&r), SYSCLR_DIALOGBACKGROUND);
  LONG box = ctl::line_height(hwnd) - 2;
  // A window lower than a text line shrinks the mark to fit.
  if (box > r.yTop - r.yBottom) box = r.yTop - r.yBottom;
  // Centres the mark, counting from 0 and not from r.yBottom, which holds because a window
  // rectangle starts at 0. Height 20 and box 14 give y = 3.
  LONG y = (r.yTop - r.yBottom - box) / 2;
  RECTL mark{r.xLeft + 1, y, r.xLeft + 1 + box, y + box};
  ULONG kind = kind_of(hwnd);
  if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) {
    paint_round(hps, mark, s.m_check != 0);
  } else {
    WinFillRect(hps, &mark, SYSCLR_ENTRYFIELD);
    ctl::draw_bevel(hps, mark, false, 1);
    if (s.m_check) {
      RECTL dot{mark.xLeft + 3, mark.yBottom + 3, mark.xRight - 3, mark.yTop - 3};
      // State 2, the third state, is filled in the dark edge colour to tell it from a plain check.
      WinFillRect(hps, &dot, s.m_check == 2 ? SYSCLR_BUTTONDARK : SYSCLR_WINDOWTEXT);
    }
  }
  RECTL label{mark.xRight + 4, r.yBottom, r.xRight, r.yTop};
  bool on = ctl::enabled(hwnd);
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label,
              on ? SYSCLR_WINDOWSTATICTEXT : SYSCLR_MENUDISABLEDTEXT, SYSCLR_DIALOGBACKGROUND,
              DT_LEFT | DT_VCENTER | DT_MNEMONIC | (on ? 0 : DT_HALFTONE));
  if (WinQueryFocus(HWND_DESKTOP) == hwnd) ctl::draw_outline(hps, label, SYSCLR_BUTTONDARK);
}

void paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  // Once WinBeginPaint has succeeded, the code must reach WinEndPaint, even when the button has no
  // state record.
  if (!hps) return;
  ButtonState* s = g_buttons.get(hwnd);
  if (s) {
    ctl::use_window_font(hwnd, hps);
    RECTL r;
    WinQueryWindowRect(hwnd, &r);
    std::string text = wm::text(hwnd);
    if (is_push(hwnd)) paint_push(hwnd, hps, r, *s, text);
    else paint_check(hwnd, hps, r, *s, text);
  }
  WinEndPaint(hps);
}

bool inside(HWND hwnd, MPARAM mp1) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The cast to SHORT restores negative positions, which occur while the mouse is captured: 0xFFFF
  // becomes -1, left of or below the window. The right and top edges are outside, so a width of
  // 100 accepts 0 to 99.
  SHORT x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

MRESULT mouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  ButtonState* s = g_buttons.get(hwnd);
  if (!s) return 0;
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      // A disabled button swallows the press without taking focus or capture.
      if (!ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      if (!(wm::style(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
      // Capture brings later moves and the release here even when the pointer has left the button,
      // which tracking depends on.
      WinSetCapture(HWND_DESKTOP, hwnd);
      s->m_tracking = true;
      set_hilite(hwnd, s, true);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (s->m_tracking) set_hilite(hwnd, s, inside(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, 0);
    case WM_BUTTON1UP: {
      // A release without a press that began on this button does nothing.
      if (!s->m_tracking) return MRFROMLONG(TRUE);
      s->m_tracking = false;
      WinSetCapture(HWND_DESKTOP, 0);
      bool hit = inside(hwnd, mp1);
      set_hilite(hwnd, s, false);
      // Comes last, after capture and highlight are reset, so the state is already settled when
      // the owner is told.
      if (hit) click(hwnd, true);
      return MRFROMLONG(TRUE);
    }
  }
  return 0;
}

// The space bar presses and releases the button; other keys go on to the
// owner (the dialog handles Enter, Escape and navigation).
MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  ButtonState* s = g_buttons.get(hwnd);
  USHORT flags = SHORT1FROMMP(mp1);
  USHORT vk = SHORT2FROMMP(mp2);
  if (s && (flags & KC_VIRTUALKEY) && vk == VK_SPACE && !(flags & (KC_ALT | KC_CTRL))) {
    if (!(flags & KC_KEYUP)) {
      // Auto-repeat of a held key is ignored, so holding the space bar gives one click.
      if (!(flags & KC_PREVDOWN)) {
        s->m_space_down = true;
        set_hilite(hwnd, s, true);
      }
    } else if (s->m_space_down) {
      s->m_space_down = false;
      set_hilite(hwnd, s, false);
      click(hwnd, false);
    }
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT EXPENTRY button_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: g_buttons.create(hwnd); return 0;
    case WM_DESTROY: g_buttons.drop(hwnd); return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE: return mouse(hwnd, msg, mp1);
    case WM_CHAR: return key(hwnd, mp1, mp2);
    // Sent on both gaining and losing focus; the repaint draws or removes the focus outline.
    case WM_SETFOCUS: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_ENABLE: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_QUERYDLGCODE: {
      ULONG kind = kind_of(hwnd);
      if (kind == BS_PUSHBUTTON)
        return MRFROMLONG(DLGC_BUTTON | DLGC_PUSHBUTTON |
                         ((wm::style(hwnd) & BS_DEFAULT) ? DLGC_DEFAULT : 0));
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON)
        return MRFROMLONG(DLGC_BUTTON | DLGC_RADIOBUTTON);
      return MRFROMLONG(DLGC_BUTTON | DLGC_CHECKBOX);
    }
    case WM_MATCHMNEMONIC: {
      char m = ctl::mnemonic_of(wm::text(hwnd).c_str());
      USHORT c = SHORT1FROMMP(mp1);
      // Testing m first keeps a text without a mnemonic from matching character 0. The limit of
      // 256 keeps the argument within the range toupper accepts.
      return MRFROMLONG(m && c < 256 && m == static_cast<char>(std::toupper(c)) ? TRUE : FALSE);
    }
    case BM_CLICK:
      // Checked here because click() does not test whether the button is enabled.
      if (!ctl::enabled(hwnd)) return 0;
      click(hwnd, false);
      return 0;
    case BM_SETHILITE: {
      ButtonState* s = g_buttons.get(hwnd);
      if (!s) return 0;
      bool old = s->m_hilite;
      set_hilite(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(old ? TRUE : FALSE);
    }
    case BM_QUERYHILITE: {
      ButtonState* s = g_buttons.get(hwnd);
      return MRFROMLONG(s && s->m_hilite ? TRUE : FALSE);
    }
    case BM_SETCHECK: {
      ButtonState* s = g_buttons.get(hwnd);
      if (!s) return 0;
      USHORT old = s->m_check;
      // Stores the value as given and sends no notification, so an owner may call this while
      // handling BN_CLICKED without causing another one. The reply is the previous state.
      s->m_check = SHORT1FROMMP(mp1);
      if (old != s->m_check) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMSHORT(old);
    }
    case BM_QUERYCHECK: {
      ButtonState* s = g_buttons.get(hwnd);
      return MRFROMSHORT(s ? s->m_check : 0);
    }
    case BM_SETDEFAULT: {
      bool on = SHORT1FROMMP(mp1) != 0;
      bool was = (wm::style(hwnd) & BS_DEFAULT) != 0;
      // The default look lives in the window style, not in ButtonState, so WM_QUERYDLGCODE and
      // painting pick up the change from there.
      if (on != was) {
        wm::set_style_bits(hwnd, on ? BS_DEFAULT : 0, BS_DEFAULT);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: return ctl::window_text_params(hwnd, msg, mp1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_button() { wm::register_system_class(WC_BUTTON, button_proc, CS_SIZEREDRAW, 8); }
// Exists for its initializer: static initialization hands register_button to wm, and the comma
// operator then supplies the value true.
const bool g_registered = (wm::add_init_hook(register_button), true);

}  // namespace
}  // namespace os2
