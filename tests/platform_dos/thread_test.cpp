// Threads and semaphores, each under a watchdog.
#include <gtest/gtest.h>
#include <os2.h>

#include <atomic>

#include "watchdog.h"

namespace {

// Shared by the worker threads. The test creates both semaphores before it starts a thread that
// uses them.
std::atomic<int> g_counter{0};
HEV g_go;
HMTX g_mutex;

// Holds at the event until the test opens it, then adds param 1000 times under the mutex.
VOID Worker(ULONG param) {
  DosWaitEventSem(g_go, SEM_INDEFINITE_WAIT);
  for (int i = 0; i < 1000; ++i) {
    DosRequestMutexSem(g_mutex, SEM_INDEFINITE_WAIT);
    // Load and store are separate steps, so the atomic type alone does not protect the sum.
    // Without the mutex, one worker could overwrite the other's addition.
    int v = g_counter.load();
    g_counter.store(v + (int)param);
    DosReleaseMutexSem(g_mutex);
  }
}

VOID Exiter(ULONG) { DosExit(EXIT_THREAD, 0); }

}  // namespace

TEST(Threads, WorkersUnderAMutexAndAnEventEndAndAreWaitedFor) {
  with_watchdog(30, [] {
    g_counter = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_go, 0, FALSE), (APIRET)NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &g_mutex, 0, FALSE), (APIRET)NO_ERROR);
    TID t1, t2, t3;
    ASSERT_EQ(DosCreateThread(&t1, Worker, 1, CREATE_READY | STACK_SPARSE, 4096), (APIRET)NO_ERROR);
    ASSERT_EQ(DosCreateThread(&t2, Worker, 2, CREATE_READY, 5000), (APIRET)NO_ERROR);
    ASSERT_EQ(DosCreateThread(&t3, Exiter, 0, CREATE_READY, 4096), (APIRET)NO_ERROR);
    EXPECT_NE(t1, t2);
    TID w = t1;
    // Must come before the post: the worker is still held at the event, so it cannot have ended. A
    // copy of the id is passed because the call takes a pointer.
    EXPECT_EQ(DosWaitThread(&w, DCWW_NOWAIT), (APIRET)ERROR_THREAD_NOT_TERMINATED);
    ASSERT_EQ(DosPostEventSem(g_go), (APIRET)NO_ERROR);
    // The event is already posted, but this post still counts, which is why the reset below
    // reports 2.
    EXPECT_EQ(DosPostEventSem(g_go), (APIRET)ERROR_ALREADY_POSTED);
    ASSERT_EQ(DosWaitThread(&t1, DCWW_WAIT), (APIRET)NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t2, DCWW_WAIT), (APIRET)NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t3, DCWW_WAIT), (APIRET)NO_ERROR);
    // 1000 x 1 + 1000 x 2 = 3000; a lost update would give less.
    EXPECT_EQ(g_counter.load(), 3000);
    // A successful wait uses up the thread id.
    EXPECT_EQ(DosWaitThread(&t1, DCWW_WAIT), (APIRET)ERROR_INVALID_THREADID);
    ULONG posts = 0;
    ASSERT_EQ(DosResetEventSem(g_go, &posts), (APIRET)NO_ERROR);
    EXPECT_EQ(posts, 2u);
    EXPECT_EQ(DosResetEventSem(g_go, &posts), (APIRET)ERROR_ALREADY_RESET);
    EXPECT_EQ(DosCloseEventSem(g_go), (APIRET)NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(g_mutex), (APIRET)NO_ERROR);
    EXPECT_EQ(DosPostEventSem(g_go), (APIRET)ERROR_INVALID_HANDLE);
  });
}

TEST(Semaphores, TimeoutsOwnershipAndNames) {
  with_watchdog(30, [] {
    HEV ev;
    ASSERT_EQ(DosCreateEventSem("\\SEM32\\TEST\\EV", &ev, 0, FALSE), (APIRET)NO_ERROR);
    HEV dup;
    EXPECT_EQ(DosCreateEventSem("\\sem32\\test\\ev", &dup, 0, FALSE), (APIRET)ERROR_DUPLICATE_NAME);
    EXPECT_EQ(DosCreateEventSem("NOPREFIX", &dup, 0, FALSE), (APIRET)ERROR_INVALID_NAME);
    EXPECT_EQ(DosWaitEventSem(ev, 50), (APIRET)ERROR_TIMEOUT);
    EXPECT_EQ(DosWaitEventSem(ev, SEM_IMMEDIATE_RETURN), (APIRET)ERROR_TIMEOUT);
    HEV opened;
    ASSERT_EQ(DosOpenEventSem("\\SEM32\\TEST\\EV", &opened), (APIRET)NO_ERROR);
    // Opening by name in the same process returns the same handle, and each open is matched by a
    // close.
    EXPECT_EQ(opened, ev);
    DosCloseEventSem(opened);
    DosCloseEventSem(ev);

    HMTX m;
    // Created already owned, so the request below makes two levels of ownership. Two releases
    // succeed and a third fails.
    ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, TRUE), (APIRET)NO_ERROR);
    ASSERT_EQ(DosRequestMutexSem(m, SEM_INDEFINITE_WAIT), (APIRET)NO_ERROR);  // nested
    EXPECT_EQ(DosCloseMutexSem(m), (APIRET)ERROR_SEM_BUSY);
    // Static, because the thread function is a lambda without captures and cannot reach locals.
    static HMTX s_m;
    static APIRET s_rc;
    s_m = m;
    TID t;
    // The thread must first time out on the owned mutex, then try to release it; 1 marks any other
    // outcome of the request.
    ASSERT_EQ(DosCreateThread(
                  &t, [](ULONG) { s_rc = DosRequestMutexSem(s_m, 50) == ERROR_TIMEOUT ? DosReleaseMutexSem(s_m) : 1; },
                  0, 0, 4096),
              (APIRET)NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), (APIRET)NO_ERROR);
    EXPECT_EQ(s_rc, (APIRET)ERROR_NOT_OWNER);
    EXPECT_EQ(DosReleaseMutexSem(m), (APIRET)NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(m), (APIRET)NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(m), (APIRET)ERROR_NOT_OWNER);
    EXPECT_EQ(DosCloseMutexSem(m), (APIRET)NO_ERROR);
  });
}
