// A thread's wake-up permit and a lock built for threads that hand work to
// each other many thousand times a second. Both look at their word for a
// short while before they sleep on it, but only when the process may run on
// more than one processor: there the other thread usually answers within
// microseconds, and a hand-over then costs no system call; on one processor
// a spin would only keep the other thread from running.
#pragma once
#include <stdint.h>
#include <time.h>

#include <atomic>

namespace os2 {

// Whether this process may run on more than one processor (looked up once).
bool may_spin();

class Parker {
 public:
  // Leaves a permit. True when the owner sleeps and must be woken with
  // wake() (which the caller may put off until it has released its locks).
  bool post() { return m_state.exchange(kPermit, std::memory_order_acq_rel) == kSleeping; }
  void wake();
  // Takes a permit, waiting for one until *deadline (CLOCK_MONOTONIC; NULL:
  // no limit). False on time-out. Only the owner thread waits.
  bool wait(const timespec* deadline);

 private:
  static constexpr uint32_t kEmpty = 0, kPermit = 1, kSleeping = 2;
  std::atomic<uint32_t> m_state{kEmpty};
};

// A mutual exclusion lock (0 free, 1 held, 2 held with sleepers).
class HandoverMutex {
 public:
  void lock() {
    uint32_t free = 0;
    if (!m_state.compare_exchange_strong(free, 1, std::memory_order_acquire)) lock_slow();
  }
  bool try_lock() {
    uint32_t free = 0;
    return m_state.compare_exchange_strong(free, 1, std::memory_order_acquire);
  }
  void unlock() {
    if (m_state.exchange(0, std::memory_order_release) == 2) wake_one();
  }

 private:
  void lock_slow();
  void wake_one();
  std::atomic<uint32_t> m_state{0};
};

}  // namespace os2
