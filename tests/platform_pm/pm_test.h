// Helpers of the window manager tests: a watchdog that fails a deadlocked
// test instead of letting it hang, a message log, and a pump with a timeout.
#pragma once
#include <gtest/gtest.h>
#include <os2.h>

#include "pm_testing.h"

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

using pmtesting::PmThread;
using pmtesting::Watchdog;
using pmtesting::pump_until;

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

inline HWND make_window(HAB hab, PCSZ cls, PFNWP proc, HWND parent = HWND_DESKTOP,
                        ULONG style = 0, LONG x = 0, LONG y = 0, LONG cx = 100, LONG cy = 100,
                        ULONG id = 0, HWND owner = 0) {
  WinRegisterClass(hab, cls, proc, 0, 8);
  return WinCreateWindow(parent, cls, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr,
                         nullptr);
}

}  // namespace pmtest
