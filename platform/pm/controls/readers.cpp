// What the robot reads of this area's controls beyond the core's readers:
// a combo box also tells whether its list is open, a push button whether it
// has the default emphasis, a title bar its highlight. The fields the core's
// readers give (count, selected, hilite, checked) keep their form.
#include <string>

#include "pm/core/wm.h"
#include "pm/robot/robot.h"

namespace os2 {
namespace {

std::string list_selection(HWND hwnd) {
  std::string out;
  for (LONG i : robot::selected_items(hwnd)) out += (out.empty() ? "" : ",") + std::to_string(i);
  return out.empty() ? "none" : out;
}

void read_combo(HWND hwnd, std::string* f) {
  *f += " count=" + std::to_string(static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0))));
  *f += " selected=" + list_selection(hwnd);
  *f += std::string(" open=") + (LONGFROMMR(WinSendMsg(hwnd, CBM_ISLISTSHOWING, 0, 0)) ? "1" : "0");
}

void read_button(HWND hwnd, std::string* f) {
  ULONG style = wm::style(hwnd);
  if ((style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON) {
    *f += " hilite=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYHILITE, 0, 0)));
    *f += std::string(" default=") + ((style & BS_DEFAULT) ? "1" : "0");
  } else {
    *f += " checked=" + std::to_string(SHORT1FROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, 0, 0)));
  }
}

void read_titlebar(HWND hwnd, std::string* f) {
  *f += std::string(" hilite=") + (LONGFROMMR(WinSendMsg(hwnd, TBM_QUERYHILITE, 0, 0)) ? "1" : "0");
}

void register_readers() {
  robot::register_reader(WC_COMBOBOX, read_combo);
  robot::register_reader(WC_BUTTON, read_button);
  robot::register_reader(WC_TITLEBAR, read_titlebar);
}
const bool g_registered = (wm::add_init_hook(register_readers), true);

}  // namespace
}  // namespace os2
