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
  ULONG m_seq = 0;
  // Set once WM_HITTEST answers chose the target (windows of CS_HITTEST classes).
  bool m_resolved = false;
  HWND m_target = 0;
};
ULONG g_next_seq = 1;
// Never destroyed: the display thread may still deliver input while the
// process ends.
std::deque<RawInput>& g_sysq = *new std::deque<RawInput>;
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

// The windows under a desktop point in the order a hit test tries them:
// the topmost child subtree first, each window after its own children
// (lock held).
static void hit_list(Window* w, POINTL p, std::vector<HWND>& out) {
  for (HWND c : w->m_children) {
    Window* cw = get(c);
    if (!cw || !(cw->m_style & WS_VISIBLE)) continue;
    if (p.x < cw->m_x || p.y < cw->m_y || p.x >= cw->m_x + cw->m_cx || p.y >= cw->m_y + cw->m_cy) continue;
    hit_list(cw, POINTL{p.x - cw->m_x, p.y - cw->m_y}, out);
    out.push_back(c);
  }
}

static std::vector<HWND> hits_at(POINTL p) {
  std::vector<HWND> out;
  hit_list(get(HWND_DESKTOP), p, out);
  return out;
}

static bool asks_hit_test(HWND hwnd) {
  Window* w = get(hwnd);
  return w && w->m_class && (w->m_class->m_style & CS_HITTEST);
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
    if (in.m_resolved) return get(in.m_target) ? in.m_target : 0;
    std::vector<HWND> hits = hits_at(in.m_pos);
    if (hits.empty()) return 0;
    // A window that answers WM_HITTEST itself is, until it has answered,
    // the target whose thread resolves the event.
    if (asks_hit_test(hits[0])) return hits[0];
    return disabled_in_chain(hits[0]) ? 0 : hits[0];
  }
  if (in.m_ev.m_kind == InputKind::key_down || in.m_ev.m_kind == InputKind::key_up) {
    HWND f = focus_window();
    if (f && get(f)) return f;
    HWND a = active_window();
    return a && get(a) ? a : 0;
  }
  return 0;
}

static bool needs_hit_test(const RawInput& in) {
  if (!is_mouse(in.m_ev) || in.m_resolved) return false;
  HWND cap = capture_window();
  if (cap && get(cap)) return false;
  std::vector<HWND> hits = hits_at(in.m_pos);
  return !hits.empty() && asks_hit_test(hits[0]);
}

bool resolve_hit_test(Lock& lk, Queue* q) {
  if (g_sysq.empty() || (g_input_owner && g_input_owner != q)) return false;
  RawInput& head = g_sysq.front();
  if (!needs_hit_test(head)) return false;
  std::vector<HWND> hits = hits_at(head.m_pos);
  Window* first = get(hits[0]);
  if (!first || first->m_queue.get() != q) return false;
  ULONG seq = head.m_seq;
  POINTL pos = head.m_pos;
  std::vector<std::pair<HWND, bool>> tries;
  for (HWND h : hits) tries.emplace_back(h, asks_hit_test(h));
  lk.unlock();
  HWND target = 0;
  for (auto [h, ask] : tries) {
    if (!ask) {
      if (!WinIsWindowEnabled(h)) break;
      target = h;
      break;
    }
    POINTL at = pos;
    WinMapWindowPoints(HWND_DESKTOP, h, &at, 1);
    LONG r = (LONG)LONGFROMMR(send(h, WM_HITTEST, MPFROM2SHORT((SHORT)at.x, (SHORT)at.y), 0));
    if (r == HT_TRANSPARENT) continue;
    if (r == HT_NORMAL || r > 0) target = h;
    break;
  }
  lk.lock();
  if (!g_sysq.empty() && g_sysq.front().m_seq == seq) {
    g_sysq.front().m_resolved = true;
    g_sysq.front().m_target = target;
  }
  return true;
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
  if (needs_hit_test(in)) return false;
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
  in.m_seq = g_next_seq++;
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
