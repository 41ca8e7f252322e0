/*
 * Wraps the Linux futex call for threads of one process; the deadline is absolute, so a caller can
 * compute it once and wait again after a spurious wake-up.
 */
#include "host/futex.h"

#include <errno.h>
#include <limits.h>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace os2 {

static_assert(sizeof(std::atomic<uint32_t>) == 4 && std::atomic<uint32_t>::is_always_lock_free,
              "a futex word is a plain 32-bit word");

bool futex_wait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* deadline) {
  long rc = syscall(SYS_futex, (uint32_t*)word, FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, expected, deadline, NULL,
                    FUTEX_BITSET_MATCH_ANY);
  // A word already changed (EAGAIN) or a signal (EINTR) counts as a wake-up.
  return rc == 0 || errno != ETIMEDOUT;
}

void futex_wake_all(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, (uint32_t*)word, FUTEX_WAKE | FUTEX_PRIVATE_FLAG, INT_MAX, NULL, NULL, 0);
}

timespec deadline_after_ms(unsigned long ms) {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += (time_t)(ms / 1000);
  t.tv_nsec += (long)(ms % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 0.7 s plus 900 ms gives 1.6 s.
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec++;
    t.tv_nsec -= 1000000000L;
  }
  return t;
}

}  // namespace os2
