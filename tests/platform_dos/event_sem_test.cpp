// Event semaphores: post counts, waking every waiter, time-outs, closing,
// and hand-overs between threads as a pipeline does them.
#include <gtest/gtest.h>
#include <os2.h>

#include <atomic>
#include <chrono>

#include "watchdog.h"

namespace {

// Reads the post count without clearing it. The start value 99 keeps a query that writes nothing
// from passing as a count of 0, and EXPECT is used because ASSERT cannot return from a function
// with a result.
ULONG Count(HEV ev) {
  ULONG n = 99;
  EXPECT_EQ(DosQueryEventSem(ev, &n), (APIRET)NO_ERROR);
  return n;
}

}  // namespace

TEST(EventSem, PostCountsUpToTheLimit) {
  HEV ev;
  // Created posted, yet with a count of 0: waits pass and the first reset succeeds, handing back
  // 0.
  ASSERT_EQ(DosCreateEventSem(nullptr, &ev, 0, TRUE), (APIRET)NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(ev, SEM_IMMEDIATE_RETURN), (APIRET)NO_ERROR);
  EXPECT_EQ(Count(ev), 0u);
  ULONG n = 99;
  EXPECT_EQ(DosResetEventSem(ev, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(DosPostEventSem(ev), (APIRET)NO_ERROR);
  // The post above was number 1 and this loop adds 65534 more, so the count stands at 65535
  // (0xFFFF) and the next post is refused without changing it.
  for (int i = 1; i < 0xFFFF; i++) ASSERT_EQ(DosPostEventSem(ev), (APIRET)ERROR_ALREADY_POSTED);
  EXPECT_EQ(Count(ev), 0xFFFFu);
  EXPECT_EQ(DosPostEventSem(ev), (APIRET)ERROR_TOO_MANY_POSTS);
  EXPECT_EQ(Count(ev), 0xFFFFu);
  EXPECT_EQ(DosResetEventSem(ev, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 0xFFFFu);
  // A reset of an event that is not posted reports that, but still writes 0 over the old 0xFFFF in
  // n.
  EXPECT_EQ(DosResetEventSem(ev, &n), (APIRET)ERROR_ALREADY_RESET);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(DosWaitEventSem(ev, SEM_IMMEDIATE_RETURN), (APIRET)ERROR_TIMEOUT);
  EXPECT_EQ(DosCloseEventSem(ev), (APIRET)NO_ERROR);
}

TEST(EventSem, ClosedHandlesStayInvalid) {
  HEV a, b;
  HMTX m;
  // Closed before b and m are made, so that a handle number handed out again at once would show up
  // as a equal to b.
  ASSERT_EQ(DosCreateEventSem(nullptr, &a, 0, FALSE), (APIRET)NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(a), (APIRET)NO_ERROR);
  ASSERT_EQ(DosCreateEventSem(nullptr, &b, 0, FALSE), (APIRET)NO_ERROR);
  ASSERT_EQ(DosCreateMutexSem(nullptr, &m, 0, FALSE), (APIRET)NO_ERROR);
  EXPECT_NE(a, b);
  ULONG n;
  EXPECT_EQ(DosPostEventSem(a), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosWaitEventSem(a, SEM_IMMEDIATE_RETURN), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosResetEventSem(a, &n), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosQueryEventSem(a, &n), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(a), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosPostEventSem((HEV)m), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosPostEventSem(0), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosPostEventSem(0xFFFFFFFFu), (APIRET)ERROR_INVALID_HANDLE);
  // Opening by handle adds a second use of the same event, so b needs two closes before it turns
  // invalid.
  HEV again = b;
  ASSERT_EQ(DosOpenEventSem(nullptr, &again), (APIRET)NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(b), (APIRET)NO_ERROR);
  EXPECT_EQ(DosPostEventSem(b), (APIRET)NO_ERROR);  // still open once
  EXPECT_EQ(DosCloseEventSem(b), (APIRET)NO_ERROR);
  EXPECT_EQ(DosPostEventSem(b), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseMutexSem(m), (APIRET)NO_ERROR);
}

namespace {

HEV g_ev, g_started;
std::atomic<int> g_woken{0};

// Posts g_started before it waits, so the main thread learns that this thread runs, not that it is
// already blocked on g_ev.
VOID Waiter(ULONG) {
  DosPostEventSem(g_started);
  if (DosWaitEventSem(g_ev, SEM_INDEFINITE_WAIT) == NO_ERROR) g_woken++;
}

}  // namespace

TEST(EventSem, OnePostWakesEveryWaiterAndAWaitedEventIsBusy) {
  with_watchdog(30, [] {
    g_woken = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_ev, 0, FALSE), (APIRET)NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_started, 0, FALSE), (APIRET)NO_ERROR);
    TID t[4];
    // Starts are confirmed one at a time, with g_started reset in between, so that two threads'
    // posts cannot merge into one wake-up.
    for (TID& id : t) {
      ULONG n;
      ASSERT_EQ(DosCreateThread(&id, Waiter, 0, CREATE_READY, 65536), (APIRET)NO_ERROR);
      ASSERT_EQ(DosWaitEventSem(g_started, SEM_INDEFINITE_WAIT), (APIRET)NO_ERROR);
      DosResetEventSem(g_started, &n);
    }
    // Gives the last thread time to get from its post into the wait; the busy check below needs a
    // blocked waiter.
    DosSleep(50);
    EXPECT_EQ(DosCloseEventSem(g_ev), (APIRET)ERROR_SEM_BUSY);
    EXPECT_EQ(g_woken.load(), 0);
    EXPECT_EQ(DosPostEventSem(g_ev), (APIRET)NO_ERROR);
    // The count is read only after all four threads have ended, as a woken thread may not have
    // added itself yet.
    for (TID& id : t) ASSERT_EQ(DosWaitThread(&id, DCWW_WAIT), (APIRET)NO_ERROR);
    EXPECT_EQ(g_woken.load(), 4);
    EXPECT_EQ(DosCloseEventSem(g_ev), (APIRET)NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(g_started), (APIRET)NO_ERROR);
  });
}

namespace {

HEV g_late;
// Needs no atomic: the main thread sets it before the thread starts and reads it after the thread
// has ended.
APIRET g_late_rc;

VOID LateWaiter(ULONG) { g_late_rc = DosWaitEventSem(g_late, 20000); }

}  // namespace

TEST(EventSem, TimedWaitEndsAtThePostOrAtTheTimeout) {
  with_watchdog(30, [] {
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_late, 0, FALSE), (APIRET)NO_ERROR);
    g_late_rc = 99;
    TID t;
    ASSERT_EQ(DosCreateThread(&t, LateWaiter, 0, CREATE_READY, 65536), (APIRET)NO_ERROR);
    DosSleep(30);
    ASSERT_EQ(DosPostEventSem(g_late), (APIRET)NO_ERROR);
    ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), (APIRET)NO_ERROR);
    EXPECT_EQ(g_late_rc, (APIRET)NO_ERROR);

    ULONG n;
    // The wait left the event posted; without this reset the timed wait below would return at
    // once.
    ASSERT_EQ(DosResetEventSem(g_late, &n), (APIRET)NO_ERROR);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosWaitEventSem(g_late, 60), (APIRET)ERROR_TIMEOUT);
    // Only the lower bound is checked, since a busy machine may wake the thread late.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(60));
    EXPECT_EQ(DosCloseEventSem(g_late), (APIRET)NO_ERROR);
  });
}

namespace {

// Two threads pass a token back and forth, each waiting on its own event and
// resetting it before it posts the other's.
HEV g_ping, g_pong;
const int kRounds = 20000;
// A plain int, ordered by the hand-overs: Ponger adds before it posts g_pong, and the main thread
// reads after taking it.
int g_pongs;

// Resetting after the wait loses nothing here, because the partner does not post this event again
// until the taker has posted the other one.
void Take(HEV ev) {
  ULONG n;
  DosWaitEventSem(ev, SEM_INDEFINITE_WAIT);
  DosResetEventSem(ev, &n);
}

VOID Ponger(ULONG) {
  for (int i = 0; i < kRounds; i++) {
    Take(g_ping);
    g_pongs++;
    DosPostEventSem(g_pong);
  }
}

}  // namespace

TEST(EventSem, HandOversBetweenTwoThreadsLoseNoPost) {
  with_watchdog(60, [] {
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_ping, 0, FALSE), (APIRET)NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &g_pong, 0, FALSE), (APIRET)NO_ERROR);
    g_pongs = 0;
    TID t;
    ASSERT_EQ(DosCreateThread(&t, Ponger, 0, CREATE_READY, 65536), (APIRET)NO_ERROR);
    int seen = 0;
    for (int i = 0; i < kRounds; i++) {
      DosPostEventSem(g_ping);
      Take(g_pong);
      // After round i exactly i + 1 pongs must have happened. A wait that passed too early shows
      // as a mismatch; a lost post leaves both threads waiting until the watchdog steps in.
      if (g_pongs == i + 1) seen++;
    }
    ASSERT_EQ(DosWaitThread(&t, DCWW_WAIT), (APIRET)NO_ERROR);
    EXPECT_EQ(seen, kRounds);
    EXPECT_EQ(DosCloseEventSem(g_ping), (APIRET)NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(g_pong), (APIRET)NO_ERROR);
  });
}
