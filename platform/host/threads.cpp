// Threads run detached; each keeps a record in the table until a
// DosWaitThread has seen its end, so a wait that comes after the thread has
// already ended still succeeds once. A requested stack below 1 MiB is raised
// to 1 MiB: programs ask for the few kilobytes their platform needed, which
// the host's libraries (and the sanitizers) cannot run in.
#include "host/threads.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "host/trace.h"

namespace os2 {
namespace {

const size_t kMinStack = 1 << 20;

struct ThreadRec {
  bool done = false;
  // Made by DosCreateThread and not yet at its first message queue: see
  // threads_starting().
  bool starting = false;
  std::chrono::steady_clock::time_point born;
};

// Built on first use: the first thread registers itself while the library's
// globals may not be constructed yet, and threads may still end while the
// process runs its exit handlers, so the table is never destroyed.
struct State {
  std::mutex lock;
  std::condition_variable ended;
  std::map<TID, ThreadRec> threads;
  TID next_tid = 2;
};

State& state() {
  static State* s = new State;
  return *s;
}

struct Current {
  TID tid = 0;
  TIB tib = {};
  TIB2 tib2 = {};
  ~Current() {
    if (!tid) return;
    std::lock_guard<std::mutex> guard(state().lock);
    auto it = state().threads.find(tid);
    if (it != state().threads.end()) it->second.done = true;
    state().ended.notify_all();
  }
};

thread_local Current t_current;
// Made by DosCreateThread and not settled yet (see thread_settled).
thread_local bool t_starting = false;

void register_current(TID tid) {
  t_current.tid = tid;
  t_current.tib2.tib2_ultid = tid;
  t_current.tib2.tib2_ulpri = 0x200;
  t_current.tib.tib_ptib2 = &t_current.tib2;
  t_current.tib.tib_ordinal = tid;
}

struct Start {
  PFNTHREAD fn;
  ULONG param;
  TID tid;
};

void* thread_main(void* arg) {
  Start s = *(Start*)arg;
  delete (Start*)arg;
  register_current(s.tid);
  t_starting = true;
  s.fn(s.param);
  return nullptr;
}

__attribute__((constructor)) void register_first_thread() {
  std::lock_guard<std::mutex> guard(state().lock);
  state().threads[1] = ThreadRec();
  register_current(1);
}

}  // namespace

TID current_tid() {
  if (!t_current.tid) {
    std::lock_guard<std::mutex> guard(state().lock);
    TID tid = state().next_tid++;
    state().threads[tid] = ThreadRec();
    register_current(tid);
  }
  return t_current.tid;
}

PTIB current_tib() {
  current_tid();
  return &t_current.tib;
}

// OS2_THREAD_LIMIT=n (for tests): the process may create n threads in all;
// every later creation fails as when the system has no thread left.
static bool thread_limit_reached() {
  static const long limit = [] {
    const char* v = getenv("OS2_THREAD_LIMIT");
    return v && *v ? strtol(v, nullptr, 10) : -1L;
  }();
  static std::atomic<long> created{0};
  return limit >= 0 && created.fetch_add(1) >= limit;
}

APIRET thread_create(PTID ptid, PFNTHREAD fn, ULONG param, ULONG flags, ULONG stack) {
  if (flags & CREATE_SUSPENDED) {
    not_supported("DosCreateThread with CREATE_SUSPENDED");
    return ERROR_NOT_SUPPORTED;
  }
  if (thread_limit_reached()) return ERROR_MAX_THRDS_REACHED;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  size_t size = stack < kMinStack ? kMinStack : ((size_t)stack + 4095) & ~(size_t)4095;
  pthread_attr_setstacksize(&attr, size);
  TID tid;
  {
    std::lock_guard<std::mutex> guard(state().lock);
    tid = state().next_tid++;
    ThreadRec& rec = state().threads[tid];
    rec.starting = true;
    rec.born = std::chrono::steady_clock::now();
  }
  Start* s = new Start{fn, param, tid};
  pthread_t th;
  int err = pthread_create(&th, &attr, thread_main, s);
  pthread_attr_destroy(&attr);
  if (err) {
    delete s;
    std::lock_guard<std::mutex> guard(state().lock);
    state().threads.erase(tid);
    return err == EAGAIN ? ERROR_MAX_THRDS_REACHED : ERROR_NOT_ENOUGH_MEMORY;
  }
  *ptid = tid;
  return NO_ERROR;
}

void thread_settled() {
  if (!t_starting) return;
  t_starting = false;
  TID self = current_tid();
  std::lock_guard<std::mutex> guard(state().lock);
  auto it = state().threads.find(self);
  if (it != state().threads.end()) it->second.starting = false;
}

bool threads_starting() {
  // A thread that never makes a queue stops counting after a while, so that
  // it cannot hold the program's idle state off for good.
  const auto grace = std::chrono::seconds(2);
  auto now = std::chrono::steady_clock::now();
  std::lock_guard<std::mutex> guard(state().lock);
  for (const auto& entry : state().threads)
    if (entry.second.starting && !entry.second.done && now - entry.second.born < grace) return true;
  return false;
}

APIRET thread_wait(PTID ptid, ULONG option) {
  TID self = current_tid();
  std::unique_lock<std::mutex> guard(state().lock);
  TID want = *ptid;
  if (want == self) return ERROR_INVALID_THREADID;
  if (want != 0 && !state().threads.count(want)) return ERROR_INVALID_THREADID;
  for (;;) {
    if (want) {
      if (state().threads[want].done) {
        state().threads.erase(want);
        return NO_ERROR;
      }
    } else {
      bool others = false;
      for (auto it = state().threads.begin(); it != state().threads.end(); ++it) {
        if (it->first == self) continue;
        others = true;
        if (it->second.done) {
          *ptid = it->first;
          state().threads.erase(it);
          return NO_ERROR;
        }
      }
      if (!others) return ERROR_INVALID_THREADID;
    }
    if (option == DCWW_NOWAIT) return ERROR_THREAD_NOT_TERMINATED;
    state().ended.wait(guard);
  }
}

void thread_exit(ULONG action, ULONG result) {
  fflush(stdout);
  fflush(stderr);
  if (action == EXIT_PROCESS || current_tid() == 1) {
    // A host exit status has 8 bits: a larger code would end as its low
    // byte (256 as 0, success). It ends as 255, and the full code is told.
    if (result > 255) {
      fprintf(stderr, "%s: exit code %lu\n", program_invocation_short_name, (unsigned long)result);
      result = 255;
    }
    exit((int)result);
  }
  pthread_exit(nullptr);
}

APIRET thread_sleep(ULONG ms) {
  if (ms == 0) {
    sched_yield();
    return NO_ERROR;
  }
  struct timespec ts = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
  return NO_ERROR;
}

}  // namespace os2
