// Robot actions: window lookup by path, mouse clicks through the display's
// input path, the idle wait, and reading texts and states.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "display/coords.h"
#include "display/display.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"
#include "pm/robot/robot.h"

namespace os2::robot {

namespace {

// Function statics: readers register from static initialisers of other files.
std::mutex& readers_lock() {
  static std::mutex m;
  return m;
}

// Keyed by what class_key returns. register_reader and state both hold readers_lock() while they
// touch the map.
std::map<std::string, Reader>& readers() {
  static std::map<std::string, Reader> r;
  return r;
}

std::string class_key(PCSZ name) {
  // A class comes as a name or as an atom. An atom has 0xFFFF in the upper half of a 32-bit value,
  // so 0xFFFF0003 becomes "#3"; the upper limit keeps out 64-bit pointers whose low half merely
  // looks like that.
  uintptr_t v = (uintptr_t)name;
  if ((v & 0xFFFF0000u) == 0xFFFF0000u && v <= 0xFFFFFFFFu) return "#" + std::to_string(v & 0xFFFF);
  return name;
}

bool is_quoted(const std::string& e) { return e.size() >= 2 && e.front() == '\'' && e.back() == '\''; }

// Looks at direct children only, hidden ones included; the first match wins.
HWND match_child(HWND parent, const std::string& element) {
  for (HWND c : wm::children(parent)) {
    if (is_quoted(element)) {
      if (text(c) == element.substr(1, element.size() - 2)) return c;
    } else {
      char* end;
      unsigned long id = strtoul(element.c_str(), &end, 10);
      // The end test rejects "12a". The empty test is needed because strtoul reads "" as 0 with
      // end on the terminator, which would match a window of id 0.
      if (*end == 0 && !element.empty() && wm::id(c) == id) return c;
    }
  }
  return 0;
}

HWND search_text(HWND parent, const std::string& wanted) {
  for (HWND c : wm::children(parent)) {
    // A hidden window is skipped with its whole subtree. Otherwise the search is depth first: a
    // window, then its descendants, then its next sibling.
    if (!WinIsWindowVisible(c)) continue;
    if (text(c) == wanted) return c;
    if (HWND h = search_text(c, wanted)) return h;
  }
  return 0;
}

// Desktop PM coordinates of a window's centre.
bool centre_of(HWND hwnd, POINTL* p) {
  RECTL r;
  if (!WinQueryWindowRect(hwnd, &r)) return false;
  // The rectangle is in the window's own coordinates: a 100 by 40 window has its centre at (50,
  // 20) until the mapping below makes it a desktop point.
  p->x = (r.xLeft + r.xRight) / 2;
  p->y = (r.yBottom + r.yTop) / 2;
  return WinMapWindowPoints(hwnd, HWND_DESKTOP, p, 1);
}

void mouse(InputKind kind, LONG x, LONG y, int button) {
  InputEvent ev;
  ev.m_kind = kind;
  ev.m_button = button;
  ev.m_x = x;
  // PM counts y from the bottom edge, so the conversion to device y needs the screen height.
  ev.m_y = pm_to_device_y(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), y);
  inject_input(ev);
}

}  // namespace

HWND find(const char* path) {
  if (!path || !*path) return 0;
  std::string p(path);
  if (is_quoted(p) && p.find('/') == std::string::npos) return search_text(HWND_DESKTOP, p.substr(1, p.size() - 2));
  HWND cur = HWND_DESKTOP;
  size_t start = 0;
  bool first = true;
  // Allowing start == size lets "5/" yield an empty last element, which matches no child, so the
  // path fails instead of naming window 5.
  while (start <= p.size()) {
    size_t slash = p.find('/', start);
    std::string e = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (first && e == "active")
      cur = WinQueryActiveWindow(HWND_DESKTOP);
    else
      cur = match_child(cur, e);
    if (!cur) return 0;
    first = false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return cur == HWND_DESKTOP ? 0 : cur;
}

bool move_to(LONG x, LONG y) {
  mouse(InputKind::mouse_move, x, y, 0);
  return true;
}

bool click_at(LONG x, LONG y, int button) {
  mouse(InputKind::mouse_move, x, y, 0);
  mouse(InputKind::mouse_down, x, y, button);
  mouse(InputKind::mouse_up, x, y, button);
  return true;
}

bool double_click_at(LONG x, LONG y, int button) {
  // Two presses close together in time and place: the window manager makes
  // the second one WM_BUTTONnDBLCLK, as with a real mouse.
  click_at(x, y, button);
  mouse(InputKind::mouse_down, x, y, button);
  mouse(InputKind::mouse_up, x, y, button);
  return true;
}

bool click(HWND hwnd, int button) {
  POINTL p;
  // When the centre cannot be found, no event is injected and the result is false.
  return centre_of(hwnd, &p) && click_at(p.x, p.y, button);
}

bool double_click(HWND hwnd, int button) {
  POINTL p;
  return centre_of(hwnd, &p) && double_click_at(p.x, p.y, button);
}

bool wait_idle(int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int quiet = 0;
  while (std::chrono::steady_clock::now() < end) {
    // One busy look resets the count, so the two idle looks must be consecutive. A timeout of 0
    // returns false without looking.
    quiet = wm::all_queues_idle() ? quiet + 1 : 0;
    if (quiet >= 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  return false;
}

bool wait_idle_window(HWND hwnd, int timeout_ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  int quiet = 0;
  while (std::chrono::steady_clock::now() < end) {
    quiet = wm::window_queue_idle(hwnd) ? quiet + 1 : 0;
    if (quiet >= 2) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
  }
  return false;
}

std::string text(HWND hwnd) {
  LONG len = WinQueryWindowTextLength(hwnd);
  // The extra 256 bytes hold the terminating zero and leave room for a text that grows between the
  // two calls. A negative length counts as 0.
  std::string s((size_t)std::max<LONG>(len, 0) + 256, '\0');
  LONG n = WinQueryWindowText(hwnd, (LONG)s.size(), s.data());
  s.resize((size_t)std::max<LONG>(n, 0));
  return s;
}

void register_reader(PCSZ class_name, Reader reader) {
  std::lock_guard<std::mutex> lk(readers_lock());
  // A second registration for the same class replaces the first.
  readers()[class_key(class_name)] = reader;
}

std::string state(HWND hwnd) {
  if (!WinIsWindow(0, hwnd)) return "";
  std::string s = "id=" + std::to_string(wm::id(hwnd));
  s += std::string(" visible=") + (WinIsWindowVisible(hwnd) ? "1" : "0");
  s += std::string(" enabled=") + (WinIsWindowEnabled(hwnd) ? "1" : "0");
  s += std::string(" focus=") + (WinQueryFocus(HWND_DESKTOP) == hwnd ? "1" : "0");
  // The reader is copied out and called after the lock is released: the mutex is not recursive, so
  // a reader calling state() or register_reader would otherwise deadlock.
  Reader r = nullptr;
  {
    std::lock_guard<std::mutex> lk(readers_lock());
    auto it = readers().find(wm::class_name(hwnd));
    if (it != readers().end()) r = it->second;
  }
  if (r) r(hwnd, &s);
  return s;
}

ULONG screenshot(const char* host_path) {
  wm::present_if_needed();
  return capture_png(host_path);
}

}  // namespace os2::robot
