// What the robot reads of the controls besides the window text: the
// selection of entry fields, list boxes and combo boxes, the state of
// buttons, the position of scroll bars, the highlight of title bars.
#include <string>

#include "pm/core/wm.h"
#include "pm/robot/robot.h"

namespace os2 {
namespace {

std::string list_selection(HWND hwnd) {
  std::string out;
  SHORT i = LIT_FIRST;
  for (int guard = 0; guard < 32768; ++guard) {
    i = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYSELECTION, MPFROMSHORT(i), 0)));
    if (i < 0) break;
    out += (out.empty() ? "" : ",") + std::to_string(i);
  }
  return out;
}

void read_entry(HWND hwnd, std::string* f) {
  MRESULT sel = WinSendMsg(hwnd, EM_QUERYSEL, 0, 0);
  *f += " sel=" + std::to_string(SHORT1FROMMR(sel)) + "," + std::to_string(SHORT2FROMMR(sel));
}

void read_list(HWND hwnd, std::string* f) {
  *f += " count=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0)));
  *f += " selected=" + list_selection(hwnd);
  *f += " top=" + std::to_string(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYTOPINDEX, 0, 0))));
}

void read_combo(HWND hwnd, std::string* f) {
  read_list(hwnd, f);
  *f += std::string(" open=") + (LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)) ? "1" : "0");
}

void read_button(HWND hwnd, std::string* f) {
  *f += " checked=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, 0, 0)));
  *f += " hilite=" + std::to_string(LONGFROMMR(WinSendMsg(hwnd, BM_QUERYHILITE, 0, 0)) ? 1 : 0);
  *f += std::string(" default=") + ((wm::style(hwnd) & BS_DEFAULT) ? "1" : "0");
}

void read_scrollbar(HWND hwnd, std::string* f) {
  MRESULT range = WinSendMsg(hwnd, SBM_QUERYRANGE, 0, 0);
  *f += " pos=" + std::to_string(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, SBM_QUERYPOS, 0, 0))));
  *f += " range=" + std::to_string(static_cast<SHORT>(SHORT1FROMMR(range))) + "," +
        std::to_string(static_cast<SHORT>(SHORT2FROMMR(range)));
}

void read_titlebar(HWND hwnd, std::string* f) {
  *f += std::string(" hilite=") + (LONGFROMMR(WinSendMsg(hwnd, TBM_QUERYHILITE, 0, 0)) ? "1" : "0");
}

void register_readers() {
  robot::register_reader(WC_ENTRYFIELD, read_entry);
  robot::register_reader(WC_LISTBOX, read_list);
  robot::register_reader(WC_COMBOBOX, read_combo);
  robot::register_reader(WC_BUTTON, read_button);
  robot::register_reader(WC_SCROLLBAR, read_scrollbar);
  robot::register_reader(WC_TITLEBAR, read_titlebar);
}
const bool g_registered = (wm::add_init_hook(register_readers), true);

}  // namespace
}  // namespace os2
