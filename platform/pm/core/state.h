// Internal records of the window manager: threads, queues, classes and windows.
// One process-wide lock guards all of them; a thread waits on a wake-up permit
// of its own, which others leave with the lock held and look at again after
// it. Window procedures are always called with the lock released.
#pragma once
#include <os2.h>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/parker.h"
#include "pm/core/region.h"

namespace os2 {
struct Surface;
}

namespace os2::wm {

using Clock = std::chrono::steady_clock;
// The window manager's lock. Wake-ups of sleeping threads asked for while it
// is held are made as it is released, so that the woken thread does not at
// once have to wait for it.
class WmMutex {
 public:
  void lock() { m_mutex.lock(); }
  bool try_lock() { return m_mutex.try_lock(); }
  void unlock();

 private:
  HandoverMutex m_mutex;
};
using Lock = std::unique_lock<WmMutex>;

struct Queue;
struct ThreadState;

// A message sent to a window of another thread. The sender waits until m_done;
// the receiver fills m_result. m_call, when set, replaces the window procedure
// call (a window operation run on the owner thread).
struct SentMsg {
  HWND m_hwnd = 0;
  ULONG m_msg = 0;
  MPARAM m_mp1 = nullptr;
  MPARAM m_mp2 = nullptr;
  std::function<MRESULT()> m_call;
  ThreadState* m_sender = nullptr;
  HMQ m_sender_hmq = 0;
  MRESULT m_result = nullptr;
  bool m_done = false;
};

struct Timer {
  HWND m_hwnd = 0;
  ULONG m_id = 0;
  std::chrono::milliseconds m_period{0};
  Clock::time_point m_due;
  bool m_pending = false;
};

struct Queue {
  HMQ m_hmq = 0;
  HAB m_hab = 0;
  TID m_tid = 0;
  ThreadState* m_thread = nullptr;
  LONG m_size = 0;
  std::deque<QMSG> m_posted;
  std::deque<std::shared_ptr<SentMsg>> m_sent;
  std::vector<Timer> m_timers;
  // Sent messages being processed on this thread, innermost last. Shared
  // with the sender, which may be released early by WinReplyMsg.
  std::vector<std::shared_ptr<SentMsg>> m_receiving;
  bool m_alive = true;
  // Set when the get loop last found nothing to retrieve, cleared when it
  // takes a message.
  bool m_idle_wait = false;
  bool m_quit_pending = false;
  QMSG m_last{};
};

struct ThreadState {
  HAB m_hab = 0;
  TID m_tid = 0;
  ERRORID m_error = 0;
  std::shared_ptr<Queue> m_queue;
  // Left by whoever has something for this thread (see notify).
  Parker m_parker;
  // Sends to other threads this thread is waiting on.
  int m_sending = 0;
  ~ThreadState();
};

struct WindowClass {
  std::string m_name;
  PFNWP m_proc = nullptr;
  ULONG m_style = 0;
  ULONG m_cb_words = 0;
};

struct PresParam {
  ULONG m_id = 0;
  std::vector<BYTE> m_value;
};

struct Window {
  HWND m_hwnd = 0;
  std::shared_ptr<WindowClass> m_class;
  PFNWP m_proc = nullptr;
  ULONG m_style = 0;
  USHORT m_id = 0;
  HWND m_parent = 0;
  HWND m_owner = 0;
  // Children from the top of the z-order to the bottom.
  std::vector<HWND> m_children;
  // Position relative to the parent, PM coordinates (origin lower left).
  LONG m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
  std::shared_ptr<Queue> m_queue;
  std::vector<BYTE> m_words;
  // Full pointer values stored through WinSetWindowPtr, keyed by offset; the
  // word bytes hold their low 32 bits so a ULONG write is noticed.
  std::map<LONG, void*> m_ptr_words;
  std::vector<PresParam> m_presparams;
  std::string m_text;
  Region m_update;
  HWND m_focus_save = 0;
  // Top-level windows only: the surface the window and its children draw on.
  Surface* m_surface = nullptr;
  // Cleared by WinEnableWindowUpdate(FALSE), which takes WS_VISIBLE away
  // without taking the window off the screen.
  bool m_update_enabled = true;
  bool m_destroying = false;
};

// The lock over every record below.
WmMutex& mutex();
// Tells the thread to look at its records again (lock held).
void notify(ThreadState* ts);
// Releases the lock until this thread is notified or due passes (NULL: no
// limit), and takes it again. May return early: callers look again.
void wait_notified(Lock& lk, const Clock::time_point* due);

ThreadState& thread_state();
void set_error(ULONG code);

// Window table (callers hold the lock).
std::shared_ptr<Window> find(HWND hwnd);
Window* get(HWND hwnd);
std::vector<std::shared_ptr<Queue>>& all_queues();
std::shared_ptr<Queue> queue_of_hmq(HMQ hmq);
Queue* current_queue();

// Wakes the thread that owns the queue (lock held).
void wake(Queue* q);
void wake_all();

}  // namespace os2::wm
