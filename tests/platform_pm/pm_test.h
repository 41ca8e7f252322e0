// Helpers of the window manager tests: a watchdog that fails a deadlocked
// test instead of letting it hang, a message log, and a pump with a timeout.
#pragma once
#include <gtest/gtest.h>
#include <os2.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pmtest {

// Aborts the test program when the scope is not left within the limit.
class Watchdog {
 public:
  explicit Watchdog(int seconds = 20) : m_thread([this, seconds] {
    std::unique_lock<std::mutex> lk(m_mutex);
    if (!m_cv.wait_for(lk, std::chrono::seconds(seconds), [this] { return m_done; })) {
      fprintf(stderr, "watchdog: test still running after %d s (deadlock?)\n", seconds);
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

// A thread-safe list of events ("name msg" strings) in the order they happened.
class Log {
 public:
  void add(const std::string& s) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_items.push_back(s);
  }
  std::vector<std::string> items() {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_items;
  }
  void clear() {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_items.clear();
  }
  size_t size() {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_items.size();
  }

 private:
  std::mutex m_mutex;
  std::vector<std::string> m_items;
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

inline HWND make_window(HAB hab, PCSZ cls, PFNWP proc, HWND parent = HWND_DESKTOP,
                        ULONG style = 0, LONG x = 0, LONG y = 0, LONG cx = 100, LONG cy = 100,
                        ULONG id = 0, HWND owner = 0) {
  WinRegisterClass(hab, cls, proc, 0, 8);
  return WinCreateWindow(parent, cls, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr,
                         nullptr);
}

}  // namespace pmtest
