// Timers. Each belongs to the queue of the thread that started it; a due
// timer yields one WM_TIMER at a time (it does not pile up while the thread
// is busy) and is rescheduled from the moment its message is taken.
#include <algorithm>

#include "host/trace.h"
#include "pm/core/internal.h"

namespace os2::wm {

// Ids for timers without a window run from 0x8000 to 0xFFF0 and then start over. The counter is
// shared by all queues and changed under the lock.
static ULONG g_next_free_id = 0x8000;

// The first due timer in list order that passes the filter wins, even if a later one has been due
// for longer. With remove false the due time stays, so the same timer is found again by the next
// call.
bool take_timer(Queue* q, const Filter& f, bool remove, QMSG* out) {
  Clock::time_point now = Clock::now();
  for (Timer& t : q->m_timers) {
    if (t.m_due > now || !filter_matches(f, t.m_hwnd, WM_TIMER)) continue;
    *out = QMSG{};
    out->hwnd = t.m_hwnd;
    out->msg = WM_TIMER;
    out->mp1 = MPFROMSHORT(t.m_id);
    out->time = now_ms();
    // Counting from now drops the missed ticks: a period of 100 ms due at 1000 but taken at 1350
    // is next due at 1450.
    if (remove) t.m_due = now + t.m_period;
    return true;
  }
  return false;
}

// With no timers the result is time_point::max(), which a caller has to read as "no deadline".
Clock::time_point next_timer_due(Queue* q) {
  Clock::time_point due = Clock::time_point::max();
  for (const Timer& t : q->m_timers) due = std::min(due, t.m_due);
  return due;
}

void remove_window_timers(HWND hwnd) {
  for (auto& q : all_queues()) {
    auto& ts = q->m_timers;
    ts.erase(std::remove_if(ts.begin(), ts.end(), [hwnd](const Timer& t) { return t.m_hwnd == hwnd; }),
             ts.end());
  }
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  OS2_TRACE("WinStartTimer(%u, %x, %u, %u)", hab, hwnd, idTimer, dtTimeout);
  Lock lk(mutex());
  Queue* q = current_queue();
  if (!q || hab != q->m_hab) {
    set_error(PMERR_INVALID_HMQ);
    return 0;
  }
  if (hwnd) {
    Window* w = get(hwnd);
    if (!w) {
      set_error(PMERR_INVALID_HWND);
      return 0;
    }
    if (w->m_queue.get() != q) {
      set_error(PMERR_CALL_FROM_WRONG_THREAD);
      return 0;
    }
  } else {
    // Without a window the caller's id is ignored; the one chosen here is returned and is needed
    // to stop the timer.
    idTimer = g_next_free_id++;
    if (g_next_free_id > 0xFFF0) g_next_free_id = 0x8000;
  }
  auto& ts = q->m_timers;
  ts.erase(std::remove_if(ts.begin(), ts.end(),
                          [&](const Timer& t) { return t.m_hwnd == hwnd && t.m_id == idTimer; }),
           ts.end());
  Timer t;
  t.m_hwnd = hwnd;
  t.m_id = idTimer & 0xFFFF;
  t.m_period = std::chrono::milliseconds(dtTimeout);
  t.m_due = Clock::now() + t.m_period;
  ts.push_back(t);
  wake(q);
  // Id 0 is allowed for a window's timer, but a return of 0 means failure, so 1 is reported. The
  // timer itself keeps id 0 and is stopped with 0.
  return idTimer ? idTimer : 1;
}

BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  OS2_TRACE("WinStopTimer(%u, %x, %u)", hab, hwnd, idTimer);
  Lock lk(mutex());
  Queue* q = nullptr;
  if (hwnd) {
    Window* w = get(hwnd);
    if (!w) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
    // The queue comes from the window, so unlike WinStartTimer this also works from another
    // thread. The root windows have no queue and end in the FALSE below.
    q = w->m_queue.get();
  } else {
    q = current_queue();
  }
  if (!q) return FALSE;
  auto& ts = q->m_timers;
  // Stored ids have 16 bits, so the argument is cut the same way: 0x10005 finds timer 5.
  auto it = std::find_if(ts.begin(), ts.end(),
                         [&](const Timer& t) { return t.m_hwnd == hwnd && t.m_id == (idTimer & 0xFFFF); });
  if (it == ts.end()) return FALSE;
  ts.erase(it);
  return TRUE;
}
