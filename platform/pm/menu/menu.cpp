// The menu control (WC_MENU): pull-down menus and the title-bar buttons of
// a frame (MS_TITLEBUTTON: the system menu, the minimise and maximise
// buttons). Items are changed with the MM_* messages. A pull-down runs in
// menu mode: it takes the pointer and the keyboard until an item is chosen
// or the menu is left; the window that owns the menu tree gets WM_INITMENU
// when it opens, WM_MENUSELECT for every highlighted item (second word FALSE)
// and for the chosen one (TRUE; an answer of TRUE lets the command go),
// WM_MENUEND when it closes, and then the posted WM_SYSCOMMAND (MIS_SYSCOMMAND
// items), WM_HELP (MIS_HELP) or WM_COMMAND.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/menu/sysmenu.h"

namespace os2 {
namespace {

struct Item {
  MENUITEM m_item{};
  std::string m_text;
};

// State of one menu window, title-button bar or pull-down alike. The two LONG indexes count into
// m_items, and -1 means none; code that removes items must keep them in range.
struct MenuState {
  std::vector<Item> m_items;
  LONG m_hilite = -1;
  bool m_tracking = false;  // a pull-down in menu mode
  bool m_by_pointer = false;
  // Read before the pull-down takes the focus and given back when menu mode ends. It is set to 0
  // when another window has already taken the focus, so that nothing is pulled back.
  HWND m_saved_focus = 0;
  LONG m_pressed = -1;      // title-button item held down
};

// Keyed by window handle: filled in WM_CREATE, dropped in WM_DESTROY. A lookup can yield null,
// which the helpers below treat as an empty or closed menu.
ctl::StateTable<MenuState> g_menus;

bool title_button(HWND hwnd) { return (wm::style(hwnd) & MS_TITLEBUTTON) != 0; }

// Decides both what can be highlighted by pointer or arrow keys and what can be chosen.
bool selectable(const Item& it) {
  return !(it.m_item.afStyle & (MIS_SEPARATOR | MIS_STATIC)) &&
         !(it.m_item.afAttribute & MIA_DISABLED);
}

// The window that receives the notifications of a menu tree: the first
// owner that is not itself a menu.
HWND notify_target(HWND menu) {
  HWND w = WinQueryWindow(menu, QW_OWNER);
  // The bound of 16 steps ends the walk even if the owners form a loop.
  for (int guard = 0; w && wm::is_class(w, WC_MENU) && guard < 16; ++guard) w = WinQueryWindow(w, QW_OWNER);
  return w;
}

// Finds the item with the id in the menu or, with include, in its submenus.
bool locate(HWND menu, USHORT id, bool include, HWND* where, LONG* index) {
  MenuState* s = g_menus.get(menu);
  if (!s) return false;
  // The menu's own items are searched before any submenu, so an id used at both levels resolves to
  // the outer one. With include, SC_CLOSE looked up from the system menu button gives the
  // pull-down and index 7. The two outputs are written only on success.
  for (size_t i = 0; i < s->m_items.size(); ++i)
    if (s->m_items[i].m_item.id == id) {
      *where = menu;
      *index = static_cast<LONG>(i);
      return true;
    }
  if (!include) return false;
  for (const Item& it : s->m_items)
    if (it.m_item.hwndSubMenu && locate(it.m_item.hwndSubMenu, id, true, where, index)) return true;
  return false;
}

// Gives null for an index out of range, including the -1 of "no highlight", so callers can pass
// m_hilite straight in. The pointer goes into the vector and is dead after an insert or erase.
Item* item_at(HWND menu, LONG index) {
  MenuState* s = g_menus.get(menu);
  if (!s || index < 0 || index >= static_cast<LONG>(s->m_items.size())) return nullptr;
  return &s->m_items[static_cast<size_t>(index)];
}

// Sizing, hit testing and painting all take their row heights from here; a height changed in only
// one of them would make clicks land on the wrong item.
LONG row_height(HWND hwnd, const Item& it) {
  if (it.m_item.afStyle & MIS_SEPARATOR) return 6;
  return ctl::line_height(hwnd) + 6;
}

// Width and height a pull-down needs for its items.
SIZEL pulldown_size(HWND hwnd, const MenuState& s) {
  // The height starts at 4 for the 2 pels kept free above and below the rows. Labels and
  // accelerators (the part after the tab) are measured as two columns: a widest label of 60 and
  // accelerator of 40 give 60 + 40 + 24 + 28 = 152, and without accelerators 60 + 28 = 88.
  LONG text = 0, accel = 0, height = 4;
  for (const Item& it : s.m_items) {
    height += row_height(hwnd, it);
    std::string t = ctl::strip_mnemonic(it.m_text);
    size_t tab = t.find('\t');
    std::string left = t.substr(0, tab), right = tab == std::string::npos ? "" : t.substr(tab + 1);
    text = std::max(text, ctl::text_width(hwnd, left.c_str(), static_cast<LONG>(left.size())));
    accel = std::max(accel, ctl::text_width(hwnd, right.c_str(), static_cast<LONG>(right.size())));
  }
  return SIZEL{text + (accel ? accel + 24 : 0) + 28, height};
}

// Returns the item index under a point in window coordinates, or -1 outside the window or between
// items. Disabled items and separators are returned too; callers test selectable() themselves.
LONG item_from_point(HWND hwnd, const MenuState& s, LONG x, LONG y) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (x < 0 || x >= r.xRight || y < 0 || y >= r.yTop) return -1;
  if (title_button(hwnd)) {
    LONG n = static_cast<LONG>(s.m_items.size());
    if (n == 0) return -1;
    // Buttons share the width equally and the last one takes the remainder: with width 41 and 2
    // items, x = 40 gives 40 / 20 = 2, cut to 1. The inner max avoids dividing by zero when there
    // are more items than pels.
    return std::min<LONG>(x / std::max<LONG>(r.xRight / n, 1), n - 1);
  }
  // The y axis points up, so rows are walked from the top edge downwards. In a window 100 high
  // whose first row is 20 high, that row covers y 78 to 97.
  LONG top = r.yTop - 2;
  for (size_t i = 0; i < s.m_items.size(); ++i) {
    LONG h = row_height(hwnd, s.m_items[i]);
    if (y < top && y >= top - h) return static_cast<LONG>(i);
    top -= h;
  }
  return -1;
}

// An unchanged index returns early, so pointer moves inside one row cause neither repainting nor
// repeated WM_MENUSELECT messages. Index -1 clears the highlight without a message.
void set_hilite(HWND hwnd, MenuState* s, LONG index) {
  if (s->m_hilite == index) return;
  s->m_hilite = index;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (index >= 0 && s->m_tracking)
    if (HWND target = notify_target(hwnd))
      WinSendMsg(target, WM_MENUSELECT,
                 MPFROM2SHORT(s->m_items[static_cast<size_t>(index)].m_item.id, FALSE),
                 MPFROMHWND(hwnd));
}

// Walks from the given index in steps of +1 or -1, wrapping at both ends, and gives -1 if no item
// qualifies. The start itself is tried last. In the system menu, 5 going down skips the separator
// at 6 and gives 7.
LONG next_selectable(const MenuState& s, LONG from, int step) {
  LONG n = static_cast<LONG>(s.m_items.size());
  for (LONG k = 1; k <= n; ++k) {
    // The second modulo makes negative positions wrap: from 0 with step -1 and 8 items, -1 % 8 is
    // -1, and (-1 + 8) % 8 is 7.
    LONG i = ((from + step * k) % n + n) % n;
    if (selectable(s.m_items[static_cast<size_t>(i)])) return i;
  }
  return -1;
}

void end_menu_mode(HWND hwnd, MenuState* s) {
  if (!s->m_tracking) return;
  // Cleared before anything else, because giving up the focus brings WM_SETFOCUS back to this
  // window, and its handler would end menu mode a second time if the flag were still set.
  s->m_tracking = false;
  s->m_hilite = -1;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, 0);
  WinShowWindow(hwnd, FALSE);
  if (s->m_saved_focus && WinIsWindow(0, s->m_saved_focus))
    WinSetFocus(HWND_DESKTOP, s->m_saved_focus);
  if (HWND target = notify_target(hwnd))
    WinSendMsg(target, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROMHWND(hwnd));
  // The owner is repainted because a title button draws its bevel differently while its pull-down
  // is open.
  if (HWND owner = WinQueryWindow(hwnd, QW_OWNER)) WinInvalidateRect(owner, nullptr, FALSE);
}

// Asks the target, closes the menu, then posts the command. A separator or disabled item returns
// at once and leaves the menu open.
void choose(HWND hwnd, MenuState* s, LONG index) {
  const Item* it = item_at(hwnd, index);
  if (!it || !selectable(*it)) return;
  // Copied, since the target may change the menu while it handles WM_MENUSELECT and the pointer
  // into the item vector would no longer hold.
  MENUITEM chosen = it->m_item;
  HWND target = notify_target(hwnd);
  bool go = target && LONGFROMMR(WinSendMsg(target, WM_MENUSELECT, MPFROM2SHORT(chosen.id, TRUE),
                                             MPFROMHWND(hwnd)));
  bool by_pointer = s->m_by_pointer;
  end_menu_mode(hwnd, s);
  // A refusal, or the lack of a target, drops only the command; the menu has been closed by then.
  if (!go) return;
  ULONG msg = (chosen.afStyle & MIS_SYSCOMMAND) ? WM_SYSCOMMAND
              : (chosen.afStyle & MIS_HELP)    ? WM_HELP
                                               : WM_COMMAND;
  // Posted and not sent, so the command is handled after WM_MENUEND and outside this call.
  WinPostMsg(target, msg, MPFROMSHORT(chosen.id), MPFROM2SHORT(CMDSRC_MENU, by_pointer));
}

}  // namespace

// Opens a pull-down below (or, without room, above) the point given in its
// parent's coordinates and puts it into menu mode.
void menu_open_pulldown(HWND pulldown, LONG x, LONG top, USHORT parent_item, bool by_pointer) {
  MenuState* s = g_menus.get(pulldown);
  if (!s || s->m_tracking) return;
  // Sent before the size is computed, so that items the target adds, removes or renames now are
  // counted in it.
  if (HWND target = notify_target(pulldown))
    WinSendMsg(target, WM_INITMENU, MPFROMSHORT(parent_item), MPFROMHWND(pulldown));
  SIZEL size = pulldown_size(pulldown, *s);
  // The pull-down hangs from top. When it is taller than the space below, it is moved up to stay
  // at y 0: top 100 and height 150 would give -50, so it covers 0 to 150.
  LONG y = top - size.cy;
  if (y < 0) y = 0;
  s->m_tracking = true;
  s->m_by_pointer = by_pointer;
  // Opened from the keyboard, the first selectable item is highlighted at once so that Enter has
  // something to act on; opened by pointer, nothing is highlighted until the pointer reaches an
  // item.
  s->m_hilite = by_pointer ? -1 : next_selectable(*s, -1, 1);
  // Must come before the focus moves below, or the pull-down would save itself.
  s->m_saved_focus = WinQueryFocus(HWND_DESKTOP);
  WinSetWindowPos(pulldown, HWND_TOP, x, y, size.cx, size.cy,
                  SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
  WinSetFocus(HWND_DESKTOP, pulldown);
  WinSetCapture(HWND_DESKTOP, pulldown);
  // The first highlight was set directly and not through set_hilite, so its WM_MENUSELECT is sent
  // here, after the menu is shown.
  if (s->m_hilite >= 0)
    if (HWND target = notify_target(pulldown))
      WinSendMsg(target, WM_MENUSELECT,
                 MPFROM2SHORT(s->m_items[static_cast<size_t>(s->m_hilite)].m_item.id, FALSE),
                 MPFROMHWND(pulldown));
}

bool menu_is_open(HWND pulldown) {
  MenuState* s = g_menus.get(pulldown);
  return s && s->m_tracking;
}

namespace {

// Draws the rows in the same top-down order and with the same heights as item_from_point uses.
void paint_pulldown(HWND hwnd, HPS hps, const RECTL& r, const MenuState& s) {
  WinFillRect(hps, const_cast<RECTL*>(&r), SYSCLR_MENU);
  ctl::draw_bevel(hps, r, true, 1);
  LONG top = r.yTop - 2;
  for (size_t i = 0; i < s.m_items.size(); ++i) {
    const Item& it = s.m_items[i];
    LONG h = row_height(hwnd, it);
    RECTL row{r.xLeft + 2, top - h, r.xRight - 2, top};
    top -= h;
    if (it.m_item.afStyle & MIS_SEPARATOR) {
      // Two touching lines, dark above light, make the separator look engraved.
      LONG mid = (row.yBottom + row.yTop) / 2;
      ctl::draw_line(hps, row.xLeft + 2, mid, row.xRight - 3, mid, SYSCLR_BUTTONDARK);
      ctl::draw_line(hps, row.xLeft + 2, mid - 1, row.xRight - 3, mid - 1, SYSCLR_BUTTONLIGHT);
      continue;
    }
    bool hilite = static_cast<LONG>(i) == s.m_hilite;
    bool disabled = it.m_item.afAttribute & MIA_DISABLED;
    LONG back = hilite ? SYSCLR_MENUHILITEBGND : SYSCLR_MENU;
    // Disabled wins over highlighted for the text colour. Both can be true at once, because
    // MM_SELECTITEM highlights an item without testing whether it is selectable.
    LONG fore = disabled ? SYSCLR_MENUDISABLEDTEXT : hilite ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT;
    WinFillRect(hps, &row, back);
    size_t tab = it.m_text.find('\t');
    std::string left = it.m_text.substr(0, tab);
    // The 14 pels on the left leave room for the check mark. Label and accelerator share this
    // rectangle, one aligned left and the other right.
    RECTL label{row.xLeft + 14, row.yBottom, row.xRight - 6, row.yTop};
    WinDrawText(hps, static_cast<LONG>(left.size()), left.c_str(), &label, fore, back,
                DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (tab != std::string::npos) {
      std::string right = it.m_text.substr(tab + 1);
      WinDrawText(hps, static_cast<LONG>(right.size()), right.c_str(), &label, fore, back,
                  DT_RIGHT | DT_VCENTER);
    }
    if (it.m_item.afAttribute & MIA_CHECKED) {
      // A square of 5 by 5 pels, centred on the row's height.
      RECTL mark{row.xLeft + 4, (row.yBottom + row.yTop) / 2 - 2, row.xLeft + 9,
                 (row.yBottom + row.yTop) / 2 + 3};
      WinFillRect(hps, &mark, fore);
    }
  }
}

// Draws a glyph in proportion to its box: in one 20 pels wide the minimise square is inset by 8 on
// each side and is 4 wide, and the maximise outline is inset by 5. Other ids draw nothing.
void paint_glyph(HPS hps, const RECTL& box, USHORT id) {
  LONG w = box.xRight - box.xLeft, h = box.yTop - box.yBottom;
  if (id == SC_MINIMIZE) {
    RECTL g{box.xLeft + w * 2 / 5, box.yBottom + h * 2 / 5, box.xRight - w * 2 / 5, box.yTop - h * 2 / 5};
    WinFillRect(hps, &g, SYSCLR_WINDOWTEXT);
  } else if (id == SC_MAXIMIZE || id == SC_RESTORE) {
    RECTL g{box.xLeft + w / 4, box.yBottom + h / 4, box.xRight - w / 4, box.yTop - h / 4};
    ctl::draw_outline(hps, g, SYSCLR_WINDOWTEXT);
    ctl::draw_line(hps, g.xLeft, g.yTop - 2, g.xRight - 1, g.yTop - 2, SYSCLR_WINDOWTEXT);
  } else if (id == SC_SYSMENU) {
    RECTL bar{box.xLeft + w / 4, box.yBottom + h / 2 - 1, box.xRight - w / 4, box.yBottom + h / 2 + 2};
    WinFillRect(hps, &bar, SYSCLR_WINDOWTEXT);
  }
}

void paint_title_button(HWND hwnd, HPS hps, const RECTL& r, const MenuState& s) {
  WinFillRect(hps, const_cast<RECTL*>(&r), SYSCLR_BUTTONMIDDLE);
  LONG n = std::max<LONG>(static_cast<LONG>(s.m_items.size()), 1);
  HWND frame = WinQueryWindow(hwnd, QW_OWNER);
  for (LONG i = 0; i < static_cast<LONG>(s.m_items.size()); ++i) {
    const Item& it = s.m_items[static_cast<size_t>(i)];
    // Multiplying before dividing makes neighbouring boxes share an edge and the last one end at
    // the window's edge: width 41 with 2 items gives 0 to 20 and 20 to 41.
    RECTL box{r.xRight * i / n, r.yBottom, r.xRight * (i + 1) / n, r.yTop};
    bool open = it.m_item.hwndSubMenu && menu_is_open(it.m_item.hwndSubMenu);
    ctl::draw_bevel(hps, box, !(open || s.m_pressed == i), 1);
    HPOINTER icon = 0;
    // The frame is asked at every paint, so the button follows a changed icon once it is
    // repainted. An answer of 0 falls back to the bar glyph.
    if (it.m_item.id == SC_SYSMENU && frame) icon = static_cast<HPOINTER>(LONGFROMMR(WinSendMsg(frame, WM_QUERYICON, 0, 0)));
    if (icon) {
      RECTL inner{box.xLeft + 1, box.yBottom + 1, box.xRight - 1, box.yTop - 1};
      WinDrawPointer(hps, inner.xLeft + (inner.xRight - inner.xLeft - 16) / 2,
                     inner.yBottom + (inner.yTop - inner.yBottom - 16) / 2, icon, DP_MINI);
    } else {
      USHORT id = it.m_item.id;
      // Only the picture changes for a maximised or minimised frame; the item keeps its id, and
      // that is what a release posts.
      if (id == SC_MAXIMIZE && (wm::style(frame) & (WS_MAXIMIZED | WS_MINIMIZED))) id = SC_RESTORE;
      paint_glyph(hps, box, id);
    }
  }
}

void paint(HWND hwnd, const MenuState& s) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  ctl::use_window_font(hwnd, hps);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (title_button(hwnd)) paint_title_button(hwnd, hps, r, s);
  else paint_pulldown(hwnd, hps, r, s);
  WinEndPaint(hps);
}

// A press on a title button: the system menu opens its pull-down, the
// other buttons act when released over themselves.
MRESULT title_button_mouse(HWND hwnd, MenuState* s, ULONG msg, MPARAM mp1) {
  // The casts keep the sign. With the pointer captured, positions left of or below the window
  // arrive as negative values, and 0xFFFF must read as -1, not 65535.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  LONG index = item_from_point(hwnd, *s, x, y);
  HWND frame = WinQueryWindow(hwnd, QW_OWNER);
  switch (msg) {
    case WM_BUTTON1DOWN: {
      const Item* it = item_at(hwnd, index);
      if (!it) return MRFROMLONG(TRUE);
      if (it->m_item.hwndSubMenu) {
        HWND sub = it->m_item.hwndSubMenu;
        if (menu_is_open(sub)) {
          WinSendMsg(sub, MM_ENDMENUMODE, MPFROMSHORT(TRUE), 0);
        } else {
          // The lower left corner of the button window, in the coordinates of its parent. The
          // system pull-down is a child of that same frame, so the numbers fit without mapping.
          SWP pos;
          WinQueryWindowPos(hwnd, &pos);
          menu_open_pulldown(sub, pos.x, pos.y, it->m_item.id, true);
        }
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
      }
      // The press is only remembered here; the capture makes sure the release arrives even if the
      // pointer has left the button.
      s->m_pressed = index;
      WinSetCapture(HWND_DESKTOP, hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK: {
      const Item* it = item_at(hwnd, index);
      if (it && !it->m_item.hwndSubMenu) {
        // Two quick presses on a button are two presses.
        s->m_pressed = index;
        WinSetCapture(HWND_DESKTOP, hwnd);
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
      }
      // A double click on the system menu closes the frame. The pull-down that the first press may
      // have opened is ended first.
      if (it && it->m_item.id == SC_SYSMENU && frame) {
        if (it->m_item.hwndSubMenu) WinSendMsg(it->m_item.hwndSubMenu, MM_ENDMENUMODE, MPFROMSHORT(TRUE), 0);
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      }
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
      LONG pressed = s->m_pressed;
      // No button was held down here, so there is nothing to release, and a capture owned by
      // another window stays untouched.
      if (pressed < 0) return MRFROMLONG(TRUE);
      s->m_pressed = -1;
      WinSetCapture(HWND_DESKTOP, 0);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      const Item* it = item_at(hwnd, pressed);
      // Released elsewhere, the press is dropped. Disabled items are sorted out here and not on
      // the press, so such a button still goes down but posts nothing.
      if (it && index == pressed && frame && selectable(*it))
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(it->m_item.id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return MRFROMLONG(TRUE);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, 0);
}

MRESULT pulldown_mouse(HWND hwnd, MenuState* s, ULONG msg, MPARAM mp1) {
  // Outside menu mode the mouse has no effect on the pull-down.
  if (!s->m_tracking) return MRFROMLONG(TRUE);
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  LONG index = item_from_point(hwnd, *s, x, y);
  switch (msg) {
    case WM_MOUSEMOVE:
      // Over a separator, a disabled item or outside the menu the last highlight stays.
      if (index >= 0 && selectable(s->m_items[static_cast<size_t>(index)])) {
        s->m_by_pointer = true;
        set_hilite(hwnd, s, index);
      }
      return WinDefWindowProc(hwnd, msg, mp1, 0);
    case WM_BUTTON1DOWN:
      // A press outside the menu leaves it; one on its title button closes it there.
      if (index < 0) end_menu_mode(hwnd, s);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      // A release outside does nothing, so the menu stays open after the click on the title button
      // that opened it; pressing there, dragging to an item and releasing chooses that item.
      if (index >= 0) {
        s->m_by_pointer = true;
        choose(hwnd, s, index);
      }
      return MRFROMLONG(TRUE);
  }
  return MRFROMLONG(TRUE);
}

// In menu mode no key gets past this function: keys without a meaning are swallowed as well.
MRESULT pulldown_key(HWND hwnd, MenuState* s, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (!s->m_tracking) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (flags & KC_KEYUP) {
    // Alt pressed and released on its own leaves the menu; other key releases are ignored.
    if ((flags & KC_VIRTUALKEY) && vk == VK_ALT && (flags & KC_LONEKEY)) end_menu_mode(hwnd, s);
    return MRFROMLONG(TRUE);
  }
  s->m_by_pointer = false;
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
      // With no highlight, Up starts from 0 and so wraps to the last selectable item, while Down
      // starts from -1 and reaches the first.
      case VK_UP: set_hilite(hwnd, s, next_selectable(*s, s->m_hilite < 0 ? 0 : s->m_hilite, -1)); return MRFROMLONG(TRUE);
      case VK_DOWN: set_hilite(hwnd, s, next_selectable(*s, s->m_hilite, 1)); return MRFROMLONG(TRUE);
      case VK_HOME: set_hilite(hwnd, s, next_selectable(*s, -1, 1)); return MRFROMLONG(TRUE);
      case VK_END: set_hilite(hwnd, s, next_selectable(*s, 0, -1)); return MRFROMLONG(TRUE);
      case VK_NEWLINE:
      // Without a highlight choose gets -1, finds no item and does nothing.
      case VK_ENTER: choose(hwnd, s, s->m_hilite); return MRFROMLONG(TRUE);
      case VK_ESC: end_menu_mode(hwnd, s); return MRFROMLONG(TRUE);
      default: break;
    }
  }
  // The upper bound keeps the value in the range toupper accepts. The first selectable item with
  // the letter wins, and it is chosen, not just highlighted.
  if ((flags & KC_CHAR) && ch > 0x20 && ch < 0x100) {
    char want = static_cast<char>(std::toupper(ch));
    for (size_t i = 0; i < s->m_items.size(); ++i)
      if (selectable(s->m_items[i]) && ctl::mnemonic_of(s->m_items[i].m_text.c_str()) == want) {
        choose(hwnd, s, static_cast<LONG>(i));
        return MRFROMLONG(TRUE);
      }
  }
  return MRFROMLONG(TRUE);
}

MRESULT insert_item(HWND hwnd, MenuState* s, MPARAM mp1, MPARAM mp2) {
  const MENUITEM* mi = static_cast<const MENUITEM*>(PVOIDFROMMP(mp1));
  if (!mi) return MRFROMSHORT(MIT_ERROR);
  Item item;
  item.m_item = *mi;
  // The second parameter is read as a string only for text items; for other styles it may hold
  // something else.
  if ((mi->afStyle & (MIS_TEXT | MIS_SEPARATOR | MIS_BITMAP)) == MIS_TEXT || (mi->afStyle & MIS_TEXT))
    if (const char* text = static_cast<const char*>(PVOIDFROMMP(mp2))) item.m_text = text;
  LONG n = static_cast<LONG>(s->m_items.size());
  // MIT_END, a negative position or one past the end appends: with 3 items, position 7 becomes 3.
  LONG pos = mi->iPosition == MIT_END || mi->iPosition < 0 || mi->iPosition > n ? n : mi->iPosition;
  item.m_item.iPosition = static_cast<SHORT>(pos);
  // Makes this menu the submenu's owner, which is the link notify_target follows to reach the
  // window that gets the notifications.
  if (item.m_item.hwndSubMenu) WinSetOwner(item.m_item.hwndSubMenu, hwnd);
  s->m_items.insert(s->m_items.begin() + pos, item);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMSHORT(pos);
}

// Answers with the number of items left in the menu that held the item, or with this menu's
// unchanged count when the id is not found.
MRESULT delete_item(HWND hwnd, ULONG msg, MPARAM mp1) {
  HWND where = 0;
  LONG index = -1;
  if (!locate(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &where, &index)) {
    MenuState* s = g_menus.get(hwnd);
    return MRFROMSHORT(s ? s->m_items.size() : 0);
  }
  MenuState* owner_state = g_menus.get(where);
  // Read before the erase, which destroys the entry holding it.
  HWND sub = owner_state->m_items[static_cast<size_t>(index)].m_item.hwndSubMenu;
  owner_state->m_items.erase(owner_state->m_items.begin() + index);
  if (owner_state->m_hilite >= static_cast<LONG>(owner_state->m_items.size())) owner_state->m_hilite = -1;
  WinInvalidateRect(where, nullptr, FALSE);
  // MM_REMOVEITEM leaves the submenu window alive for the caller; only MM_DELETEITEM destroys it.
  if (sub && msg == MM_DELETEITEM) WinDestroyWindow(sub);
  return MRFROMSHORT(owner_state->m_items.size());
}

// Handles queries and changes addressed by item id. The second word of mp1 normally says whether
// submenus are searched; the text messages search them regardless.
MRESULT item_message(HWND hwnd, MenuState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  USHORT id = SHORT1FROMMP(mp1);
  bool include = SHORT2FROMMP(mp1) != 0;
  HWND where = 0;
  LONG index = -1;
  switch (msg) {
    case MM_QUERYITEM: {
      PMENUITEM out = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
      if (!locate(hwnd, id, include, &where, &index) || !out) return MRFROMLONG(FALSE);
      *out = item_at(where, index)->m_item;
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEM: {
      const MENUITEM* in = static_cast<const MENUITEM*>(PVOIDFROMMP(mp2));
      // The id comes from the structure, not from mp1. The item keeps its stored position and its
      // text.
      if (!in || !locate(hwnd, in->id, include, &where, &index)) return MRFROMLONG(FALSE);
      Item* it = item_at(where, index);
      SHORT pos = it->m_item.iPosition;
      it->m_item = *in;
      it->m_item.iPosition = pos;
      WinInvalidateRect(where, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMCOUNT: return MRFROMSHORT(s->m_items.size());
    case MM_QUERYITEMTEXT: {
      SHORT max = static_cast<SHORT>(SHORT2FROMMP(mp1));
      char* out = static_cast<char*>(PVOIDFROMMP(mp2));
      if (!locate(hwnd, id, true, &where, &index) || !out || max <= 0) return 0;
      const std::string& t = item_at(where, index)->m_text;
      // The buffer size includes the terminator: "Restore" into 5 bytes gives "Rest" and the
      // answer 4. Longer text is cut without an error.
      size_t n = std::min<size_t>(t.size(), static_cast<size_t>(max - 1));
      std::memcpy(out, t.data(), n);
      out[n] = '\0';
      return MRFROMSHORT(n);
    }
    case MM_QUERYITEMTEXTLENGTH:
      if (!locate(hwnd, id, true, &where, &index)) return 0;
      return MRFROMSHORT(item_at(where, index)->m_text.size());
    case MM_SETITEMTEXT: {
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      if (!locate(hwnd, id, true, &where, &index)) return MRFROMLONG(FALSE);
      item_at(where, index)->m_text = text ? text : "";
      WinInvalidateRect(where, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case MM_ITEMPOSITIONFROMID:
      // A position only means something within this menu, so an item found in a submenu counts as
      // not found.
      if (!locate(hwnd, id, include, &where, &index) || where != hwnd) return MRFROMSHORT(MIT_NONE);
      return MRFROMSHORT(index);
    case MM_ITEMIDFROMPOSITION: {
      const Item* it = item_at(hwnd, static_cast<SHORT>(id));
      return it ? MRFROMSHORT(it->m_item.id) : MRFROMSHORT(MIT_ERROR);
    }
    case MM_QUERYITEMATTR:
      if (!locate(hwnd, id, include, &where, &index)) return 0;
      return MRFROMSHORT(item_at(where, index)->m_item.afAttribute & SHORT1FROMMP(mp2));
    case MM_SETITEMATTR: {
      if (!locate(hwnd, id, include, &where, &index)) return MRFROMLONG(FALSE);
      Item* it = item_at(where, index);
      USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
      // Only bits in the mask change: attributes 0110 with mask 0010 and data 0000 become 0100.
      it->m_item.afAttribute = static_cast<USHORT>((it->m_item.afAttribute & ~mask) | (data & mask));
      WinInvalidateRect(where, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case MM_ISITEMVALID:
      if (!locate(hwnd, id, include, &where, &index)) return MRFROMLONG(FALSE);
      return MRFROMLONG(selectable(*item_at(where, index)));
    case MM_SELECTITEM: {
      if (!locate(hwnd, id, include, &where, &index)) return MRFROMLONG(FALSE);
      MenuState* ws = g_menus.get(where);
      set_hilite(where, ws, index);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID: {
      const Item* it = item_at(hwnd, s->m_hilite);
      return it ? MRFROMSHORT(it->m_item.id) : MRFROMSHORT(MIT_NONE);
    }
  }
  return 0;
}

MRESULT EXPENTRY menu_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MenuState* s = g_menus.get(hwnd);
  switch (msg) {
    case WM_CREATE:
      g_menus.create(hwnd);
      // The state has to exist first, because build_system_menu sends MM_INSERTITEM back to this
      // window and it would otherwise go to the default procedure.
      if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU && title_button(hwnd)) build_system_menu(hwnd);
      return 0;
    case WM_DESTROY: g_menus.drop(hwnd); return 0;
  }
  // Messages that arrive before WM_CREATE or after WM_DESTROY find no state and get default
  // handling.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT: paint(hwnd, *s); return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE:
      return title_button(hwnd) ? title_button_mouse(hwnd, s, msg, mp1) : pulldown_mouse(hwnd, s, msg, mp1);
    case WM_CHAR:
      if (title_button(hwnd)) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      return pulldown_key(hwnd, s, mp1, mp2);
    case WM_SETFOCUS:
      // Losing the keyboard to another window leaves menu mode.
      if (!SHORT1FROMMP(mp2) && s->m_tracking) {
        HWND to = HWNDFROMMP(mp1);
        if (to != hwnd) {
          // The user has moved on to another window, so the old focus is forgotten and
          // end_menu_mode does not take the focus away again.
          s->m_saved_focus = 0;
          end_menu_mode(hwnd, s);
        }
      }
      return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_MENU);
    case MM_INSERTITEM: return insert_item(hwnd, s, mp1, mp2);
    case MM_DELETEITEM:
    case MM_REMOVEITEM: return delete_item(hwnd, msg, mp1);
    case MM_STARTMENUMODE: {
      if (title_button(hwnd)) {
        // Opens the submenu of the first item that has one, in keyboard mode. On a pull-down this
        // message changes nothing.
        for (const Item& it : s->m_items)
          if (it.m_item.hwndSubMenu) {
            SWP pos;
            WinQueryWindowPos(hwnd, &pos);
            menu_open_pulldown(it.m_item.hwndSubMenu, pos.x, pos.y, it.m_item.id, false);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            break;
          }
      }
      return MRFROMLONG(TRUE);
    }
    case MM_ENDMENUMODE:
      // Ends this menu's own mode and passes the message down to open submenus, so sending it to
      // the title-button menu closes its pull-down too.
      if (s->m_tracking) end_menu_mode(hwnd, s);
      for (const Item& it : s->m_items)
        if (it.m_item.hwndSubMenu && menu_is_open(it.m_item.hwndSubMenu))
          WinSendMsg(it.m_item.hwndSubMenu, MM_ENDMENUMODE, mp1, mp2);
      return MRFROMLONG(TRUE);
  }
  if (msg >= MM_QUERYITEM && msg <= MM_QUERYITEMRECT) return item_message(hwnd, s, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_menu() { wm::register_system_class(WC_MENU, menu_proc, CS_SIZEREDRAW | CS_SAVEBITS, 8); }
// Exists for its initialiser, which queues the class registration during static initialisation;
// the comma expression supplies the value.
const bool g_registered = (wm::add_init_hook(register_menu), true);

}  // namespace
}  // namespace os2
