// The wake-up permit and the lock that threads handing work to each other
// use: permits left before a wait, time-outs, wake-ups of a sleeper, and
// mutual exclusion under contention.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "host/futex.h"
#include "host/parker.h"

using os2::HandoverMutex;
using os2::Parker;

TEST(Handover, PermitsAndTimeOuts) {
  Parker p;
  EXPECT_FALSE(p.post());  // nobody sleeps
  timespec soon = os2::deadline_after_ms(20);
  EXPECT_TRUE(p.wait(&soon));  // the permit left before
  auto t0 = std::chrono::steady_clock::now();
  soon = os2::deadline_after_ms(20);
  EXPECT_FALSE(p.wait(&soon));  // nothing left: the deadline passes
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(19));
  // Several posts leave one permit.
  p.post();
  p.post();
  soon = os2::deadline_after_ms(1);
  EXPECT_TRUE(p.wait(&soon));
  soon = os2::deadline_after_ms(1);
  EXPECT_FALSE(p.wait(&soon));
}

// A waiter past its spin sleeps; the post finds it sleeping and the wake-up
// reaches it. Round trips between two threads lose no permit.
TEST(Handover, PostsWakeSleepersAndRoundTripsLoseNothing) {
  Parker p;
  std::atomic<bool> woken{false};
  std::thread waiter([&] {
    p.wait(nullptr);
    woken = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(woken);
  if (p.post()) p.wake();
  waiter.join();
  EXPECT_TRUE(woken);

  Parker there, back;
  std::atomic<int> turn{0};
  const int kRounds = 20000;
  std::thread other([&] {
    for (int i = 0; i < kRounds; ++i) {
      while (turn.load() != 2 * i + 1) there.wait(nullptr);
      turn.store(2 * i + 2);
      if (back.post()) back.wake();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    turn.store(2 * i + 1);
    if (there.post()) there.wake();
    while (turn.load() != 2 * i + 2) back.wait(nullptr);
  }
  other.join();
  EXPECT_EQ(turn.load(), 2 * kRounds);
}

TEST(Handover, TheLockExcludes) {
  HandoverMutex m;
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 50000; ++i) {
        m.lock();
        long seen = counter;
        if (i % 1000 == 0) std::this_thread::yield();  // held across a switch now and then
        counter = seen + 1;
        m.unlock();
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 4 * 50000L);
  EXPECT_TRUE(m.try_lock());
  EXPECT_FALSE(m.try_lock());
  m.unlock();
}
