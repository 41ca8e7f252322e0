// Runs a decoder's dictionary upkeep on a thread of its own, as the
// three-thread restore does, for tests that decode in memory.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

#include "lzw_decode.h"

// Two signals, posted and made_posted, share one mutex and one condition variable, hence
// notify_all and a separate flag for each. A flag stays set until its waiter clears it, so a wake
// that comes before the wait is not lost.
struct UpkeepRunner {
  LzwUpkeep upkeep;
  std::mutex lock;
  std::condition_variable cv;
  bool posted = false;
  bool made_posted = false;
  std::thread thread;
  LzwDecoder* decoder = nullptr;

  static void wake(void* ctx) {
    UpkeepRunner* r = (UpkeepRunner*)ctx;
    std::lock_guard<std::mutex> hold(r->lock);
    r->posted = true;
    r->cv.notify_all();
  }
  static void wait(void* ctx) {
    UpkeepRunner* r = (UpkeepRunner*)ctx;
    std::unique_lock<std::mutex> hold(r->lock);
    r->cv.wait(hold, [r] { return r->posted; });
    r->posted = false;
  }
  static void wake_made(void* ctx) {
    UpkeepRunner* r = (UpkeepRunner*)ctx;
    std::lock_guard<std::mutex> hold(r->lock);
    r->made_posted = true;
    r->cv.notify_all();
  }
  static void wait_made(void* ctx) {
    UpkeepRunner* r = (UpkeepRunner*)ctx;
    std::unique_lock<std::mutex> hold(r->lock);
    r->cv.wait(hold, [r] { return r->made_posted; });
    r->made_posted = false;
  }
  void start(LzwDecoder* d) {
    // The upkeep must be initialised before the thread uses it, and the decoder is attached last.
    LzwUpkeepInit(&upkeep, wake, wake_made, wait_made, this);
    thread = std::thread([this] { LzwUpkeepLoop(&upkeep, wait); });
    decoder = d;
    LzwDecoderUseUpkeep(d, &upkeep);
  }
  // Detaches the decoder, then sets the stop flag before waking the thread, so that the loop finds
  // it on waking. Needed before destruction, because destroying a joinable std::thread ends the
  // program. A second call does nothing.
  void stop() {
    if (decoder == nullptr) return;
    LzwDecoderUseUpkeep(decoder, nullptr);
    decoder = nullptr;
    __atomic_store_n(&upkeep.stop, 1, __ATOMIC_RELEASE);
    wake(this);
    thread.join();
  }
};
