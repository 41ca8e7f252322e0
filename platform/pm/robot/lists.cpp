// List and combo boxes as the robot reads them: selected indexes and item
// texts, through the control's own query messages.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace os2::robot
