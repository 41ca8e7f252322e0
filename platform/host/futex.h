// Sleeping on a 32-bit word of this process until another thread changes it.
#pragma once
#include <stdint.h>
#include <time.h>

#include <atomic>

namespace os2 {

// Sleeps while *word holds expected, until woken or (deadline not NULL)
// the CLOCK_MONOTONIC time *deadline passes. False only on time-out; a
// wake-up without cause returns true, so callers look at the word again.
bool futex_wait(std::atomic<uint32_t>* word, uint32_t expected, const timespec* deadline);
void futex_wake_all(std::atomic<uint32_t>* word);

// The CLOCK_MONOTONIC time ms milliseconds from now.
timespec deadline_after_ms(unsigned long ms);

}  // namespace os2
