// Anchor blocks and per-thread state. A thread's record lives in thread-local
// storage; when a thread ends without destroying its queue, the queue is
// closed there: pending senders get 0 and its windows and timers go away.
#include <atomic>

#include "host/threads.h"
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"

namespace os2::wm {

// Created on first use, so static initialisers in other files can already lock it through
// add_init_hook().
WmMutex& mutex() {
  // Never destroyed: threads may still end after static destructors ran.
  static WmMutex* m = new WmMutex;
  return *m;
}

// Sleeping threads to wake once this thread releases the lock.
namespace {
constexpr int kMaxDeferred = 8;
thread_local Parker* t_deferred[kMaxDeferred];
thread_local int t_deferred_count = 0;
}  // namespace

// Sleepers are woken after the release, so they do not run straight into a lock that is still
// held.
void WmMutex::unlock() {
  m_mutex.unlock();
  while (t_deferred_count > 0) t_deferred[--t_deferred_count]->wake();
}

// Call with the lock held: a deferred thread is woken only when this thread unlocks. The calling
// thread is awake and needs no wake, and when the list of eight is full the wake happens at once.
void notify(ThreadState* ts) {
  if (!ts || !ts->m_parker.post()) return;
  if (ts == &thread_state()) return;
  if (t_deferred_count < kMaxDeferred) t_deferred[t_deferred_count++] = &ts->m_parker;
  else ts->m_parker.wake();
}

// The lock is held on entry and again on return, but is free during the wait. Callers must
// therefore check their condition again afterwards. A null due waits without a limit.
void wait_notified(Lock& lk, const Clock::time_point* due) {
  ThreadState& ts = thread_state();
  timespec deadline;
  if (due) {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(due->time_since_epoch()).count();
    if (ns < 0) ns = 0;
    // Splits the time into seconds and the rest: 1500000000 ns becomes 1 s and 500000000 ns.
    deadline.tv_sec = (time_t)(ns / 1000000000LL);
    deadline.tv_nsec = (long)(ns % 1000000000LL);
  }
  lk.unlock();
  ts.m_parker.wait(due ? &deadline : nullptr);
  lk.lock();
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
        // m_queue still holds the queue, so q stays valid after leaving the list.
        qs.erase(qs.begin() + i);
        break;
      }
    // wake() tests m_thread, so clearing it keeps others from notifying a thread record that is
    // going away.
    q->m_thread = nullptr;
    m_queue.reset();
  }
}

void set_error(ULONG code) { thread_state().m_error = MAKEERRORID(SEVERITY_ERROR, code); }

void set_last_error(ULONG pmerr_code) { set_error(pmerr_code); }

// Gives 0 for a thread without a message queue, even after WinInitialize.
HAB current_hab() {
  ThreadState& ts = thread_state();
  return ts.m_queue ? ts.m_hab : 0;
}

Queue* current_queue() {
  ThreadState& ts = thread_state();
  return ts.m_queue ? ts.m_queue.get() : nullptr;
}

void wake(Queue* q) {
  if (q && q->m_thread) notify(q->m_thread);
}

void wake_all() {
  for (auto& q : all_queues()) wake(q.get());
}

// Counts from the first call, which starts the clock.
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
    // The hooks run from a copy without the lock, so they may take it themselves. A hook added
    // after this point is not run.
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
  // A repeated call on the same thread keeps its handle.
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
  // Reading clears the error, so a second call returns 0.
  ts.m_error = 0;
  return e;
}

HAB APIENTRY WinQueryAnchorBlock(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || !w->m_queue) return 0;
  return w->m_queue->m_hab;
}
