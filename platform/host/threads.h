// Threads with the platform's thread ids (1 = the thread that loaded the
// layer, usually the program's main thread), and the end of threads and of
// the process.
#pragma once
#include <os2.h>

namespace os2 {

TID current_tid();
PTIB current_tib();
APIRET thread_create(PTID ptid, PFNTHREAD fn, ULONG param, ULONG flags, ULONG stack);
APIRET thread_wait(PTID ptid, ULONG option);
[[noreturn]] void thread_exit(ULONG action, ULONG result);
APIRET thread_sleep(ULONG ms);

// A thread that DosCreateThread made is "starting" until it makes its first
// message queue or waits on an event semaphore (thread_settled: a thread
// that waits so is a worker of its own), ends, or has run for two seconds. A
// program with such a thread is not idle yet: the thread is about to take
// part in its windows.
void thread_settled();
bool threads_starting();

}  // namespace os2
