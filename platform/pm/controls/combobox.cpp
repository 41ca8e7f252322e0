// The combo box (WC_COMBOBOX): an entry field with a list below it. With
// CBS_DROPDOWN and CBS_DROPDOWNLIST the list opens under the field (mouse
// on the button or, for a drop-down list, on the field; Alt+Down) and
// the field's text follows the selection; CBS_DROPDOWNLIST's field cannot
// be typed into. The template gives the size with the list open; closed,
// the window shrinks to the field's height. The owner gets CBN_LBSELECT
// after every change of the list's selection (by the user or by program,
// the combo takes LM_* messages for its list), then CBN_EFCHANGE for the
// field's new text; CBN_SHOWLIST when the list opens, CBN_ENTER on Enter or
// a double-click in the list.
#include <algorithm>
#include <atomic>

#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

constexpr USHORT kListId = 0x029A;
constexpr USHORT kEditId = 0x029B;
constexpr LONG kParentBorder = 4;  // pels kept free above the parent's lower edge

struct ComboState {
  HWND m_edit = 0;
  HWND m_list = 0;
  LONG m_full_cy = 0;   // height with the list open
  LONG m_field_cy = 0;  // height of the field
  bool m_open = false;
  bool m_resizing = false;  // our own size changes are not new template sizes
  HWND m_behind = 0;        // the sibling above it before the list opened (HWND_TOP: none)
};

ctl::StateTable<ComboState> g_combos;
std::atomic<PFNWP> g_entry_proc{nullptr};  // the entry field class's procedure, under our subclass

ULONG kind_of(HWND hwnd) { return wm::style(hwnd) & (CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST); }
bool drops(HWND hwnd) { return kind_of(hwnd) != CBS_SIMPLE; }

LONG button_cx() {
  LONG v = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  return v > 0 ? v : 16;
}

// The height of the open drop-down: the field and whole rows of the list,
// as many as the template's height holds, a part of a row counting as a
// whole one, and no more than there are items or than fit above the
// parent's lower edge (top: the combo box's top in its parent).
LONG open_cy(ComboState* s, LONG top) {
  LONG item = ctl::list_item_height(s->m_list);
  LONG room = s->m_full_cy - s->m_field_cy - ctl::list_height_for_rows(s->m_list, 0);
  if (item <= 0 || room <= 0) return s->m_full_cy;
  LONG rows = (room + item - 1) / item;
  LONG count = LONGFROMMR(WinSendMsg(s->m_list, LM_QUERYITEMCOUNT, 0, 0));
  rows = std::clamp<LONG>(rows, 1, std::max<LONG>(count, 1));
  // The parent's border stays visible below the list.
  while (rows > 1 && s->m_field_cy + ctl::list_height_for_rows(s->m_list, rows) > top - kParentBorder) --rows;
  return s->m_field_cy + ctl::list_height_for_rows(s->m_list, rows);
}

// Places the field, the list and the window itself for the open or closed state.
void layout(HWND hwnd, ComboState* s) {
  SWP pos;
  WinQueryWindowPos(hwnd, &pos);
  LONG top = pos.y + pos.cy;
  bool open = s->m_open || !drops(hwnd);
  LONG cy = !open ? s->m_field_cy : drops(hwnd) ? open_cy(s, top) : s->m_full_cy;
  // The open list lies over the controls below it; closed, the combo box
  // goes back to its place in the z-order, which is the dialog's tab order.
  ULONG zorder = 0;
  HWND behind = 0;
  if (drops(hwnd) && s->m_open && !s->m_behind) {
    HWND prev = WinQueryWindow(hwnd, QW_PREV);
    s->m_behind = prev ? prev : HWND_TOP;
    behind = HWND_TOP;
    zorder = SWP_ZORDER;
  } else if (drops(hwnd) && !s->m_open && s->m_behind) {
    behind = s->m_behind == HWND_TOP || WinIsWindow(0, s->m_behind) ? s->m_behind : HWND_TOP;
    s->m_behind = 0;
    zorder = SWP_ZORDER;
  }
  s->m_resizing = true;
  WinSetWindowPos(hwnd, behind, pos.x, top - cy, pos.cx, cy, SWP_MOVE | SWP_SIZE | zorder);
  s->m_resizing = false;
  LONG button = drops(hwnd) ? button_cx() : 0;
  WinSetWindowPos(s->m_edit, 0, 0, cy - s->m_field_cy, pos.cx - button, s->m_field_cy,
                  SWP_MOVE | SWP_SIZE);
  if (open)
    WinSetWindowPos(s->m_list, 0, drops(hwnd) ? 0 : 0, 0, pos.cx, cy - s->m_field_cy,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW);
  else
    WinShowWindow(s->m_list, FALSE);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Opens or closes the list. Closing while the focus leaves the combo box
// (keep_focus false) leaves the focus alone.
void show_list(HWND hwnd, ComboState* s, bool open, bool keep_focus = true) {
  if (!drops(hwnd) || s->m_open == open) return;
  s->m_open = open;
  bool list_had_focus = keep_focus && WinQueryFocus(HWND_DESKTOP) == s->m_list;
  layout(hwnd, s);
  if (open) {
    LONG sel = LONGFROMMR(WinSendMsg(s->m_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (static_cast<SHORT>(sel) >= 0) WinSendMsg(s->m_list, LM_SETTOPINDEX, MPFROMSHORT(sel), 0);
    ctl::notify(hwnd, CBN_SHOWLIST, MPFROMHWND(hwnd));
  } else if (list_had_focus) {
    WinSetFocus(HWND_DESKTOP, s->m_edit);
  }
}

// The list's selection changed: tell the owner, then show the item's text.
void list_selected(HWND hwnd, ComboState* s) {
  ctl::notify(hwnd, CBN_LBSELECT, MPFROMHWND(hwnd));
  SHORT sel = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(s->m_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
  char text[512] = "";
  if (sel >= 0)
    WinSendMsg(s->m_list, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof text), MPFROMP(text));
  WinSetWindowText(s->m_edit, text);
  if (s->m_open && (WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000)) show_list(hwnd, s, false);
}

// Moves the selection by the arrow keys while the list is closed.
void step_selection(ComboState* s, int delta) {
  LONG count = LONGFROMMR(WinSendMsg(s->m_list, LM_QUERYITEMCOUNT, 0, 0));
  if (count <= 0) return;
  SHORT sel = static_cast<SHORT>(
      SHORT1FROMMR(WinSendMsg(s->m_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
  LONG to = sel < 0 ? 0 : std::clamp<LONG>(sel + delta, 0, count - 1);
  if (to != sel) WinSendMsg(s->m_list, LM_SELECTITEM, MPFROMSHORT(to), MPFROMSHORT(TRUE));
}

// Keys the field and the list did not use.
MRESULT key(HWND hwnd, ComboState* s, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  USHORT vk = SHORT2FROMMP(mp2);
  if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && drops(hwnd)) {
    // Alt+Down opens and closes the list, Alt+Up closes it. Alt+F4 is not
    // the combo box's: it goes on to the frame, which closes the window.
    if (vk == VK_DOWN && (flags & KC_ALT)) {
      show_list(hwnd, s, !s->m_open);
      if (s->m_open) WinSetFocus(HWND_DESKTOP, s->m_list);
      return MRFROMLONG(TRUE);
    }
    if (vk == VK_UP && (flags & KC_ALT) && s->m_open) {
      show_list(hwnd, s, false);
      return MRFROMLONG(TRUE);
    }
    if (s->m_open && (vk == VK_ESC || vk == VK_NEWLINE || vk == VK_ENTER)) {
      show_list(hwnd, s, false);
      return MRFROMLONG(TRUE);
    }
    if (!s->m_open && (vk == VK_UP || vk == VK_DOWN) && !(flags & KC_ALT)) {
      step_selection(s, vk == VK_UP ? -1 : 1);
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT child_notification(HWND hwnd, ComboState* s, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
  if (id == kListId) {
    if (code == LN_SELECT) list_selected(hwnd, s);
    else if (code == LN_ENTER) {
      ctl::notify(hwnd, CBN_ENTER, MPFROMHWND(hwnd));
      // Enter itself arrives next as a key and closes the list there.
      bool enter_down = (WinGetKeyState(HWND_DESKTOP, VK_NEWLINE) & 0x8000) ||
                        (WinGetKeyState(HWND_DESKTOP, VK_ENTER) & 0x8000);
      if (!enter_down) show_list(hwnd, s, false);
    } else if (code == LN_SCROLL) {
      ctl::notify(hwnd, CBN_LBSCROLL, MPFROMHWND(hwnd));
    } else if (code == LN_KILLFOCUS && s->m_open && WinQueryFocus(HWND_DESKTOP) != s->m_edit) {
      // The focus left the combo box: the list closes.
      show_list(hwnd, s, false, false);
    }
  } else if (id == kEditId) {
    if (code == EN_CHANGE) ctl::notify(hwnd, CBN_EFCHANGE, MPFROMHWND(hwnd));
    else if (code == EN_SCROLL) ctl::notify(hwnd, CBN_EFSCROLL, MPFROMHWND(hwnd));
    else if (code == EN_KILLFOCUS && s->m_open &&
             WinQueryFocus(HWND_DESKTOP) != s->m_list)
      show_list(hwnd, s, false, false);
  }
  (void)mp2;
  return 0;
}

void paint(HWND hwnd, ComboState* s) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
  if (s && drops(hwnd)) {
    LONG b = button_cx();
    RECTL button{r.xRight - b, r.yTop - s->m_field_cy, r.xRight, r.yTop};
    WinFillRect(hps, &button, SYSCLR_BUTTONMIDDLE);
    ctl::draw_bevel(hps, button, !s->m_open, 2);
    LONG cx = (button.xLeft + button.xRight) / 2, cy = (button.yBottom + button.yTop) / 2;
    for (LONG i = 0; i < 4; ++i)
      ctl::draw_line(hps, cx - 3 + i, cy + 1 - i, cx + 3 - i, cy + 1 - i, SYSCLR_WINDOWTEXT);
  }
  WinEndPaint(hps);
}

void show_list(HWND hwnd, ComboState* s, bool open, bool keep_focus);

// The field of a drop-down list cannot be typed into: a click on it opens
// and closes the list, as the button does.
MRESULT EXPENTRY field_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    HWND combo = WinQueryWindow(hwnd, QW_PARENT);
    ComboState* s = g_combos.get(combo);
    if (s && kind_of(combo) == CBS_DROPDOWNLIST && ctl::enabled(hwnd)) {
      WinSetFocus(HWND_DESKTOP, hwnd);
      show_list(combo, s, !s->m_open, true);
      return MRFROMLONG(TRUE);
    }
  }
  PFNWP proc = g_entry_proc.load();
  return proc ? proc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT create(HWND hwnd, ComboState* s, const CREATESTRUCT* cs) {
  ULONG kind = kind_of(hwnd);
  s->m_full_cy = cs ? cs->cy : 0;
  s->m_field_cy = std::min<LONG>(ctl::line_height(hwnd) + 8, std::max<LONG>(s->m_full_cy, 1));
  ULONG edit_style = WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL |
                     (kind == CBS_DROPDOWNLIST ? ES_READONLY : 0);
  s->m_edit = WinCreateWindow(hwnd, WC_ENTRYFIELD, wm::text(hwnd).c_str(), edit_style, 0, 0, 0, 0,
                              hwnd, HWND_TOP, kEditId, nullptr, nullptr);
  s->m_list = WinCreateWindow(hwnd, WC_LISTBOX, "", kind == CBS_SIMPLE ? WS_VISIBLE : 0, 0, 0, 0, 0,
                              hwnd, HWND_TOP, kListId, nullptr, nullptr);
  if (!s->m_edit || !s->m_list) return MRFROMLONG(TRUE);  // creation fails
  WinSendMsg(s->m_edit, EM_SETTEXTLIMIT, MPFROMSHORT(512), 0);
  PFNWP old = WinSubclassWindow(s->m_edit, field_proc);
  PFNWP none = nullptr;
  g_entry_proc.compare_exchange_strong(none, old);
  layout(hwnd, s);
  return 0;
}

MRESULT EXPENTRY combo_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboState* s = g_combos.get(hwnd);
  switch (msg) {
    case WM_CREATE:
      return create(hwnd, g_combos.create(hwnd), static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
    case WM_DESTROY: g_combos.drop(hwnd); return 0;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT: paint(hwnd, s); return 0;
    case WM_SIZE: {
      // A size other than the two this combo box gives itself is a new full size.
      LONG cy = static_cast<SHORT>(SHORT2FROMMP(mp2));
      if (!s->m_resizing && s->m_edit && cy != s->m_field_cy && cy != s->m_full_cy) {
        s->m_full_cy = cy;
        layout(hwnd, s);
      }
      return 0;
    }
    case WM_SETFOCUS:
      // The field takes the focus given to the combo box itself.
      if (SHORT1FROMMP(mp2) && s->m_edit) WinSetFocus(HWND_DESKTOP, s->m_edit);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (!ctl::enabled(hwnd) || !drops(hwnd)) return MRFROMLONG(TRUE);
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
      if (y >= r.yTop - s->m_field_cy && x >= r.xRight - button_cx()) {
        WinSetFocus(HWND_DESKTOP, s->m_edit);
        show_list(hwnd, s, !s->m_open);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR: return key(hwnd, s, mp1, mp2);
    case WM_CONTROL: return child_notification(hwnd, s, mp1, mp2);
    case WM_QUERYDLGCODE: return 0;
    case WM_ENABLE:
      WinEnableWindow(s->m_edit, SHORT1FROMMP(mp1));
      WinEnableWindow(s->m_list, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case CBM_SHOWLIST: show_list(hwnd, s, SHORT1FROMMP(mp1) != 0); return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING: return MRFROMLONG(s->m_open || !drops(hwnd));
    case CBM_HILITE: return WinSendMsg(s->m_edit, EM_SETSEL, MPFROM2SHORT(0, 512), 0);
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: return WinSendMsg(s->m_edit, msg, mp1, mp2);
  }
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) {
    MRESULT r = WinSendMsg(s->m_list, msg, mp1, mp2);
    if (msg == LM_DELETEALL) WinSetWindowText(s->m_edit, "");
    return r;
  }
  if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) return WinSendMsg(s->m_edit, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_combobox() {
  wm::register_system_class(WC_COMBOBOX, combo_proc, CS_SIZEREDRAW, 8);
}
const bool g_registered = (wm::add_init_hook(register_combobox), true);

}  // namespace
}  // namespace os2
