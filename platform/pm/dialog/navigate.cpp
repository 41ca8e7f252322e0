// Moving about a dialog: WinEnumDlgItem over the dialog's items in z-order
// (the template's order), the tab stops (WS_TABSTOP) and groups (WS_GROUP
// starts one), and the default-button emphasis that follows the focus.
#include <vector>

#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/dialog/state.h"

namespace os2::dlg {
namespace {

// Frame controls and menus are no dialog items.
bool is_item(HWND hwnd) {
  USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (id >= FID_SYSMENU && id <= FID_CLIENT) return false;
  return !wm::is_class(hwnd, WC_MENU) && !wm::is_class(hwnd, WC_TITLEBAR);
}

std::vector<HWND> items(HWND dialog) {
  std::vector<HWND> out;
  for (HWND child : wm::children(dialog))
    if (is_item(child)) out.push_back(child);
  return out;
}

bool usable(HWND hwnd) { return WinIsWindowVisible(hwnd) && WinIsWindowEnabled(hwnd); }
bool tab_stop(HWND hwnd) { return usable(hwnd) && (wm::style(hwnd) & WS_TABSTOP); }
bool group_start(HWND hwnd) { return (wm::style(hwnd) & WS_GROUP) != 0; }

LONG index_of(const std::vector<HWND>& list, HWND hwnd) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == hwnd) return static_cast<LONG>(i);
  return -1;
}

// Index range [first, last] of the group that holds index i.
void group_bounds(const std::vector<HWND>& list, LONG i, LONG* first, LONG* last) {
  LONG n = static_cast<LONG>(list.size());
  *first = i;
  while (*first > 0 && !group_start(list[static_cast<size_t>(*first)])) --*first;
  *last = i;
  while (*last + 1 < n && !group_start(list[static_cast<size_t>(*last + 1)])) ++*last;
}

HWND step_tab(const std::vector<HWND>& list, LONG from, int step) {
  LONG n = static_cast<LONG>(list.size());
  for (LONG k = 1; k <= n; ++k) {
    LONG i = ((from + step * k) % n + n) % n;
    if (tab_stop(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
  }
  return from >= 0 && from < n ? list[static_cast<size_t>(from)] : 0;
}

}  // namespace

HWND item_of(HWND dialog, HWND hwnd) {
  for (HWND w = hwnd; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
    if (WinQueryWindow(w, QW_PARENT) == dialog) return is_item(w) ? w : 0;
  return 0;
}

void focus_item(HWND dialog, HWND item) {
  (void)dialog;
  if (!item) return;
  WinSetFocus(HWND_DESKTOP, item);
  if (wm::is_class(item, WC_ENTRYFIELD)) WinSendMsg(item, EM_SETSEL, MPFROM2SHORT(0, 0x7FFF), 0);
  if (wm::is_class(item, WC_COMBOBOX)) WinSendMsg(item, CBM_HILITE, MPFROMSHORT(TRUE), 0);
}

void update_default_emphasis(HWND dialog) {
  HWND original = 0;
  with_state(dialog, [&](DialogState& s) { original = s.m_default_button; });
  // The template's default button may have been destroyed since (a handle may come back).
  if (original && (!WinIsWindow(0, original) || WinQueryWindow(original, QW_PARENT) != dialog)) original = 0;
  HWND focus = item_of(dialog, WinQueryFocus(HWND_DESKTOP));
  bool focus_is_push = focus && wm::is_class(focus, WC_BUTTON) &&
                       (wm::style(focus) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON &&
                       !(wm::style(focus) & (BS_HELP | BS_SYSCOMMAND));
  HWND emphasised = focus_is_push ? focus : original;
  for (HWND child : items(dialog)) {
    if (!wm::is_class(child, WC_BUTTON) || (wm::style(child) & BS_PRIMARYSTYLES) != BS_PUSHBUTTON)
      continue;
    bool want = child == emphasised;
    if (((wm::style(child) & BS_DEFAULT) != 0) != want)
      WinSendMsg(child, BM_SETDEFAULT, MPFROMSHORT(want ? TRUE : FALSE), 0);
  }
}

}  // namespace os2::dlg

using namespace os2;
using namespace os2::dlg;

extern "C" {

// hwnd: an item of the dialog (or a window inside one); ignored for the
// FIRST/LAST codes. Returns the item, or 0 when the dialog has none.
HWND APIENTRY WinEnumDlgItem(HWND hwndDlg, HWND hwnd, ULONG code) {
  std::vector<HWND> list = items(hwndDlg);
  if (list.empty()) return 0;
  LONG n = static_cast<LONG>(list.size());
  LONG at = index_of(list, item_of(hwndDlg, hwnd));
  switch (code) {
    case EDI_FIRSTTABITEM: return step_tab(list, -1, 1);
    case EDI_LASTTABITEM: return step_tab(list, n, -1);
    case EDI_NEXTTABITEM: return step_tab(list, at < 0 ? -1 : at, 1);
    case EDI_PREVTABITEM: return step_tab(list, at < 0 ? n : at, -1);
    default: break;
  }
  if (at < 0) return 0;
  LONG first = 0, last = 0;
  group_bounds(list, at, &first, &last);
  LONG size = last - first + 1;
  switch (code) {
    case EDI_FIRSTGROUPITEM: return list[static_cast<size_t>(first)];
    case EDI_LASTGROUPITEM: return list[static_cast<size_t>(last)];
    case EDI_NEXTGROUPITEM:
    case EDI_PREVGROUPITEM: {
      int step = code == EDI_NEXTGROUPITEM ? 1 : -1;
      for (LONG k = 1; k < size; ++k) {
        LONG i = first + ((at - first + step * k) % size + size) % size;
        if (usable(list[static_cast<size_t>(i)])) return list[static_cast<size_t>(i)];
      }
      return list[static_cast<size_t>(at)];
    }
    default: return 0;
  }
}

}  // extern "C"
