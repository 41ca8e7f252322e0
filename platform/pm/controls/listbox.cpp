// The list box (WC_LISTBOX): single selection, multiple selection
// (LS_MULTIPLESEL: every click toggles) and extended selection
// (LS_EXTENDEDSEL: a click selects one item, Ctrl+click toggles, Shift+click
// and Shift+arrows select the range from the anchor). A vertical scroll bar
// always, a horizontal one with LS_HORZSCROLL. It notifies LN_SELECT after
// every change of the selection, by the user or by program (LM_SELECTITEM,
// LM_DELETEALL of a selection), LN_ENTER on a double-click and on Enter,
// LN_SETFOCUS, LN_KILLFOCUS and LN_SCROLL. Unless LS_NOADJUSTPOS, the list
// box makes itself only as high as its whole rows need, keeping its top
// edge, so no item is ever shown cut.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "pm/controls/common.h"
#include "pm/controls/listbox_model.h"
#include "host/trace.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

// The horizontal bar takes the next id, kScrollId + 1, so both values have to stay clear of other
// ids.
constexpr ULONG kScrollId = 0x8001;  // not a dialog id programs use for their controls

// State of one list box window. The items, their selection, the cursor and the anchor live in
// m_model; the other fields describe the view. Code that changes m_top, m_hscroll, the item count
// or the item height must call update_bars afterwards, directly or through refresh or scroll_to,
// because that is where the scroll positions are brought back into range.
struct ListState {
  ListModel m_model;
  LONG m_top = 0;       // first item shown
  LONG m_hscroll = 0;   // pels scrolled to the left
  LONG m_item_height = 0;
  HWND m_vbar = 0, m_hbar = 0;
  // Set from a press on an item until the button is released, while the window holds the mouse
  // capture.
  bool m_dragging = false;
  // The modifiers as they were at the press. The whole drag uses them, so letting go of Ctrl
  // halfway does not change what the drag does.
  USHORT m_drag_flags = 0;
  // Kept apart from the real height, so that a new font or item height is fitted to the height
  // first asked for. Otherwise the window would shrink a little further at each change. It is 0
  // until the first WM_SIZE.
  LONG m_asked_cy = 0;       // the height it was given, before fitting whole rows
  bool m_fitting = false;    // inside its own size change
  LONG m_widest = 0;         // widest item text in pels, for the horizontal bar
  bool m_widest_stale = false;  // an item went away: measure all again when needed
};

// Entries are made in WM_CREATE and dropped in WM_DESTROY. Code that can run outside that span has
// to test the result of get for null.
ctl::StateTable<ListState> g_lists;

// LS_EXTENDEDSEL wins when both style bits are set. The model receives its mode once, in
// WM_CREATE, while the mouse code reads the style afresh.
ListMode mode_of(HWND hwnd) {
  ULONG style = wm::style(hwnd);
  if (style & LS_EXTENDEDSEL) return ListMode::extended;
  if (style & LS_MULTIPLESEL) return ListMode::multiple;
  return ListMode::single;
}

// Falls back to 16 pels when the system value is missing, so the item area and the bars still
// agree on a size.
LONG bar_size(bool vertical) {
  LONG v = WinQuerySysValue(HWND_DESKTOP, vertical ? SV_CXVSCROLL : SV_CYHSCROLL);
  return v > 0 ? v : 16;
}

// The item area inside the border and the scroll bars.
RECTL item_area(HWND hwnd, const ListState& s) {
  // The 2 pels on each side match the bevel drawn in paint. The height taken off here must equal
  // frame_cy, or fit_whole_rows would work out a height that does not hold whole rows.
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  RECTL a{r.xLeft + 2, r.yBottom + 2, r.xRight - 2, r.yTop - 2};
  if (s.m_vbar) a.xRight -= bar_size(true);
  if (s.m_hbar) a.yBottom += bar_size(false);
  return a;
}

// Counts whole rows only, and reports at least 1 even in a window too low for one, so paging and
// show_item always have a row to work with. An area 100 pels high with items of 16 gives 6.
LONG visible_count(HWND hwnd, const ListState& s) {
  RECTL a = item_area(hwnd, s);
  LONG n = (a.yTop - a.yBottom) / std::max<LONG>(s.m_item_height, 1);
  return std::max<LONG>(n, 1);
}

LONG item_width(HWND hwnd, const std::string& t) {
  return ctl::text_width(hwnd, t.c_str(), static_cast<LONG>(t.size()));
}

// Measured as items come, so filling a long list stays linear.
LONG widest_item(HWND hwnd, ListState* s) {
  // One removed or changed text may have been the widest, and the maximum alone cannot tell, so
  // all items are measured again. Insertions only ever raise the maximum and do not need this.
  if (s->m_widest_stale) {
    s->m_widest = 0;
    for (LONG i = 0; i < s->m_model.count(); ++i)
      s->m_widest = std::max(s->m_widest, item_width(hwnd, s->m_model.text(i)));
    s->m_widest_stale = false;
  }
  return s->m_widest + 4;
}

// Brings the scroll positions into range first and then tells the bars, so a bar never shows a
// position the list does not have. With 20 items and 6 visible, max_top is 14, and a top of 17
// becomes 14. It neither repaints nor notifies; callers do that.
void update_bars(HWND hwnd, ListState* s) {
  LONG visible = visible_count(hwnd, *s);
  LONG count = s->m_model.count();
  LONG max_top = std::max<LONG>(0, count - visible);
  s->m_top = std::clamp<LONG>(s->m_top, 0, max_top);
  if (s->m_vbar) {
    WinSendMsg(s->m_vbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->m_top), MPFROM2SHORT(0, max_top));
    WinSendMsg(s->m_vbar, SBM_SETTHUMBSIZE, MPFROM2SHORT(visible, count), 0);
  }
  if (s->m_hbar) {
    RECTL a = item_area(hwnd, *s);
    LONG width = a.xRight - a.xLeft;
    LONG max_scroll = std::max<LONG>(0, widest_item(hwnd, s) - width);
    s->m_hscroll = std::clamp<LONG>(s->m_hscroll, 0, max_scroll);
    WinSendMsg(s->m_hbar, SBM_SETSCROLLBAR, MPFROMSHORT(s->m_hscroll), MPFROM2SHORT(0, max_scroll));
    // With a widest item of 304 pels in an area of 200, max_scroll is 104 and the thumb stands for
    // 200 of 304. When everything fits, max_scroll is 0 and the thumb fills the bar.
    WinSendMsg(s->m_hbar, SBM_SETTHUMBSIZE, MPFROM2SHORT(width, width + max_scroll), 0);
  }
}

// Window coordinates start at the bottom left, so the horizontal bar lies at y 1 and the vertical
// bar starts above it when both exist. Ends with update_bars because a new size changes how many
// rows and pels are visible.
void place_bars(HWND hwnd, ListState* s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG vx = bar_size(true), hy = bar_size(false);
  if (s->m_vbar)
    WinSetWindowPos(s->m_vbar, 0, r.xRight - 1 - vx, s->m_hbar ? 1 + hy : 1, vx,
                    r.yTop - 2 - (s->m_hbar ? hy : 0), SWP_MOVE | SWP_SIZE);
  if (s->m_hbar)
    WinSetWindowPos(s->m_hbar, 0, 1, 1, r.xRight - 2 - (s->m_vbar ? vx : 0), hy,
                    SWP_MOVE | SWP_SIZE);
  update_bars(hwnd, s);
}

// Border and scroll bars around the item area, in pels of height.
LONG frame_cy(const ListState& s) { return 4 + (s.m_hbar ? bar_size(false) : 0); }

// Shrinks the window to the whole rows that its asked-for height holds.
void fit_whole_rows(HWND hwnd, ListState* s) {
  // With LS_NOADJUSTPOS the window keeps its given height, and paint may then show a cut row at
  // the bottom.
  if (wm::style(hwnd) & LS_NOADJUSTPOS) return;
  SWP pos;
  WinQueryWindowPos(hwnd, &pos);
  LONG item = std::max<LONG>(s->m_item_height, 1);
  // With items of 16 pels, no horizontal bar and an asked height of 110, (110 - 4) / 16 gives 6
  // rows and a height of 100. The min below keeps a window too low for one row at its asked height
  // instead of growing it.
  LONG rows = std::max<LONG>(1, (s->m_asked_cy - frame_cy(*s)) / item);
  LONG cy = std::min(s->m_asked_cy, rows * item + frame_cy(*s));
  if (cy == pos.cy) return;
  // The size change sends WM_SIZE back to this window. The flag stops that message from storing
  // the fitted height as the asked one and from fitting again.
  s->m_fitting = true;
  // y is the bottom edge, so it has to rise by what the height loses for the top edge to stay:
  // going from 110 to 100 adds 10 to y.
  WinSetWindowPos(hwnd, 0, pos.x, pos.y + pos.cy - cy, pos.cx, cy, SWP_MOVE | SWP_SIZE);
  s->m_fitting = false;
}

void refresh(HWND hwnd, ListState* s) {
  update_bars(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Callers may pass a top that is out of range, since update_bars clamps it. The comparison comes
// after the clamp, so scrolling up at the first item causes neither a repaint nor LN_SCROLL.
void scroll_to(HWND hwnd, ListState* s, LONG top) {
  LONG old = s->m_top;
  s->m_top = top;
  update_bars(hwnd, s);
  if (s->m_top != old) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    ctl::notify(hwnd, LN_SCROLL, 0);
  }
}

// Scrolls by the least that brings the item into view: upwards it becomes the first row, downwards
// the last. With top 0 and 6 visible rows, item 7 gives top 2, which shows items 2 to 7.
void show_item(HWND hwnd, ListState* s, LONG index) {
  if (index < 0) return;
  LONG visible = visible_count(hwnd, *s);
  if (index < s->m_top) scroll_to(hwnd, s, index);
  else if (index >= s->m_top + visible) scroll_to(hwnd, s, index - visible + 1);
}

// After a change of the selection: repaint and LN_SELECT.
void selection_changed(HWND hwnd, ListState*) {
  WinInvalidateRect(hwnd, nullptr, FALSE);
  ctl::notify(hwnd, LN_SELECT, MPFROMHWND(hwnd));
}

// The result is not checked against the item count; callers must test or clamp it. With the area's
// top at 100, items of 16 pels and y 70, (99 - 70) / 16 is 1, the second row shown.
LONG item_at(HWND hwnd, const ListState& s, LONG y) {
  RECTL a = item_area(hwnd, s);
  // Has to be handled apart, because integer division rounds towards zero and a point just above
  // the area would count as the first row. The answer is one item above the top, so a drag held
  // there scrolls up item by item.
  if (y >= a.yTop) return s.m_top - 1;
  LONG row = (a.yTop - 1 - y) / std::max<LONG>(s.m_item_height, 1);
  return s.m_top + row;
}

void paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  ListState* s = g_lists.get(hwnd);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_ENTRYFIELD);
  ctl::draw_bevel(hps, r, false, 2);
  if (s) {
    ctl::use_window_font(hwnd, hps);
    RECTL a = item_area(hwnd, *s);
    if (s->m_vbar && s->m_hbar) {
      // The corner where the two scroll bars meet belongs to neither.
      RECTL corner{a.xRight, r.yBottom + 1, r.xRight - 1, a.yBottom};
      WinFillRect(hps, &corner, SYSCLR_BUTTONMIDDLE);
    }
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    bool on = ctl::enabled(hwnd);
    LONG visible = visible_count(hwnd, *s);
    // Goes one row past the whole rows to fill a leftover strip at the bottom. That row is cut at
    // the area's lower edge, and the break ends the loop when no height is left for it.
    for (LONG i = s->m_top; i < s->m_model.count() && i < s->m_top + visible + 1; ++i) {
      LONG top = a.yTop - (i - s->m_top) * s->m_item_height;
      RECTL row{a.xLeft, std::max(top - s->m_item_height, a.yBottom), a.xRight, top};
      if (row.yTop <= row.yBottom) break;
      bool selected = s->m_model.selected(i);
      LONG fore = !on ? SYSCLR_MENUDISABLEDTEXT : selected ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
      LONG back = selected ? SYSCLR_HILITEBACKGROUND : SYSCLR_ENTRYFIELD;
      WinFillRect(hps, &row, back);
      const std::string& text = s->m_model.text(i);
      // Only the text moves with the horizontal scroll; the row's background and outline keep the
      // full width of the area.
      RECTL label{row.xLeft + 2 - s->m_hscroll, row.yBottom, row.xRight, row.yTop};
      WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label, fore, back,
                  DT_LEFT | DT_VCENTER);
      if (focused && i == s->m_model.cursor()) ctl::draw_outline(hps, row, SYSCLR_BUTTONDARK);
    }
  }
  WinEndPaint(hps);
}

// Shift and Ctrl as the mouse message reports them, or as the keyboard has them.
USHORT modifier_flags(MPARAM mp2) {
  USHORT flags = SHORT2FROMMP(mp2) & (KC_SHIFT | KC_CTRL);
  if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) flags |= KC_SHIFT;
  if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) flags |= KC_CTRL;
  return flags;
}

// A press selects and starts the drag, moves extend it and the release ends it. The model decides
// what becomes selected; this code turns points into items and reports real changes.
MRESULT mouse(HWND hwnd, ListState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Signed, because with the mouse captured the pointer can be below the window, where y is
  // negative.
  LONG y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  LONG index = item_at(hwnd, *s, y);
  switch (msg) {
    case WM_BUTTON1DOWN: {
      if (!ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      s->m_drag_flags = modifier_flags(mp2);
      if (index >= 0 && index < s->m_model.count()) {
        bool shift = s->m_drag_flags & KC_SHIFT, ctrl = s->m_drag_flags & KC_CTRL;
        // A click that leaves the selection as it was sends no LN_SELECT, but the cursor may have
        // moved, so its outline still needs a repaint.
        if (s->m_model.click(index, shift, ctrl)) selection_changed(hwnd, s);
        else WinInvalidateRect(hwnd, nullptr, FALSE);
        s->m_dragging = true;
        WinSetCapture(HWND_DESKTOP, hwnd);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (s->m_dragging && mode_of(hwnd) != ListMode::multiple) {
        LONG last = s->m_model.count() - 1;
        // Outside the list the nearest item counts. A pointer below the area gives an index past
        // the last visible row, so show_item scrolls down to follow it.
        LONG to = std::clamp<LONG>(index, 0, last);
        show_item(hwnd, s, to);
        // Moves within the item that already has the cursor are ignored, which saves comparing the
        // whole selection for every small movement.
        if (to != s->m_model.cursor() && s->m_model.drag_to(to, s->m_drag_flags & KC_CTRL))
          selection_changed(hwnd, s);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      // The capture is released only if a press here took it, so a stray button-up does not take
      // it from another window.
      if (s->m_dragging) {
        s->m_dragging = false;
        WinSetCapture(HWND_DESKTOP, 0);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      if (!ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      // The selection is left alone here, since the first press of the double-click has already
      // been handled as a click.
      if (index >= 0 && index < s->m_model.count()) ctl::notify(hwnd, LN_ENTER, MPFROMHWND(hwnd));
      return MRFROMLONG(TRUE);
  }
  return 0;
}

// The first item after the cursor whose text starts with the character.
LONG find_by_letter(const ListState& s, char c) {
  // Starts behind the cursor and wraps, trying the cursor's own item last, so typing the same
  // letter again steps through its matches. With 5 items and the cursor on 4, the order is 0, 1,
  // 2, 3, 4. An empty list skips the loop and never divides by zero.
  LONG n = s.m_model.count();
  for (LONG k = 1; k <= n; ++k) {
    LONG i = (s.m_model.cursor() + k + n) % n;
    const std::string& t = s.m_model.text(i);
    if (!t.empty() && std::toupper(static_cast<unsigned char>(t[0])) ==
                          std::toupper(static_cast<unsigned char>(c)))
      return i;
  }
  return -1;
}

// Navigation keys and letters are first turned into a target item, and one shared ending then
// moves the cursor, scrolls and notifies. Keys that do something else return from inside the
// switch.
MRESULT key(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (flags & KC_KEYUP) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  bool shift = flags & KC_SHIFT, ctrl = flags & KC_CTRL;
  LONG count = s->m_model.count();
  LONG cursor = s->m_model.cursor();
  LONG page = visible_count(hwnd, *s);
  LONG to = -2;
  if (flags & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_UP: to = cursor - 1; break;
      case VK_DOWN: to = cursor + 1; break;
      case VK_PAGEUP: to = cursor - page + 1; break;
      // A page moves one row less than is visible, so one row of the old page stays in sight: with
      // 6 rows, from item 2 to item 7. The clamp below stops it at the last item.
      case VK_PAGEDOWN: to = cursor + page - 1; break;
      case VK_HOME: to = 0; break;
      case VK_END: to = count - 1; break;
      case VK_LEFT:
      case VK_RIGHT:
        if (!s->m_hbar) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
        s->m_hscroll += vk == VK_LEFT ? -8 : 8;
        refresh(hwnd, s);
        return MRFROMLONG(TRUE);
      case VK_SPACE:
        if (count && s->m_model.space(ctrl)) selection_changed(hwnd, s);
        return MRFROMLONG(TRUE);
      case VK_NEWLINE:
      case VK_ENTER:
        // The owner sees the key too, so the dialog's default button still acts.
        ctl::notify(hwnd, LN_ENTER, MPFROMHWND(hwnd));
        return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
      default: break;
    }
  }
  // Space is left out because VK_SPACE selects, and Alt and Ctrl combinations are left for the
  // default handling.
  if (to == -2 && (flags & KC_CHAR) && !(flags & (KC_ALT | KC_CTRL)) && ch > 0x20 && ch < 0x100)
    to = find_by_letter(*s, static_cast<char>(ch));
  if (to == -2 || count == 0) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  if (to < 0 && to != -1) to = 0;
  // Here -1 means that no item starts with the letter, and the key is used up without moving. Up
  // on the first item also gives -1, but it carries KC_VIRTUALKEY and goes on to be clamped to 0.
  if (to == -1 && (flags & KC_CHAR) && !(flags & KC_VIRTUALKEY)) return MRFROMLONG(TRUE);
  to = std::clamp<LONG>(to, 0, count - 1);
  // In multiple mode, and with Ctrl alone in extended mode, only the cursor moves. The result is
  // then false, so the outline is redrawn without LN_SELECT.
  bool changed = s->m_model.move_cursor(to, shift, ctrl);
  show_item(hwnd, s, to);
  if (changed) selection_changed(hwnd, s);
  else WinInvalidateRect(hwnd, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

// Handles messages from both bars. Positions may overshoot at either end, since update_bars clamps
// them, and LN_SCROLL is sent only if the clamped position differs from the old one.
MRESULT scroll(HWND hwnd, ListState* s, ULONG msg, MPARAM mp2) {
  USHORT cmd = SHORT2FROMMP(mp2);
  SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp2));
  if (msg == WM_VSCROLL) {
    LONG page = visible_count(hwnd, *s);
    switch (cmd) {
      case SB_LINEUP: scroll_to(hwnd, s, s->m_top - 1); break;
      case SB_LINEDOWN: scroll_to(hwnd, s, s->m_top + 1); break;
      case SB_PAGEUP: scroll_to(hwnd, s, s->m_top - page); break;
      case SB_PAGEDOWN: scroll_to(hwnd, s, s->m_top + page); break;
      case SB_SLIDERTRACK:
      case SB_SLIDERPOSITION: scroll_to(hwnd, s, pos); break;
      default: break;
    }
    return 0;
  }
  RECTL a = item_area(hwnd, *s);
  LONG page = a.xRight - a.xLeft;
  LONG old = s->m_hscroll;
  switch (cmd) {
    case SB_LINELEFT: s->m_hscroll -= 8; break;
    case SB_LINERIGHT: s->m_hscroll += 8; break;
    case SB_PAGELEFT: s->m_hscroll -= page; break;
    case SB_PAGERIGHT: s->m_hscroll += page; break;
    case SB_SLIDERTRACK:
    case SB_SLIDERPOSITION: s->m_hscroll = pos; break;
    default: break;
  }
  update_bars(hwnd, s);
  if (s->m_hscroll != old) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    ctl::notify(hwnd, LN_SCROLL, 0);
  }
  return 0;
}

MRESULT insert(HWND hwnd, ListState* s, MPARAM mp1, MPARAM mp2) {
  const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
  LONG index = s->m_model.insert(static_cast<SHORT>(SHORT1FROMMP(mp1)), text ? text : "");
  if (index < 0) return MRFROMSHORT(LIT_ERROR);
  // While the width is stale the new item need not be measured, because the next full measurement
  // includes it.
  if (s->m_hbar && !s->m_widest_stale) s->m_widest = std::max(s->m_widest, item_width(hwnd, s->m_model.text(index)));
  // An item put in above the first one shown pushes the rest down, so the top follows and the same
  // items stay in view: with top 5, an insertion at 2 makes it 6.
  if (index < s->m_top) ++s->m_top;
  refresh(hwnd, s);
  return MRFROMSHORT(index);
}

MRESULT list_message(HWND hwnd, ListState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Signed, so that the negative LIT_ codes keep their meaning. LM_SEARCHSTRING does not use this
  // value: it has its flags in this half and the start item in the other.
  SHORT index = static_cast<SHORT>(SHORT1FROMMP(mp1));
  switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(s->m_model.count());
    case LM_INSERTITEM: return insert(hwnd, s, mp1, mp2);
    case LM_DELETEITEM: {
      bool was_selected = false;
      if (!s->m_model.remove(index, &was_selected)) return MRFROMSHORT(s->m_model.count());
      s->m_widest_stale = true;
      // The reverse of the step in insert: the items in view stay in place when one above them
      // goes.
      if (index < s->m_top) --s->m_top;
      refresh(hwnd, s);
      return MRFROMSHORT(s->m_model.count());
    }
    case LM_DELETEALL:
      s->m_model.clear();
      s->m_widest = 0;
      s->m_widest_stale = false;
      s->m_top = 0;
      s->m_hscroll = 0;
      refresh(hwnd, s);
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
      bool select = SHORT1FROMMP(mp2) != 0;
      bool changed = false;
      if (!s->m_model.select(index, select, &changed)) return MRFROMLONG(FALSE);
      if (select) show_item(hwnd, s, index);
      if (changed) selection_changed(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION: return MRFROMSHORT(s->m_model.next_selected(index));
    case LM_SETITEMTEXT: {
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      if (!s->m_model.set_text(index, text ? text : "")) return MRFROMLONG(FALSE);
      s->m_widest_stale = true;
      refresh(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMTEXTLENGTH:
      if (index < 0 || index >= s->m_model.count()) return MRFROMSHORT(LIT_ERROR);
      return MRFROMSHORT(s->m_model.text(index).size());
    case LM_QUERYITEMTEXT: {
      SHORT max = static_cast<SHORT>(SHORT2FROMMP(mp1));
      char* out = static_cast<char*>(PVOIDFROMMP(mp2));
      if (index < 0 || index >= s->m_model.count() || !out || max <= 0) {
        if (out && max > 0) out[0] = '\0';
        return 0;
      }
      const std::string& t = s->m_model.text(index);
      // The caller's size includes the closing zero, so a buffer of 5 receives at most 4
      // characters. The returned length leaves the zero out.
      size_t n = std::min<size_t>(t.size(), static_cast<size_t>(max - 1));
      std::memcpy(out, t.data(), n);
      out[n] = '\0';
      return MRFROMSHORT(n);
    }
    case LM_SETITEMHANDLE: return MRFROMLONG(s->m_model.set_handle(index, LONGFROMMP(mp2)) ? TRUE : FALSE);
    case LM_QUERYITEMHANDLE: return MRFROMLONG(s->m_model.handle(index));
    case LM_SEARCHSTRING: {
      const char* text = static_cast<const char*>(PVOIDFROMMP(mp2));
      return MRFROMSHORT(s->m_model.search(SHORT1FROMMP(mp1),
                                           static_cast<SHORT>(SHORT2FROMMP(mp1)), text ? text : ""));
    }
    case LM_SETTOPINDEX:
      // An empty list accepts index 0. A valid index near the end still returns TRUE, although
      // scroll_to may stop earlier to keep the last page full.
      if (index < 0 || index >= std::max<LONG>(s->m_model.count(), 1)) return MRFROMLONG(FALSE);
      scroll_to(hwnd, s, index);
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX: return MRFROMSHORT(s->m_model.count() ? s->m_top : LIT_NONE);
    case LM_SETITEMHEIGHT:
      s->m_item_height = std::max<LONG>(1, SHORT1FROMMP(mp1));
      if (s->m_asked_cy) fit_whole_rows(hwnd, s);
      refresh(hwnd, s);
      return MRFROMLONG(TRUE);
  }
  return 0;
}

// The first switch holds the messages that can arrive without list state and so must cope with a
// null s. The mouse, key, scroll and LM_ handlers come after the null test and rely on it.
MRESULT EXPENTRY listbox_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListState* s = g_lists.get(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = g_lists.create(hwnd);
      // Owner-drawn items (WM_DRAWITEM / WM_MEASUREITEM) are not built: items show their text.
      if (wm::style(hwnd) & LS_OWNERDRAW) not_supported("WC_LISTBOX with LS_OWNERDRAW");
      s->m_model.set_mode(mode_of(hwnd));
      s->m_item_height = ctl::line_height(hwnd) + 1;
      // Created without a size; place_bars gives both bars their place at WM_SIZE. Where
      // LS_HORZSCROLL is not set, m_hbar stays 0, which the rest of the code takes as no
      // horizontal bar.
      s->m_vbar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT | WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                  HWND_TOP, kScrollId, nullptr, nullptr);
      if (wm::style(hwnd) & LS_HORZSCROLL)
        s->m_hbar = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_HORZ | WS_VISIBLE, 0, 0, 0, 0,
                                    hwnd, HWND_TOP, kScrollId + 1, nullptr, nullptr);
      return 0;
    }
    case WM_DESTROY: g_lists.drop(hwnd); return 0;
    case WM_SIZE:
      if (!s) return 0;
      // Only a size from outside is stored as the asked height. The bars are placed after the
      // fitting, so they are laid out for the final height.
      if (!s->m_fitting) {
        s->m_asked_cy = static_cast<SHORT>(SHORT2FROMMP(mp2));
        fit_whole_rows(hwnd, s);
      }
      place_bars(hwnd, s);
      return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_SETFOCUS:
      // The cursor outline is drawn only with the focus, so gaining or losing it needs a repaint.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      ctl::notify(hwnd, SHORT1FROMMP(mp2) ? LN_SETFOCUS : LN_KILLFOCUS, MPFROMHWND(hwnd));
      return 0;
    case WM_ENABLE: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_QUERYDLGCODE: return 0;
    case WM_PRESPARAMCHANGED:
      if (s && LONGFROMMP(mp1) == PP_FONTNAMESIZE) {
        // A new font sets the height anew, replacing one given by LM_SETITEMHEIGHT, and makes
        // every measured width out of date.
        s->m_item_height = ctl::line_height(hwnd) + 1;
        s->m_widest_stale = true;
        if (s->m_asked_cy) fit_whole_rows(hwnd, s);
        refresh(hwnd, s);
      }
      return 0;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE: return mouse(hwnd, s, msg, mp1, mp2);
    case WM_CHAR: return key(hwnd, s, mp1, mp2);
    case WM_VSCROLL:
    case WM_HSCROLL: return scroll(hwnd, s, msg, mp2);
  }
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return list_message(hwnd, s, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

namespace ctl {

LONG list_item_height(HWND list) {
  ListState* s = g_lists.get(list);
  return s ? s->m_item_height : 0;
}

// The window height that holds exactly this many rows, so fit_whole_rows leaves it unchanged. With
// items of 16 pels and no horizontal bar, 5 rows need 84. Returns 0 for a window without list
// state.
LONG list_height_for_rows(HWND list, LONG rows) {
  ListState* s = g_lists.get(list);
  return s ? rows * std::max<LONG>(s->m_item_height, 1) + frame_cy(*s) : 0;
}

}  // namespace ctl

namespace {

void register_listbox() { wm::register_system_class(WC_LISTBOX, listbox_proc, CS_SIZEREDRAW, 8); }
// Its initializer runs when the program loads and only queues the registration; the class itself
// is registered when the window manager runs its init hooks.
const bool g_registered = (wm::add_init_hook(register_listbox), true);

}  // namespace
}  // namespace os2
