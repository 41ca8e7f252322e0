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

}  // namespace os2
