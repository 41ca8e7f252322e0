// Per-dialog state: the result, whether the dialog was dismissed, the owner
// the modal loop disabled, and the template's default push button.
#include <atomic>
#include <map>
#include <mutex>

#include "gpi/ps_internal.h"
#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/dialog/state.h"

namespace os2::dlg {
namespace {

// One mutex guards the map from dialog window to record, and each function here that reads or
// changes the map takes it. It is not recursive, so a callback given to with_state must not call
// back into these functions. Copy what is needed out of the record and send messages after
// with_state returns, as update_default_emphasis does.
std::mutex g_lock;
std::map<HWND, DialogState>& dialogs() {
  static auto* m = new std::map<HWND, DialogState>;  // outlives every window at exit
  return *m;
}

}  // namespace

void register_dialog(HWND frame) {
  std::lock_guard<std::mutex> guard(g_lock);
  DialogState s;
  // The first default push button in child order wins; without one the field stays 0.
  for (HWND child : wm::children(frame))
    if (wm::is_class(child, WC_BUTTON) && (wm::style(child) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON &&
        (wm::style(child) & BS_DEFAULT)) {
      s.m_default_button = child;
      break;
    }
  dialogs()[frame] = s;
}

void forget_dialog(HWND frame) {
  std::lock_guard<std::mutex> guard(g_lock);
  dialogs().erase(frame);
}

bool is_dialog(HWND hwnd) {
  std::lock_guard<std::mutex> guard(g_lock);
  return dialogs().count(hwnd) != 0;
}

bool with_state(HWND hwnd, const std::function<void(DialogState&)>& fn) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = dialogs().find(hwnd);
  if (it == dialogs().end()) return false;
  fn(it->second);
  return true;
}

LONG du_to_pels_x(LONG du) {
  TextMetrics m;
  font_metrics(font_system(), &m);
  // Multiplying before dividing keeps the fraction: at width 6, 3 units give 18 / 4 = 4 pels, not
  // 3.
  return du * (m.m_ave_char_width > 0 ? m.m_ave_char_width : 6) / 4;
}

LONG du_to_pels_y(LONG du) {
  TextMetrics m;
  font_metrics(font_system(), &m);
  return du * (m.m_height > 0 ? m.m_height : 14) / 8;
}

}  // namespace os2::dlg
