// The entry field (WC_ENTRYFIELD): one line of text with a selection, a
// text limit (32 unless set), with ES_MARGIN a sunken border around the
// rectangle given, insert and overwrite mode, the clipboard keys
// (Shift+Delete cut, Ctrl+Insert copy, Shift+Insert paste) and automatic
// scrolling. It notifies its owner with EN_SETFOCUS, EN_KILLFOCUS, EN_CHANGE
// (after every change of the text, typed or set by program), EN_SCROLL,
// EN_OVERFLOW and EN_INSERTMODETOGGLE. Keys it does not use (Tab, Enter,
// Escape, Up, Down ...) go on to the owner.
#include <algorithm>

#include "pm/controls/clipboard.h"
#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

// Holds a field's text together with byte offsets into it, and edits, scrolls and paints from
// these. entry_proc looks up the window's state and hands keys, mouse, painting and EM_* messages
// to the functions above it. A change of the text ends in changed(), which updates the window
// record, scrolls, repaints and tells the owner; a mere cursor move ends in moved(). Both measure
// up to m_cursor, so the offsets must already fit the new text when they are called. The state
// exists from WM_CREATE to WM_DESTROY.
struct EntryState {
  std::string m_text;
  size_t m_limit = 32;
  size_t m_anchor = 0;  // the selection runs from the anchor to the cursor
  size_t m_cursor = 0;
  size_t m_first = 0;   // first character shown
  // Set by changed(), so a text set by program counts too; EM_QUERYCHANGED clears it.
  bool m_changed = false;
  bool m_insert = true;
  bool m_dragging = false;
};

ctl::StateTable<EntryState> g_entries;

size_t sel_min(const EntryState& s) { return std::min(s.m_anchor, s.m_cursor); }
size_t sel_max(const EntryState& s) { return std::max(s.m_anchor, s.m_cursor); }
bool read_only(HWND hwnd) { return (wm::style(hwnd) & ES_READONLY) != 0; }

// With ES_MARGIN, two pels are the bevel that paint draws and one stays free. WM_CREATE enlarges
// the window by the same number, so the bevel width and this value belong together.
LONG margin(HWND hwnd) { return (wm::style(hwnd) & ES_MARGIN) ? 3 : 1; }

std::string shown_text(HWND hwnd, const EntryState& s) {
  // One asterisk per byte keeps the length equal to m_text, so offsets into the real text also fit
  // the shown one.
  if (wm::style(hwnd) & ES_UNREADABLE) return std::string(s.m_text.size(), '*');
  return s.m_text;
}

// Where the text starts: ES_CENTER and ES_RIGHT place a text that fits.
LONG text_start(HWND hwnd, const std::string& t) {
  ULONG style = wm::style(hwnd);
  if (!(style & (ES_CENTER | ES_RIGHT))) return margin(hwnd);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG room = r.xRight - 2 * margin(hwnd);
  LONG width = ctl::text_width(hwnd, t.c_str(), static_cast<LONG>(t.size()));
  // A text that does not fit starts at the margin whatever the style, and scrolling works as for a
  // left-aligned one. If it fits, with room 100 and width 40, ES_RIGHT moves it by 60 and
  // ES_CENTER by 30.
  if (width >= room) return margin(hwnd);
  return margin(hwnd) + ((style & ES_RIGHT) ? room - width : (room - width) / 2);
}

// Gives the window x of the left edge of character pos, using the shown text so that asterisks are
// measured and not the characters they hide. Positions before m_first come out left of the text
// start.
LONG x_of(HWND hwnd, const EntryState& s, size_t pos) {
  std::string t = shown_text(hwnd, s);
  LONG first = ctl::text_width(hwnd, t.c_str(), static_cast<LONG>(s.m_first));
  return text_start(hwnd, t) + ctl::text_width(hwnd, t.c_str(), static_cast<LONG>(pos)) - first;
}

// Scrolls so that the cursor is visible; EN_SCROLL when the first character moves.
void keep_cursor_visible(HWND hwnd, EntryState* s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG width = r.xRight - 2 * margin(hwnd);
  size_t old_first = s->m_first;
  if (s->m_cursor < s->m_first) s->m_first = s->m_cursor;
  // Drops characters on the left one at a time until the cursor fits: with 8-pel characters, a
  // width of 100 and the cursor at 20, m_first stops at 8, as 160 - 64 = 96. The test against
  // m_cursor ends the loop even in a field narrower than one character.
  while (s->m_first < s->m_cursor && x_of(hwnd, *s, s->m_cursor) - margin(hwnd) > width)
    ++s->m_first;
  if (s->m_first != old_first) ctl::notify(hwnd, EN_SCROLL, 0);
}

void changed(HWND hwnd, EntryState* s) {
  s->m_changed = true;
  wm::set_text(hwnd, s->m_text);
  keep_cursor_visible(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  // The notification is sent, not posted, so the owner may ask for the text while still inside it;
  // record, scroll position and flags must be up to date before.
  ctl::notify(hwnd, EN_CHANGE, 0);
}

void moved(HWND hwnd, EntryState* s) {
  keep_cursor_visible(hwnd, s);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Leaves the cursor where the selection began and does not notify; the caller calls changed() once
// its whole edit is done, so a replacement gives one EN_CHANGE and not two.
bool delete_selection(EntryState* s) {
  size_t a = sel_min(*s), b = sel_max(*s);
  if (a == b) return false;
  s->m_text.erase(a, b - a);
  s->m_anchor = s->m_cursor = a;
  return true;
}

// Inserts text at the cursor (over the selection), cut to the limit.
// Returns false (and notifies EN_OVERFLOW) when nothing fitted.
bool insert_text(HWND hwnd, EntryState* s, const std::string& text, bool overwrite) {
  bool removed = delete_selection(s);
  std::string piece = text;
  size_t replaced = 0;
  if (overwrite && s->m_cursor < s->m_text.size())
    replaced = std::min(piece.size(), s->m_text.size() - s->m_cursor);
  // Characters about to be overwritten free their own space: "abcd" with limit 4 and the cursor at
  // 1 has room 4 - 3 = 1 in overwrite mode, but 0 in insert mode. The comparison comes first
  // because the sizes are unsigned and the text may be longer than a limit lowered later.
  size_t room = s->m_limit > s->m_text.size() - replaced ? s->m_limit - (s->m_text.size() - replaced) : 0;
  if (piece.size() > room) {
    piece.resize(room);
    // A piece that was cut must not remove more characters than it brings.
    if (replaced > piece.size()) replaced = piece.size();
  }
  if (piece.empty()) {
    // The selection is already gone even though nothing was inserted, so the owner still has to
    // hear of the change.
    if (removed) changed(hwnd, s);
    if (!text.empty()) {
      ctl::notify(hwnd, EN_OVERFLOW, 0);
      WinAlarm(HWND_DESKTOP, WA_WARNING);
    }
    return false;
  }
  s->m_text.replace(s->m_cursor, replaced, piece);
  s->m_cursor += piece.size();
  s->m_anchor = s->m_cursor;
  changed(hwnd, s);
  return true;
}

void copy_selection(const EntryState& s) {
  size_t a = sel_min(s), b = sel_max(s);
  if (a != b) ctl::clipboard_set_text(s.m_text.substr(a, b - a));
}

// Skips the spaces before the cursor, then the word: in "one two" it goes from 7 to 4, and from 4
// to 0. Only the space character separates words.
size_t word_left(const EntryState& s) {
  size_t p = s.m_cursor;
  while (p > 0 && s.m_text[p - 1] == ' ') --p;
  while (p > 0 && s.m_text[p - 1] != ' ') --p;
  return p;
}

// Runs over the rest of the word and the spaces after it, so it lands on the start of the next
// word: from 0 to 4 in "one two".
size_t word_right(const EntryState& s) {
  size_t p = s.m_cursor, n = s.m_text.size();
  while (p < n && s.m_text[p] != ' ') ++p;
  while (p < n && s.m_text[p] == ' ') ++p;
  return p;
}

void move_cursor(HWND hwnd, EntryState* s, size_t to, bool extend) {
  s->m_cursor = to;
  // Leaving the anchor behind is what extends the selection; moving it along makes the selection
  // empty.
  if (!extend) s->m_anchor = to;
  moved(hwnd, s);
}

// A virtual key; false when the entry field does not use it.
bool virtual_key(HWND hwnd, EntryState* s, USHORT vk, USHORT flags) {
  bool shift = flags & KC_SHIFT, ctrl = flags & KC_CTRL;
  switch (vk) {
    case VK_LEFT:
      move_cursor(hwnd, s, ctrl ? word_left(*s) : (s->m_cursor ? s->m_cursor - 1 : 0), shift);
      return true;
    case VK_RIGHT:
      move_cursor(hwnd, s,
                  ctrl ? word_right(*s) : std::min(s->m_cursor + 1, s->m_text.size()), shift);
      return true;
    case VK_HOME: move_cursor(hwnd, s, 0, shift); return true;
    case VK_END: move_cursor(hwnd, s, s->m_text.size(), shift); return true;
    case VK_BACKSPACE:
      // A read-only field still consumes the key, so it does not travel on to the owner.
      if (read_only(hwnd)) return true;
      if (!delete_selection(s)) {
        if (s->m_cursor == 0) return true;
        s->m_text.erase(--s->m_cursor, 1);
        s->m_anchor = s->m_cursor;
      }
      changed(hwnd, s);
      return true;
    case VK_DELETE:
      if (read_only(hwnd)) {
        if (shift) copy_selection(*s);
        return true;
      }
      if (shift) copy_selection(*s);
      if (!delete_selection(s)) {
        // Shift+Delete is a cut, so without a selection it must not fall back to deleting the
        // character at the cursor.
        if (shift || s->m_cursor >= s->m_text.size()) return true;
        s->m_text.erase(s->m_cursor, 1);
      }
      changed(hwnd, s);
      return true;
    case VK_INSERT:
      if (ctrl) {
        copy_selection(*s);
      } else if (shift) {
        if (!read_only(hwnd)) {
          std::string text = ctl::clipboard_text();
          // The field holds one line, so only the first line of the clipboard is used:
          // "one\r\ntwo" pastes "one". Without a line break find_first_of gives npos, and substr
          // takes everything.
          text = text.substr(0, text.find_first_of("\r\n"));
          insert_text(hwnd, s, text, false);
        }
      } else {
        s->m_insert = !s->m_insert;
        ctl::notify(hwnd, EN_INSERTMODETOGGLE, 0);
      }
      return true;
    default: return false;
  }
}

MRESULT key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  EntryState* s = g_entries.get(hwnd);
  USHORT flags = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (!s || (flags & KC_KEYUP)) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  // Virtual keys are tried first, as a key such as Backspace can carry a character code as well.
  if ((flags & KC_VIRTUALKEY) && virtual_key(hwnd, s, vk, flags)) return MRFROMLONG(TRUE);
  // Alt and Ctrl combinations are left for the owner, and the keys named below are excluded even
  // if they come with a character. The code must fit one byte, since the text is stored as bytes.
  bool printable = (flags & KC_CHAR) && !(flags & (KC_ALT | KC_CTRL)) && ch >= 0x20 && ch < 0x100 &&
                   !((flags & KC_VIRTUALKEY) && (vk == VK_TAB || vk == VK_BACKTAB ||
                                                 vk == VK_NEWLINE || vk == VK_ENTER || vk == VK_ESC));
  if (printable) {
    if (read_only(hwnd)) {
      WinAlarm(HWND_DESKTOP, WA_WARNING);
      return MRFROMLONG(TRUE);
    }
    insert_text(hwnd, s, std::string(1, static_cast<char>(ch)), !s->m_insert);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

size_t position_at(HWND hwnd, const EntryState& s, LONG x) {
  size_t best = s.m_first;
  for (size_t p = s.m_first; p <= s.m_text.size(); ++p) {
    LONG px = x_of(hwnd, s, p);
    LONG next = p < s.m_text.size() ? x_of(hwnd, s, p + 1) : px;
    best = p;
    // The middle of a character decides between its two sides: for one from 3 to 11 the middle is
    // 7, so x = 6 gives the position before it and x = 8 the one after. An x left of the text
    // gives m_first, one beyond the end gives the text size.
    if (x < (px + next) / 2 || p == s.m_text.size()) break;
  }
  return best;
}

MRESULT mouse(HWND hwnd, ULONG msg, MPARAM mp1) {
  EntryState* s = g_entries.get(hwnd);
  if (!s) return 0;
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
  switch (msg) {
    case WM_BUTTON1DOWN:
      if (!ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      move_cursor(hwnd, s, position_at(hwnd, *s, x), false);
      s->m_dragging = true;
      // With the capture set, moves and the release arrive here even when the pointer leaves the
      // field, so the drag is sure to see its end.
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      // The second press of a double click: it takes the focus as a press does.
      if (!ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      if (WinQueryFocus(HWND_DESKTOP) != hwnd) WinSetFocus(HWND_DESKTOP, hwnd);
      // The whole text is selected, not just a word, with the cursor at the end.
      s->m_anchor = 0;
      s->m_cursor = s->m_text.size();
      moved(hwnd, s);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (s->m_dragging) move_cursor(hwnd, s, position_at(hwnd, *s, x), true);
      return WinDefWindowProc(hwnd, msg, mp1, 0);
    case WM_BUTTON1UP:
      // The capture is given up only if a press in this field took it; the release after a
      // double-click finds m_dragging false.
      if (s->m_dragging) {
        s->m_dragging = false;
        WinSetCapture(HWND_DESKTOP, 0);
      }
      return MRFROMLONG(TRUE);
  }
  return 0;
}

void paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  EntryState* s = g_entries.get(hwnd);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_ENTRYFIELD);
  if (wm::style(hwnd) & ES_MARGIN) ctl::draw_bevel(hps, r, false, 2);
  if (s) {
    ctl::use_window_font(hwnd, hps);
    std::string text = shown_text(hwnd, *s);
    LONG m = margin(hwnd);
    RECTL area{r.xLeft + m, r.yBottom + m - 1, r.xRight - m, r.yTop - m + 1};
    bool on = ctl::enabled(hwnd);
    LONG fore = on ? SYSCLR_WINDOWTEXT : SYSCLR_MENUDISABLEDTEXT;
    RECTL line = area;
    // x_of at m_first comes down to the text start, so drawing begins with the first visible
    // character, aligned as the style asks.
    line.xLeft = x_of(hwnd, *s, s->m_first);
    WinDrawText(hps, static_cast<LONG>(text.size() - std::min(s->m_first, text.size())),
                text.c_str() + std::min(s->m_first, text.size()), &line, fore, SYSCLR_ENTRYFIELD,
                DT_LEFT | DT_VCENTER);
    bool focused = WinQueryFocus(HWND_DESKTOP) == hwnd;
    // The part of the selection scrolled out on the left is cut off here; if all of it is, a < b
    // fails and no highlight is drawn.
    size_t a = std::max(sel_min(*s), s->m_first), b = sel_max(*s);
    if (focused && a < b) {
      RECTL sel{x_of(hwnd, *s, a), area.yBottom, x_of(hwnd, *s, b), area.yTop};
      if (sel.xRight > area.xRight) sel.xRight = area.xRight;
      // The selected part is drawn a second time over the plain text, with its own background
      // erased first. Both positions come from x_of, so it covers the same characters.
      WinDrawText(hps, static_cast<LONG>(b - a), text.c_str() + a, &sel, SYSCLR_HILITEFOREGROUND,
                  SYSCLR_HILITEBACKGROUND, DT_LEFT | DT_VCENTER | DT_ERASERECT);
    }
    if (focused) {
      LONG cx = x_of(hwnd, *s, s->m_cursor);
      LONG h = ctl::line_height(hwnd);
      LONG mid = (area.yBottom + area.yTop) / 2;
      // The cursor is a plain line drawn with the text, so each cursor move has to repaint; it is
      // left out when EM_SETFIRSTCHAR has scrolled it out of view.
      if (cx >= area.xLeft - 1 && cx <= area.xRight)
        ctl::draw_line(hps, cx, mid - h / 2, cx, mid + h / 2 - 1, SYSCLR_WINDOWTEXT);
    }
  }
  WinEndPaint(hps);
}

MRESULT set_sel(HWND hwnd, EntryState* s, MPARAM mp1) {
  // Offsets past the end are clamped, so a caller can select everything with a large second value,
  // as the combo box does with 512.
  size_t a = std::min<size_t>(SHORT1FROMMP(mp1), s->m_text.size());
  size_t b = std::min<size_t>(SHORT2FROMMP(mp1), s->m_text.size());
  s->m_anchor = a;
  s->m_cursor = b;
  moved(hwnd, s);
  return MRFROMLONG(TRUE);
}

MRESULT entry_message(HWND hwnd, EntryState* s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    // A text already longer than the new limit is not cut; insert_text then finds no room until it
    // has become shorter.
    case EM_SETTEXTLIMIT: s->m_limit = SHORT1FROMMP(mp1); return MRFROMLONG(TRUE);
    case EM_QUERYSEL: return MRFROM2SHORT(sel_min(*s), sel_max(*s));
    case EM_SETSEL: return set_sel(hwnd, s, mp1);
    case EM_QUERYCHANGED: {
      bool was = s->m_changed;
      // Reading the flag resets it, so the answer covers the time since the previous query.
      s->m_changed = false;
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_CUT:
    case EM_COPY:
    case EM_CLEAR: {
      if (msg != EM_CLEAR) copy_selection(*s);
      if (msg == EM_COPY || read_only(hwnd)) return MRFROMLONG(TRUE);
      if (delete_selection(s)) changed(hwnd, s);
      return MRFROMLONG(TRUE);
    }
    case EM_PASTE: {
      if (read_only(hwnd)) return MRFROMLONG(FALSE);
      std::string text = ctl::clipboard_text();
      return MRFROMLONG(insert_text(hwnd, s, text.substr(0, text.find_first_of("\r\n")), false)
                           ? TRUE : FALSE);
    }
    case EM_QUERYFIRSTCHAR: return MRFROMSHORT(s->m_first);
    case EM_SETFIRSTCHAR:
      s->m_first = std::min<size_t>(SHORT1FROMMP(mp1), s->m_text.size());
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY: return MRFROMLONG(read_only(hwnd) ? TRUE : FALSE);
    case EM_SETREADONLY: {
      bool was = read_only(hwnd);
      wm::set_style_bits(hwnd, SHORT1FROMMP(mp1) ? ES_READONLY : 0, ES_READONLY);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_SETINSERTMODE: {
      bool was = s->m_insert;
      s->m_insert = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(was ? TRUE : FALSE);
    }
  }
  (void)mp2;
  return 0;
}

MRESULT EXPENTRY entry_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EntryState* s = g_entries.get(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = g_entries.create(hwnd);
      if (const ENTRYFDATA* data = static_cast<const ENTRYFDATA*>(PVOIDFROMMP(mp1)))
        if (data->cb >= sizeof(USHORT) * 2) s->m_limit = data->cchEditLimit;
      s->m_text = wm::text(hwnd);
      if (s->m_text.size() > s->m_limit) s->m_text.resize(s->m_limit);
      // ES_MARGIN draws its border and margin outside the rectangle given.
      if (wm::style(hwnd) & ES_MARGIN) {
        if (const CREATESTRUCT* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2))) {
          LONG m = margin(hwnd);
          // With a margin of 3, a field given as 100 by 20 at (10,10) becomes 106 by 26 at (7,7),
          // which leaves the given rectangle free for the text.
          WinSetWindowPos(hwnd, 0, cs->x - m, cs->y - m, cs->cx + 2 * m, cs->cy + 2 * m,
                          SWP_MOVE | SWP_SIZE | SWP_NOADJUST);
        }
      }
      return 0;
    }
    case WM_DESTROY: g_entries.drop(hwnd); return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_CHAR: return key(hwnd, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE: return mouse(hwnd, msg, mp1);
    case WM_SETFOCUS:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      // mp2 tells whether the focus is gained or lost. The combo box relies on the loss being
      // reported to close its open list.
      ctl::notify(hwnd, SHORT1FROMMP(mp2) ? EN_SETFOCUS : EN_KILLFOCUS, MPFROMHWND(hwnd));
      return 0;
    case WM_ENABLE: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_ENTRYFIELD);
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: {
      if (!s) return 0;
      MRESULT result = 0;
      std::string new_text;
      bool set = false;
      ctl::text_params(hwnd, msg, mp1, s->m_text, &result, &new_text, &set);
      if (set) {
        if (new_text.size() > s->m_limit) new_text.resize(s->m_limit);
        // ES_READONLY is not asked here: it bars the user, not the program. A drop-down list
        // depends on this to show the selected item in its field.
        s->m_text = new_text;
        // The old offsets may lie beyond a shorter new text, so they are reset before changed()
        // measures with them.
        s->m_anchor = s->m_cursor = s->m_first = 0;
        changed(hwnd, s);
      }
      return result;
    }
  }
  // The range test relies on the EM_* messages having consecutive numbers between these two;
  // without a state they go to the default procedure.
  if (s && msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE)
    return entry_message(hwnd, s, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_entryfield() {
  wm::register_system_class(WC_ENTRYFIELD, entry_proc, CS_SIZEREDRAW, 8);
}
// The comma expression runs add_init_hook while static objects are initialized, so the class gets
// registered without other code having to name this function.
const bool g_registered = (wm::add_init_hook(register_entryfield), true);

}  // namespace
}  // namespace os2
