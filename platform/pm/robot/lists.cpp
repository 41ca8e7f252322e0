// The robot's readers of the standard controls, each through the control's
// own query messages: list and combo boxes (count, selection, item texts),
// buttons (check state or highlight), entry fields (selection) and scroll
// bars (position). The controls' area may replace one by registering its own.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "pm/core/wm.h"
#include "pm/robot/robot.h"

namespace os2::robot {

std::vector<LONG> selected_items(HWND hwnd) {
  std::vector<LONG> out;
  LONG count = (LONG)(SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0));
  SHORT at = LIT_FIRST;
  // Each answer is the next selected index after the one given.
  for (LONG guard = 0; guard <= count; guard++) {
    SHORT next = (SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(at), 0));
    if (next == LIT_NONE || next < 0 || (at != LIT_FIRST && next <= at)) break;
    out.push_back(next);
    at = next;
  }
  return out;
}

std::vector<std::string> list_items(HWND hwnd) {
  std::vector<std::string> out;
  LONG count = (LONG)(SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < count; i++) {
    LONG len = (LONG)(SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0));
    std::string text((size_t)std::max<LONG>(len, 0) + 1, '\0');
    WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(i, text.size()), MPFROMP(text.data()));
    text.resize(strlen(text.c_str()));
    out.push_back(text);
  }
  return out;
}

namespace {

void list_reader(HWND hwnd, std::string* fields) {
  LONG count = (LONG)(SHORT)SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0));
  *fields += " count=" + std::to_string(count) + " selected=";
  std::string list;
  for (LONG i : selected_items(hwnd)) list += (list.empty() ? "" : ",") + std::to_string(i);
  *fields += list.empty() ? "none" : list;
}

void button_reader(HWND hwnd, std::string* fields) {
  ULONG kind = wm::style(hwnd) & BS_PRIMARYSTYLES;
  if (kind == BS_PUSHBUTTON) {
    *fields += " hilite=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYHILITE, 0, 0)));
  } else {
    *fields += " checked=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, 0, 0)));
  }
}

void entry_reader(HWND hwnd, std::string* fields) {
  MRESULT sel = WinSendMsg(hwnd, EM_QUERYSEL, 0, 0);
  *fields += " sel=" + std::to_string(SHORT1FROMMR(sel)) + "," + std::to_string(SHORT2FROMMR(sel));
}

void scroll_reader(HWND hwnd, std::string* fields) {
  *fields += " pos=" + std::to_string((SHORT)SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, 0, 0)));
}

struct Registration {
  Registration() {
    register_reader(WC_LISTBOX, list_reader);
    register_reader(WC_COMBOBOX, list_reader);
    register_reader(WC_BUTTON, button_reader);
    register_reader(WC_ENTRYFIELD, entry_reader);
    register_reader(WC_SCROLLBAR, scroll_reader);
  }
} g_registration;

}  // namespace

}  // namespace os2::robot
