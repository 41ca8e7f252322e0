/*
 * Holds the waiting sides of a one-owner permit and of a lock, both built on one futex word. A
 * waiter polls the word for a while if several processors are available, then marks it as slept on
 * and sleeps. The waking side exchanges the word and makes a system call only when it gets that
 * mark back, so the mark must be set before the sleep.
 */
#include "host/parker.h"

#include <limits.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "host/futex.h"

namespace os2 {
namespace {

// About 100 microseconds of looking before sleeping: longer than a sent
// message's round trip between two running threads and than the few file
// calls a worker makes between two reports (30 microseconds caught fewer of
// those: a run over small files took 10% longer), short beside a wait for
// the user.
constexpr int kSpinRounds = 64;
constexpr long kSpinNs = 100000;
constexpr int kLockSpins = 2000;

inline void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long)t.tv_sec * 1000000000L + t.tv_nsec;
}

bool passed(const timespec* deadline) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec > deadline->tv_sec || (now.tv_sec == deadline->tv_sec && now.tv_nsec >= deadline->tv_nsec);
}

void futex_wake_count(std::atomic<uint32_t>* word, int n) {
  syscall(SYS_futex, (uint32_t*)word, FUTEX_WAKE | FUTEX_PRIVATE_FLAG, n, NULL, NULL, 0);
}

}  // namespace

// A failed affinity query counts as one processor, so nobody spins then.
bool may_spin() {
  static const bool several = [] {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return false;
    return CPU_COUNT(&set) > 1;
  }();
  return several;
}

void Parker::wake() { futex_wake_count(&m_state, INT_MAX); }

bool Parker::wait(const timespec* deadline) {
  if (m_state.exchange(kEmpty, std::memory_order_acq_rel) == kPermit) return true;
  if (may_spin()) {
    long until = now_ns() + kSpinNs;
    for (;;) {
      for (int i = 0; i < kSpinRounds; ++i) {
        if (m_state.load(std::memory_order_relaxed) == kPermit) {
          m_state.store(kEmpty, std::memory_order_relaxed);
          // Pairs with the exchange in post(), so what the poster wrote before it is visible here;
          // the polling itself stays relaxed and cheap.
          std::atomic_thread_fence(std::memory_order_acquire);
          return true;
        }
        cpu_relax();
      }
      if (now_ns() >= until || (deadline && passed(deadline))) break;
    }
  }
  uint32_t expected = kEmpty;
  // Fails only when post() got in since the last look; that permit is taken at once.
  if (!m_state.compare_exchange_strong(expected, kSleeping, std::memory_order_acq_rel)) {
    m_state.store(kEmpty, std::memory_order_relaxed);
    return true;
  }
  for (;;) {
    bool in_time = futex_wait(&m_state, kSleeping, deadline);
    if (m_state.load(std::memory_order_acquire) == kPermit) {
      m_state.store(kEmpty, std::memory_order_relaxed);
      return true;
    }
    if (!in_time || (deadline && passed(deadline))) {
      expected = kSleeping;
      // A post() may land between the time-out and this exchange. The exchange then fails and the
      // wait succeeds, so the permit isn't lost.
      if (m_state.compare_exchange_strong(expected, kEmpty, std::memory_order_acq_rel)) return false;
      m_state.store(kEmpty, std::memory_order_relaxed);
      return true;
    }
  }
}

// After the spin the lock is taken with 2, not 1, since others may still sleep; at worst the later
// unlock makes one needless wake call.
void HandoverMutex::lock_slow() {
  if (may_spin()) {
    for (int i = 0; i < kLockSpins; ++i) {
      cpu_relax();
      if (m_state.load(std::memory_order_relaxed) == 0 && try_lock()) return;
    }
  }
  while (m_state.exchange(2, std::memory_order_acquire) != 0) futex_wait(&m_state, 2, nullptr);
}

void HandoverMutex::wake_one() { futex_wake_count(&m_state, 1); }

}  // namespace os2
