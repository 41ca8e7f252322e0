// Sent messages. A send to a window of the calling thread calls its procedure
// at once. A send to another thread's window queues a SentMsg on that thread's
// queue, wakes it and waits for the answer; while waiting, the sender still
// processes messages sent to its own thread, so two threads that send to each
// other (also nested, both ways) never deadlock. A send whose receiver goes
// away is answered with 0.
#include <algorithm>

#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"

namespace os2::wm {

MRESULT call_window(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<Window> keep;
  PFNWP proc;
  {
    Lock lk(mutex());
    keep = find(hwnd);
    if (!keep) {
      set_error(PMERR_INVALID_HWND);
      return 0;
    }
    proc = keep->m_proc;
  }
  if (!proc) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return proc(hwnd, msg, mp1, mp2);
}

void process_sent(Lock& lk, Queue* q, std::shared_ptr<SentMsg> s) {
  q->m_receiving.push_back(s);
  lk.unlock();
  MRESULT r = s->m_call ? s->m_call() : call_window(s->m_hwnd, s->m_msg, s->m_mp1, s->m_mp2);
  lk.lock();
  q->m_receiving.erase(std::find(q->m_receiving.begin(), q->m_receiving.end(), s));
  if (!s->m_done) {
    s->m_result = r;
    s->m_done = true;
    notify(s->m_sender);
  }
}

void fail_pending_sends(Queue* q) {
  for (auto& s : q->m_sent) {
    s->m_result = 0;
    s->m_done = true;
    notify(s->m_sender);
  }
  q->m_sent.clear();
}

// Queues s on the receiver and waits for its answer (lock held).
static MRESULT send_across(Lock& lk, Queue* target, const std::shared_ptr<SentMsg>& sp) {
  ThreadState& ts = thread_state();
  SentMsg& s = *sp;
  s.m_sender = &ts;
  s.m_sender_hmq = ts.m_queue ? ts.m_queue->m_hmq : 0;
  if (!target->m_alive || !target->m_thread) return 0;
  target->m_sent.push_back(sp);
  ts.m_sending++;
  wake(target);
  while (!s.m_done) {
    Queue* own = ts.m_queue.get();
    if (own && !own->m_sent.empty()) {
      auto in = own->m_sent.front();
      own->m_sent.pop_front();
      process_sent(lk, own, in);
      continue;
    }
    wait_notified(lk, nullptr);
  }
  ts.m_sending--;
  return s.m_result;
}

MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  if (!w->m_queue) {
    lk.unlock();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
  if (w->m_queue->m_thread == &thread_state()) {
    lk.unlock();
    return call_window(hwnd, msg, mp1, mp2);
  }
  auto s = std::make_shared<SentMsg>();
  s->m_hwnd = hwnd;
  s->m_msg = msg;
  s->m_mp1 = mp1;
  s->m_mp2 = mp2;
  std::shared_ptr<Queue> target = w->m_queue;
  return send_across(lk, target.get(), s);
}

MRESULT run_on_owner(HWND hwnd, std::function<MRESULT()> fn) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  if (!w->m_queue || w->m_queue->m_thread == &thread_state()) {
    lk.unlock();
    return fn();
  }
  auto s = std::make_shared<SentMsg>();
  s->m_hwnd = hwnd;
  s->m_call = std::move(fn);
  std::shared_ptr<Queue> target = w->m_queue;
  return send_across(lk, target.get(), s);
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  OS2_TRACE("WinSendMsg(%x, %x, %p, %p)", hwnd, msg, mp1, mp2);
  return send(hwnd, msg, mp1, mp2);
}

BOOL APIENTRY WinInSendMsg(HAB hab) {
  (void)hab;
  Lock lk(mutex());
  Queue* q = current_queue();
  return q && !q->m_receiving.empty() && !q->m_receiving.back()->m_done;
}

// The calling thread's queue, for a call about the messages sent to it; 0
// with PMERR_INVALID_HMQ set when the thread has none. The lock is held.
static Queue* receiving_queue() {
  Queue* q = current_queue();
  if (!q) set_error(PMERR_INVALID_HMQ);
  return q;
}

BOOL APIENTRY WinReplyMsg(HAB hab, HMQ hmqSender, HMQ hmqReceiver, MRESULT mresult) {
  (void)hab;
  (void)hmqReceiver;
  Lock lk(mutex());
  Queue* q = receiving_queue();
  if (!q) return FALSE;
  for (auto it = q->m_receiving.rbegin(); it != q->m_receiving.rend(); ++it) {
    SentMsg* s = it->get();
    if (!s->m_done && s->m_sender_hmq == hmqSender) {
      s->m_result = mresult;
      s->m_done = true;
      notify(s->m_sender);
      return TRUE;
    }
  }
  set_error(PMERR_INVALID_HMQ);
  return FALSE;
}

// The message from another thread that the calling thread handles now (the
// innermost one not yet answered), when it came from hmqSender or, with 0,
// from anyone: the sender's queue, with the message in *pqmsg; 0 otherwise.
HMQ APIENTRY WinQuerySendMsg(HAB hab, HMQ hmqSender, HMQ hmqReceiver, PQMSG pqmsg) {
  (void)hab;
  (void)hmqReceiver;
  Lock lk(mutex());
  Queue* q = receiving_queue();
  if (!q) return 0;
  for (auto it = q->m_receiving.rbegin(); it != q->m_receiving.rend(); ++it) {
    SentMsg* s = it->get();
    if (s->m_done) continue;
    if (s->m_call || (hmqSender && s->m_sender_hmq != hmqSender)) return 0;
    if (pqmsg) {
      *pqmsg = QMSG{};
      pqmsg->hwnd = s->m_hwnd;
      pqmsg->msg = s->m_msg;
      pqmsg->mp1 = s->m_mp1;
      pqmsg->mp2 = s->m_mp2;
    }
    return s->m_sender_hmq;
  }
  return 0;
}

BOOL APIENTRY WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf) {
  if (rgf & BMSG_POSTQUEUE) {
    std::vector<HMQ> hmqs;
    {
      Lock lk(mutex());
      for (auto& q : all_queues()) hmqs.push_back(q->m_hmq);
    }
    for (HMQ h : hmqs) WinPostQueueMsg(h, msg, mp1, mp2);
    return TRUE;
  }
  std::vector<HWND> targets;
  std::vector<HWND> todo = children(hwndParent);
  while (!todo.empty()) {
    HWND h = todo.back();
    todo.pop_back();
    if (!(rgf & BMSG_FRAMEONLY) || is_class(h, WC_FRAME))
      targets.push_back(h);
    if (rgf & BMSG_DESCENDANTS)
      for (HWND c : children(h)) todo.push_back(c);
  }
  for (HWND h : targets) {
    if (rgf & BMSG_SEND)
      send(h, msg, mp1, mp2);
    else
      WinPostMsg(h, msg, mp1, mp2);
  }
  return TRUE;
}
