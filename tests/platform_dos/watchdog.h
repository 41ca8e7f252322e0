// Runs a cross-thread test body under a time limit: a deadlock fails the
// test (and ends the process) instead of hanging it.
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>

template <typename Body>
void with_watchdog(int seconds, Body body) {
  std::packaged_task<void()> task(body);
  std::future<void> done = task.get_future();
  std::thread runner(std::move(task));
  if (done.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
    fprintf(stderr, "watchdog: the test did not finish within %d s\n", seconds);
    std::_Exit(1);
  }
  runner.join();
  done.get();
}
