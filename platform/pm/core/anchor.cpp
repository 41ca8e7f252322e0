// Anchor blocks and per-thread state. A thread's record lives in thread-local
// storage; when a thread ends without destroying its queue, the queue is
// closed there: pending senders get 0 and its windows and timers go away.
#include <atomic>

#include "host/threads.h"
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"

namespace os2::wm {

std::mutex& mutex() {
  // Never destroyed: threads may still end after static destructors ran.
  static std::mutex* m = new std::mutex;
  return *m;
}

static std::atomic<HAB> g_next_hab{1};

ThreadState& thread_state() {
  thread_local ThreadState ts;
  if (ts.m_tid == 0) ts.m_tid = current_tid();
  return ts;
}

ThreadState::~ThreadState() {
  Lock lk(mutex());
  if (m_queue) {
    Queue* q = m_queue.get();
    q->m_alive = false;
    fail_pending_sends(q);
    release_input_lock(q);
    orphan_windows(q);
    auto& qs = all_queues();
    for (size_t i = 0; i < qs.size(); i++)
      if (qs[i].get() == q) {
        qs.erase(qs.begin() + i);
        break;
      }
    q->m_thread = nullptr;
    m_queue.reset();
  }
}

void set_error(ULONG code) { thread_state().m_error = MAKEERRORID(SEVERITY_ERROR, code); }

void set_last_error(ULONG pmerr_code) { set_error(pmerr_code); }

HAB current_hab() {
  ThreadState& ts = thread_state();
  return ts.m_queue ? ts.m_hab : 0;
}

Queue* current_queue() {
  ThreadState& ts = thread_state();
  return ts.m_queue ? ts.m_queue.get() : nullptr;
}

void wake(Queue* q) {
  if (q && q->m_thread) q->m_thread->m_cv.notify_all();
}

void wake_all() {
  for (auto& q : all_queues()) wake(q.get());
}

ULONG now_ms() {
  static const Clock::time_point start = Clock::now();
  return (ULONG)std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

static std::vector<void (*)()>& init_hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

void add_init_hook(void (*fn)()) {
  Lock lk(mutex());
  init_hooks().push_back(fn);
}

void run_init_hooks() {
  static std::once_flag once;
  std::call_once(once, [] {
    std::vector<void (*)()> hooks;
    {
      Lock lk(mutex());
      hooks = init_hooks();
    }
    for (auto fn : hooks) fn();
  });
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

HAB APIENTRY WinInitialize(ULONG flOptions) {
  OS2_TRACE("WinInitialize(%u)", flOptions);
  ThreadState& ts = thread_state();
  if (ts.m_hab == 0) ts.m_hab = g_next_hab++;
  init_screen();
  install_input_sink();
  init_pointer();
  run_init_hooks();
  return ts.m_hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
  OS2_TRACE("WinTerminate(%u)", hab);
  ThreadState& ts = thread_state();
  if (hab == 0 || hab != ts.m_hab) {
    set_error(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  if (ts.m_queue) WinDestroyMsgQueue(ts.m_queue->m_hmq);
  ts.m_hab = 0;
  return TRUE;
}

ERRORID APIENTRY WinGetLastError(HAB hab) {
  (void)hab;
  ThreadState& ts = thread_state();
  ERRORID e = ts.m_error;
  ts.m_error = 0;
  return e;
}

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || !w->m_queue) return 0;
  return w->m_queue->m_hab;
}
