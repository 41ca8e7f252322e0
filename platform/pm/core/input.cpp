// Input: the display's events enter one system input queue in arrival
// order. Its head goes to the thread that owns the target window, and the
// target is found only when the event reaches the head (mouse: the capture
// window or the window under the pointer; keys: the focus window), so a focus
// change made while handling one key applies to the next. As on the platform,
// the next event waits until the thread that took the previous one asks for
// a message again.
#include <algorithm>
#include <cstdlib>

#include "display/coords.h"
#include "display/display.h"
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"

namespace os2::wm {

namespace {
struct RawInput {
  InputEvent m_ev;
  ULONG m_time = 0;
  POINTL m_pos{0, 0};  // desktop PM coordinates
};
std::deque<RawInput> g_sysq;
Queue* g_input_owner = nullptr;
POINTL g_pointer{0, 0};
// The last button press, for double-click detection.
struct LastDown {
  int m_button = 0;
  ULONG m_time = 0;
  POINTL m_pos{0, 0};
  HWND m_hwnd = 0;
  bool m_was_double = false;
} g_last_down;
}  // namespace

POINTL pointer_pos() { return g_pointer; }

void set_pointer_pos(LONG x, LONG y) { g_pointer = POINTL{x, y}; }

// The deepest visible window at a desktop point (lock held).
static HWND window_at(POINTL p) {
  Window* w = get(HWND_DESKTOP);
  for (;;) {
    Window* hit = nullptr;
    for (HWND c : w->m_children) {
      Window* cw = get(c);
      if (!cw || !(cw->m_style & WS_VISIBLE)) continue;
      if (p.x >= cw->m_x && p.y >= cw->m_y && p.x < cw->m_x + cw->m_cx && p.y < cw->m_y + cw->m_cy) {
        hit = cw;
        break;
      }
    }
    if (!hit) return w->m_hwnd == HWND_DESKTOP ? 0 : w->m_hwnd;
    p.x -= hit->m_x;
    p.y -= hit->m_y;
    w = hit;
  }
}

static bool disabled_in_chain(HWND hwnd) {
  for (Window* w = get(hwnd); w && w->m_hwnd != HWND_DESKTOP; w = get(w->m_parent))
    if (w->m_style & WS_DISABLED) return true;
  return false;
}

static bool is_mouse(const InputEvent& ev) {
  return ev.m_kind == InputKind::mouse_move || ev.m_kind == InputKind::mouse_down ||
         ev.m_kind == InputKind::mouse_up || ev.m_kind == InputKind::mouse_double_click;
}

// The window an event goes to now; 0 when it is to be dropped (lock held).
static HWND target_of(const RawInput& in) {
  if (is_mouse(in.m_ev)) {
    HWND cap = capture_window();
    if (cap && get(cap)) return cap;
    HWND h = window_at(in.m_pos);
    if (!h || (in.m_ev.m_kind != InputKind::mouse_move && disabled_in_chain(h))) return 0;
    if (in.m_ev.m_kind == InputKind::mouse_move && disabled_in_chain(h)) return 0;
    return h;
  }
  if (in.m_ev.m_kind == InputKind::key_down || in.m_ev.m_kind == InputKind::key_up) {
    HWND f = focus_window();
    if (f && get(f)) return f;
    HWND a = active_window();
    return a && get(a) ? a : 0;
  }
  return 0;
}

static void prune_head() {
  while (!g_sysq.empty() && !target_of(g_sysq.front())) g_sysq.pop_front();
}

bool input_pending_for(Queue* q) {
  prune_head();
  if (g_sysq.empty()) return false;
  Window* w = get(target_of(g_sysq.front()));
  return w && w->m_queue.get() == q;
}

bool system_input_empty() {
  prune_head();
  return g_sysq.empty();
}

void release_input_lock(Queue* q) {
  if (g_input_owner == q) {
    g_input_owner = nullptr;
    wake_all();
  }
}

static ULONG button_msg(int button, InputKind kind, bool dbl) {
  int b = std::clamp(button, 1, 3) - 1;
  if (kind == InputKind::mouse_up) return WM_BUTTON1UP + 3 * b;
  return (dbl ? WM_BUTTON1DBLCLK : WM_BUTTON1DOWN) + 3 * b;
}

static bool is_double(const RawInput& in, HWND target) {
  if (in.m_ev.m_kind == InputKind::mouse_double_click) return true;
  const LastDown& l = g_last_down;
  if (l.m_was_double || l.m_button != in.m_ev.m_button || l.m_hwnd != target) return false;
  if (in.m_time - l.m_time > (ULONG)WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)) return false;
  return std::abs(in.m_pos.x - l.m_pos.x) <= WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK) &&
         std::abs(in.m_pos.y - l.m_pos.y) <= WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK);
}

static USHORT shift_flags() {
  USHORT fs = 0;
  if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) fs |= KC_SHIFT;
  if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) fs |= KC_CTRL;
  if (WinGetKeyState(HWND_DESKTOP, VK_ALT) & 0x8000) fs |= KC_ALT;
  return fs;
}

bool take_input(Queue* q, const Filter& f, bool remove, QMSG* out) {
  if (g_input_owner && g_input_owner != q) return false;
  prune_head();
  if (g_sysq.empty()) return false;
  const RawInput& in = g_sysq.front();
  HWND target = target_of(in);
  Window* w = get(target);
  if (!w || w->m_queue.get() != q) return false;
  QMSG m{};
  m.hwnd = target;
  m.time = in.m_time;
  m.ptl = in.m_pos;
  bool dbl = false;
  if (is_mouse(in.m_ev)) {
    POINTL o = desktop_origin(target);
    MPARAM pos = MPFROM2SHORT((SHORT)(in.m_pos.x - o.x), (SHORT)(in.m_pos.y - o.y));
    if (in.m_ev.m_kind == InputKind::mouse_move) {
      m.msg = WM_MOUSEMOVE;
    } else {
      dbl = in.m_ev.m_kind != InputKind::mouse_up && is_double(in, target);
      m.msg = button_msg(in.m_ev.m_button, in.m_ev.m_kind, dbl);
    }
    m.mp1 = pos;
    m.mp2 = MPFROM2SHORT(HT_NORMAL, shift_flags());
  } else {
    USHORT fs = in.m_ev.m_flags;
    if (in.m_ev.m_kind == InputKind::key_up) fs |= KC_KEYUP;
    m.msg = WM_CHAR;
    m.mp1 = MPFROMSH2CH(fs, in.m_ev.m_repeat ? in.m_ev.m_repeat : 1, in.m_ev.m_scan);
    m.mp2 = MPFROM2SHORT(in.m_ev.m_char, in.m_ev.m_vk);
  }
  if (!filter_matches(f, m.hwnd, m.msg)) return false;
  *out = m;
  if (!remove) return true;
  if (is_mouse(in.m_ev) && in.m_ev.m_kind != InputKind::mouse_move &&
      in.m_ev.m_kind != InputKind::mouse_up)
    g_last_down = LastDown{in.m_ev.m_button, in.m_time, in.m_pos, target, dbl};
  keystate_apply(m);
  g_sysq.pop_front();
  g_input_owner = q;
  return true;
}

static void input_sink(const InputEvent& ev, void*) {
  Lock lk(mutex());
  RawInput in;
  in.m_ev = ev;
  in.m_time = now_ms();
  if (is_mouse(ev)) {
    g_pointer = POINTL{ev.m_x, pm_to_device_y(screen_height(), ev.m_y)};
  }
  in.m_pos = g_pointer;
  if (ev.m_kind == InputKind::quit) {
    // Closing the display window ends the program as a quit request would.
    if (!all_queues().empty()) post(all_queues().front().get(), 0, WM_QUIT, 0, 0);
    return;
  }
  if (ev.m_kind == InputKind::key_down || ev.m_kind == InputKind::key_up) keystate_phys(ev);
  if (ev.m_kind == InputKind::mouse_move && !g_sysq.empty() &&
      g_sysq.back().m_ev.m_kind == InputKind::mouse_move)
    g_sysq.back() = in;
  else
    g_sysq.push_back(in);
  wake_all();
}

void install_input_sink() {
  static std::once_flag once;
  std::call_once(once, [] { display_set_input_sink(input_sink, nullptr); });
}

}  // namespace os2::wm
