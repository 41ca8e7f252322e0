// Helpers shared by the window manager tests: a watchdog that fails a
// deadlocked test instead of letting it hang, the calling thread's anchor
// block and queue, and a message pump with a timeout.
#pragma once
#include <os2.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace pmtesting {

// Aborts the test program when the scope is not left within the limit.
class Watchdog {
 public:
  explicit Watchdog(int seconds = 30)
      : m_thread([this, seconds] {
          std::unique_lock<std::mutex> lk(m_mutex);
          if (!m_cv.wait_for(lk, std::chrono::seconds(seconds), [this] { return m_done; })) {
            std::fprintf(stderr, "watchdog: test still running after %d s (deadlock?)\n", seconds);
            std::abort();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard<std::mutex> lk(m_mutex);
      m_done = true;
    }
    m_cv.notify_all();
    m_thread.join();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_done = false;
  std::thread m_thread;
};

// The calling thread's anchor block and queue for one test.
struct PmThread {
  HAB m_hab = 0;
  HMQ m_hmq = 0;
  PmThread() {
    m_hab = WinInitialize(0);
    m_hmq = WinCreateMsgQueue(m_hab, 0);
  }
  ~PmThread() {
    WinDestroyMsgQueue(m_hmq);
    WinTerminate(m_hab);
  }
};

// Dispatches messages until cond() holds; false after the timeout.
template <class Cond>
bool pump_until(HAB hab, Cond cond, int timeout_ms = 5000) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  QMSG q;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (WinPeekMsg(hab, &q, 0, 0, 0, PM_REMOVE))
      WinDispatchMsg(hab, &q);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace pmtesting
