// Message queues: one per thread. The get loop takes, in this order, messages
// sent from other threads (processed, never returned), posted messages, input
// from the system input queue, WM_TIMER from due timers and finally WM_PAINT
// for windows with an update region; with nothing left it presents pending
// drawing and waits until something arrives or the next timer falls due.
#include <algorithm>
#include <cstring>

#include "host/threads.h"
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"
#include "pm/core/wm.h"

namespace os2::wm {

static HMQ g_next_hmq = 0x100;

std::vector<std::shared_ptr<Queue>>& all_queues() {
  static auto* qs = new std::vector<std::shared_ptr<Queue>>;
  return *qs;
}

std::shared_ptr<Queue> queue_of_hmq(HMQ hmq) {
  if (hmq == HMQ_CURRENT) return thread_state().m_queue;
  for (auto& q : all_queues())
    if (q->m_hmq == hmq) return q;
  return nullptr;
}

bool filter_matches(const Filter& f, HWND hwnd, ULONG msg) {
  if (f.m_hwnd && hwnd != f.m_hwnd && !is_descendant(hwnd, f.m_hwnd)) return false;
  if (f.m_first == 0 && f.m_last == 0) return true;
  if (f.m_first <= f.m_last) return msg >= f.m_first && msg <= f.m_last;
  // A reversed range names the messages outside (last, first).
  return msg >= f.m_first || msg <= f.m_last;
}

bool post(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!q || !q->m_alive) return false;
  if (q->m_size > 0 && (LONG)q->m_posted.size() >= q->m_size) return false;
  QMSG m{};
  m.hwnd = hwnd;
  m.msg = msg;
  m.mp1 = mp1;
  m.mp2 = mp2;
  m.time = now_ms();
  q->m_posted.push_back(m);
  wake(q);
  return true;
}

static bool take_posted(Queue* q, const Filter& f, bool remove, QMSG* out) {
  for (auto it = q->m_posted.begin(); it != q->m_posted.end(); ++it) {
    if (!filter_matches(f, it->hwnd, it->msg)) continue;
    *out = *it;
    if (remove) q->m_posted.erase(it);
    return true;
  }
  return false;
}

static bool has_work(Queue* q) {
  if (!q->m_sent.empty() || !q->m_posted.empty()) return true;
  if (input_pending_for(q)) return true;
  Filter all;
  QMSG m;
  return take_paint(q, all, &m);
}

// The common body of WinGetMsg, WinPeekMsg and WinWaitMsg. Returns true with
// *out filled when a message matched.
static bool retrieve(Queue* q, const Filter& f, bool remove, bool wait, QMSG* out) {
  Lock lk(mutex());
  release_input_lock(q);
  for (;;) {
    if (!q->m_sent.empty()) {
      auto s = q->m_sent.front();
      q->m_sent.pop_front();
      q->m_idle_wait = false;
      process_sent(lk, q, s);
      continue;
    }
    if (resolve_hit_test(lk, q)) continue;
    if (take_posted(q, f, remove, out) || take_input(q, f, remove, out) ||
        take_timer(q, f, remove, out) || take_paint(q, f, out)) {
      if (out->msg < WM_MOUSEFIRST || out->msg > WM_MOUSELAST) out->ptl = pointer_pos();
      if (remove) q->m_last = *out;
      q->m_idle_wait = false;
      bool press = out->msg == WM_BUTTON1DOWN || out->msg == WM_BUTTON2DOWN ||
                   out->msg == WM_BUTTON3DOWN || out->msg == WM_BUTTON1DBLCLK ||
                   out->msg == WM_BUTTON2DBLCLK || out->msg == WM_BUTTON3DBLCLK;
      if (remove && press) {
        lk.unlock();
        activate_for_click(out->hwnd);
      } else if (remove && out->msg == WM_CHAR && out->hwnd) {
        // Accelerators: the window (or, through WinDefWindowProc, one of
        // its parents) may turn the key into another message in place.
        lk.unlock();
        send(out->hwnd, WM_TRANSLATEACCEL, out, 0);
      }
      return true;
    }
    // Nothing to retrieve: the thread counts as idle until it gets a message.
    q->m_idle_wait = true;
    if (!wait) {
      // A thread that polls shows its drawing too.
      if (present_pending()) {
        lk.unlock();
        present_if_needed();
      }
      return false;
    }
    if (present_pending()) {
      lk.unlock();
      present_if_needed();
      lk.lock();
      continue;
    }
    Clock::time_point due = next_timer_due(q);
    wait_notified(lk, due == Clock::time_point::max() ? nullptr : &due);
  }
}

// Idle: no input waits, and every queue has nothing to retrieve while its
// thread waits for a message or for the answer to a send (a send counts as
// open until its receiver takes it; what the receiver then does decides).
// Set by the first WinCreateMsgQueue (lock held).
static bool g_had_queue = false;

// A program that has made no queue yet is still starting, so it is not idle;
// one whose queues are all gone has nothing left to do. A thread it has just
// started and that has no queue yet (a dialog's worker about to show a
// message) makes it busy as well.
bool all_queues_idle() {
  if (threads_starting()) return false;
  Lock lk(mutex());
  if (!system_input_empty() || (all_queues().empty() && !g_had_queue)) return false;
  for (auto& q : all_queues()) {
    bool waiting = q->m_idle_wait || (q->m_thread && q->m_thread->m_sending > 0);
    if (!waiting || has_work(q.get())) return false;
  }
  return true;
}

// One thread's share of idle: the queue of the thread that owns the window
// waits with nothing to retrieve, and no input is pending.
bool window_queue_idle(HWND hwnd) {
  Lock lk(mutex());
  if (!system_input_empty()) return false;
  Window* w = get(hwnd);
  if (!w || !w->m_queue) return false;
  Queue* q = w->m_queue.get();
  bool waiting = q->m_idle_wait || (q->m_thread && q->m_thread->m_sending > 0);
  return waiting && !has_work(q);
}

bool run_modal_loop(HAB hab, bool (*done)(void*), void* ctx) {
  QMSG qmsg;
  while (!done(ctx)) {
    if (!WinGetMsg(hab, &qmsg, 0, 0, 0)) {
      WinPostQueueMsg(HMQ_CURRENT, WM_QUIT, qmsg.mp1, qmsg.mp2);
      return false;
    }
    WinDispatchMsg(hab, &qmsg);
  }
  return true;
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg) {
  OS2_TRACE("WinCreateMsgQueue(%u, %d)", hab, cmsg);
  ThreadState& ts = thread_state();
  if (hab == 0 || hab != ts.m_hab) {
    set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  Lock lk(mutex());
  if (ts.m_queue) return ts.m_queue->m_hmq;
  auto q = std::make_shared<Queue>();
  q->m_hmq = g_next_hmq++;
  q->m_hab = hab;
  q->m_tid = ts.m_tid;
  q->m_thread = &ts;
  q->m_size = cmsg;
  ts.m_queue = q;
  all_queues().push_back(q);
  g_had_queue = true;
  lk.unlock();
  thread_settled();
  return q->m_hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
  OS2_TRACE("WinDestroyMsgQueue(%u)", hmq);
  ThreadState& ts = thread_state();
  std::shared_ptr<Queue> q;
  {
    Lock lk(mutex());
    q = queue_of_hmq(hmq);
    if (!q || q != ts.m_queue) {
      set_error(q ? PMERR_CALL_FROM_WRONG_THREAD : PMERR_INVALID_HMQ);
      return FALSE;
    }
  }
  destroy_windows_of(q.get());
  free_forgotten_surfaces();
  Lock lk(mutex());
  q->m_alive = false;
  fail_pending_sends(q.get());
  release_input_lock(q.get());
  q->m_timers.clear();
  auto& qs = all_queues();
  qs.erase(std::remove(qs.begin(), qs.end(), q), qs.end());
  q->m_thread = nullptr;
  ts.m_queue.reset();
  return TRUE;
}

BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy) {
  Lock lk(mutex());
  auto q = queue_of_hmq(hmq);
  if (!q || !pmqi) {
    set_error(PMERR_INVALID_HMQ);
    return FALSE;
  }
  MQINFO info{sizeof(MQINFO), 1, q->m_tid, (ULONG)q->m_size, nullptr};
  memcpy(pmqi, &info, std::min<ULONG>(cbCopy, sizeof info));
  return TRUE;
}

ULONG APIENTRY WinQueryQueueStatus(HWND hwndDesktop) {
  (void)hwndDesktop;
  Lock lk(mutex());
  Queue* q = current_queue();
  if (!q) return 0;
  ULONG fs = 0;
  if (!q->m_posted.empty()) fs |= QS_POSTMSG;
  if (!q->m_sent.empty()) fs |= QS_SENDMSG;
  if (input_pending_for(q)) fs |= QS_KEY | QS_MOUSE;
  Filter all;
  QMSG m;
  if (take_paint(q, all, &m)) fs |= QS_PAINT;
  if (next_timer_due(q) <= Clock::now()) fs |= QS_TIMER;
  return fs;
}

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  OS2_TRACE("WinPostMsg(%x, %x, %p, %p)", hwnd, msg, mp1, mp2);
  Lock lk(mutex());
  Queue* q;
  if (hwnd == 0) {
    q = current_queue();
  } else {
    Window* w = get(hwnd);
    if (!w || !w->m_queue) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
    q = w->m_queue.get();
  }
  if (!post(q, hwnd, msg, mp1, mp2)) {
    set_error(q ? PMERR_PARAMETER_OUT_OF_RANGE : PMERR_INVALID_HMQ);
    return FALSE;
  }
  return TRUE;
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  OS2_TRACE("WinPostQueueMsg(%x, %x, %p, %p)", hmq, msg, mp1, mp2);
  Lock lk(mutex());
  auto q = queue_of_hmq(hmq);
  if (!q || !post(q.get(), 0, msg, mp1, mp2)) {
    set_error(PMERR_INVALID_HMQ);
    return FALSE;
  }
  return TRUE;
}

static Queue* queue_for_hab(HAB hab) {
  ThreadState& ts = thread_state();
  if (hab != ts.m_hab || !ts.m_queue) {
    set_error(PMERR_INVALID_HMQ);
    return nullptr;
  }
  return ts.m_queue.get();
}

BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                        ULONG msgFilterLast) {
  Queue* q = queue_for_hab(hab);
  if (!q || !pqmsg) return FALSE;
  Filter f{hwndFilter, msgFilterFirst, msgFilterLast};
  retrieve(q, f, true, true, pqmsg);
  return pqmsg->msg != WM_QUIT;
}

BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                         ULONG msgFilterLast, ULONG fl) {
  Queue* q = queue_for_hab(hab);
  if (!q || !pqmsg) return FALSE;
  if (fl & ~PM_REMOVE) {
    set_error(PMERR_INVALID_FLAG);
    return FALSE;
  }
  Filter f{hwndFilter, msgFilterFirst, msgFilterLast};
  return retrieve(q, f, (fl & PM_REMOVE) != 0, false, pqmsg) ? TRUE : FALSE;
}

BOOL APIENTRY WinWaitMsg(HAB hab, ULONG msgFirst, ULONG msgLast) {
  Queue* q = queue_for_hab(hab);
  if (!q) return FALSE;
  Filter f{0, msgFirst, msgLast};
  QMSG m;
  return retrieve(q, f, false, true, &m) ? TRUE : FALSE;
}

MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg) {
  (void)hab;
  if (!pqmsg || pqmsg->hwnd == 0) return 0;
  return call_window(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
}

BOOL APIENTRY WinQueryMsgPos(HAB hab, PPOINTL pptl) {
  (void)hab;
  Lock lk(mutex());
  Queue* q = current_queue();
  if (!q || !pptl) return FALSE;
  *pptl = q->m_last.ptl;
  return TRUE;
}

ULONG APIENTRY WinQueryMsgTime(HAB hab) {
  (void)hab;
  Lock lk(mutex());
  Queue* q = current_queue();
  return q ? q->m_last.time : 0;
}
