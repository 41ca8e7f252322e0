// Semaphores live in slots that are never freed, only reused; a handle
// names its slot and the slot's generation, so the handle of a closed
// semaphore stays invalid. Creating, opening and closing take one lock, as
// do the mutex calls; posting, resetting, querying and waiting on an event
// touch only the event's own state word and sleep on it. Names must have
// the platform's form "\SEM32\..." and are compared without regard to case.
#include "host/sems.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "host/futex.h"
#include "host/threads.h"

namespace os2 {
namespace {

// The event state word: the post count and two flags. A waiter sets
// kSleeping, only while the event is reset, before it sleeps on the word;
// the post that finds it set wakes every sleeper. A waiter sleeps at once:
// on a machine with few processors any spinning or dozing takes the time of
// the very thread it waits for.
constexpr uint32_t kCount = 0xFFFF;
constexpr uint32_t kPosted = 1u << 16;
constexpr uint32_t kSleeping = 1u << 17;

// Each record on cache lines of its own, so that the threads using one
// event do not disturb those using its neighbours.
struct alignas(64) Sem {
  std::atomic<uint32_t> state{0};
  std::atomic<int> waiters{0};
  std::atomic<LHANDLE> handle{0};  // 0 while the slot is free
  std::atomic<bool> is_event{true};
  ULONG gen = 0;
  int opens = 0;
  std::string name;
  // Mutex state, under g_lock.
  TID owner = 0;
  ULONG depth = 0;
  std::condition_variable cv;
};

constexpr unsigned kChunk = 64;
constexpr unsigned kChunks = 1024;
constexpr unsigned kMaxSlots = 0xFFFF;  // the slot number + 1 is the handle's low word

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::atomic<Sem*> g_chunks[kChunks];
unsigned g_slots = 0;  // slots made so far, under g_lock
std::vector<unsigned>& g_free = *new std::vector<unsigned>;

Sem* slot(unsigned i) {
  Sem* chunk = g_chunks[i / kChunk].load(std::memory_order_acquire);
  return chunk ? &chunk[i % kChunk] : nullptr;
}

// Needs no lock: a slot, once made, stays.
Sem* find(LHANDLE h, bool event) {
  unsigned low = h & 0xFFFF;
  if (low == 0 || low > kMaxSlots) return nullptr;
  Sem* s = slot(low - 1);
  if (!s || s->handle.load(std::memory_order_acquire) != h) return nullptr;
  if (s->is_event.load(std::memory_order_relaxed) != event) return nullptr;
  return s;
}

bool valid_name(PCSZ name) { return strncasecmp(name, "\\SEM32\\", 7) == 0 && name[7]; }

// Under g_lock: the open semaphore of that name, or nullptr.
Sem* find_name(PCSZ name) {
  for (unsigned i = 0; i < g_slots; i++) {
    Sem* s = slot(i);
    if (s->handle.load(std::memory_order_relaxed) && !s->name.empty() && strcasecmp(s->name.c_str(), name) == 0)
      return s;
  }
  return nullptr;
}

// Under g_lock.
APIRET create(PCSZ name, LHANDLE* out, bool event, Sem** made) {
  if (name && !valid_name(name)) return ERROR_INVALID_NAME;
  if (name && find_name(name)) return ERROR_DUPLICATE_NAME;
  unsigned i;
  if (!g_free.empty()) {
    i = g_free.back();
    g_free.pop_back();
  } else {
    if (g_slots == kMaxSlots) return ERROR_TOO_MANY_SEMAPHORES;
    i = g_slots;
    if (i % kChunk == 0) g_chunks[i / kChunk].store(new Sem[kChunk], std::memory_order_release);
    g_slots++;
  }
  Sem* s = slot(i);
  s->gen = s->gen % 0xFFFF + 1;
  s->is_event.store(event, std::memory_order_relaxed);
  s->name = name ? name : "";
  s->opens = 1;
  s->state.store(0, std::memory_order_relaxed);
  s->owner = 0;
  s->depth = 0;
  LHANDLE h = (LHANDLE)s->gen << 16 | (i + 1);
  *out = h;
  *made = s;
  return NO_ERROR;
}

// Under g_lock: the handle becomes valid once the record is complete.
void publish(Sem* s, LHANDLE h) { s->handle.store(h, std::memory_order_release); }

// Under g_lock: one open fewer; the last one frees the slot. A waiter counts
// itself before it checks the handle, and close clears the handle after it
// has seen no waiter, so a wait and a close never both go ahead.
APIRET close(Sem* s, LHANDLE h) {
  if (s->waiters.load() || s->owner) return ERROR_SEM_BUSY;
  if (--s->opens > 0) return NO_ERROR;
  s->handle.store(0);
  s->name.clear();
  g_free.push_back((h & 0xFFFF) - 1);
  return NO_ERROR;
}

// Mutexes: waits on s->cv until ready() holds or the timeout passes
// (milliseconds, SEM_INDEFINITE_WAIT for ever). False on time-out.
template <typename Ready>
bool wait_for(std::unique_lock<std::mutex>& guard, Sem* s, ULONG timeout, Ready ready) {
  if (ready()) return true;
  if (timeout == SEM_IMMEDIATE_RETURN) return false;
  s->waiters.fetch_add(1);
  bool ok = true;
  if (timeout == SEM_INDEFINITE_WAIT) {
    s->cv.wait(guard, ready);
  } else {
    ok = s->cv.wait_for(guard, std::chrono::milliseconds(timeout), ready);
  }
  s->waiters.fetch_sub(1);
  return ok;
}

}  // namespace

APIRET event_create(PCSZ name, PHEV phev, ULONG, BOOL32 state) {
  std::lock_guard<std::mutex> guard(g_lock);
  Sem* s;
  LHANDLE h;
  APIRET rc = create(name, &h, true, &s);
  if (rc) return rc;
  s->state.store(state ? kPosted : 0, std::memory_order_relaxed);
  publish(s, h);
  *phev = h;
  return NO_ERROR;
}

APIRET event_open(PCSZ name, PHEV phev) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (name) {
    Sem* s = find_name(name);
    if (!s || !s->is_event.load(std::memory_order_relaxed)) return ERROR_SEM_NOT_FOUND;
    ++s->opens;
    *phev = s->handle.load(std::memory_order_relaxed);
    return NO_ERROR;
  }
  Sem* s = find(*phev, true);
  if (!s) return ERROR_INVALID_HANDLE;
  ++s->opens;
  return NO_ERROR;
}

APIRET event_close(HEV h) {
  std::lock_guard<std::mutex> guard(g_lock);
  Sem* s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  return close(s, h);
}

APIRET event_post(HEV h) {
  Sem* s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  uint32_t w = s->state.load(std::memory_order_relaxed);
  uint32_t next;
  do {
    if ((w & kCount) == kCount) return ERROR_TOO_MANY_POSTS;
    next = ((w & kCount) + 1) | kPosted;
  } while (!s->state.compare_exchange_weak(w, next, std::memory_order_acq_rel, std::memory_order_relaxed));
  if (w & kSleeping) futex_wake_all(&s->state);
  return (w & kPosted) ? ERROR_ALREADY_POSTED : NO_ERROR;
}

APIRET event_reset(HEV h, PULONG count) {
  Sem* s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  uint32_t w = s->state.load(std::memory_order_relaxed);
  do {
    *count = w & kCount;
    if (!(w & kPosted)) return ERROR_ALREADY_RESET;
  } while (!s->state.compare_exchange_weak(w, w & kSleeping, std::memory_order_acq_rel, std::memory_order_relaxed));
  return NO_ERROR;
}

APIRET event_wait(HEV h, ULONG timeout) {
  Sem* s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->state.load(std::memory_order_acquire) & kPosted) return NO_ERROR;
  if (timeout == SEM_IMMEDIATE_RETURN) return ERROR_TIMEOUT;
  s->waiters.fetch_add(1);
  if (s->handle.load() != h) {
    s->waiters.fetch_sub(1);
    return ERROR_INVALID_HANDLE;
  }
  timespec deadline = {};
  if (timeout != SEM_INDEFINITE_WAIT) deadline = deadline_after_ms(timeout);
  APIRET rc = NO_ERROR;
  for (;;) {
    uint32_t w = s->state.load(std::memory_order_acquire);
    if (w & kPosted) break;
    if (!(w & kSleeping) &&
        !s->state.compare_exchange_weak(w, w | kSleeping, std::memory_order_acquire, std::memory_order_relaxed))
      continue;
    if (!futex_wait(&s->state, w | kSleeping, timeout == SEM_INDEFINITE_WAIT ? nullptr : &deadline)) {
      if (!(s->state.load(std::memory_order_acquire) & kPosted)) rc = ERROR_TIMEOUT;
      break;
    }
  }
  s->waiters.fetch_sub(1);
  return rc;
}

APIRET event_query(HEV h, PULONG count) {
  Sem* s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  *count = s->state.load(std::memory_order_acquire) & kCount;
  return NO_ERROR;
}

APIRET mutex_create(PCSZ name, PHMTX phmtx, ULONG, BOOL32 state) {
  std::lock_guard<std::mutex> guard(g_lock);
  Sem* s;
  LHANDLE h;
  APIRET rc = create(name, &h, false, &s);
  if (rc) return rc;
  if (state) {
    s->owner = current_tid();
    s->depth = 1;
  }
  publish(s, h);
  *phmtx = h;
  return NO_ERROR;
}

APIRET mutex_close(HMTX h) {
  std::lock_guard<std::mutex> guard(g_lock);
  Sem* s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  return close(s, h);
}

APIRET mutex_request(HMTX h, ULONG timeout) {
  TID self = current_tid();
  std::unique_lock<std::mutex> guard(g_lock);
  Sem* s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->owner == self) {
    if (s->depth == 0xFFFF) return ERROR_TOO_MANY_SEM_REQUESTS;
    ++s->depth;
    return NO_ERROR;
  }
  if (!wait_for(guard, s, timeout, [s] { return s->owner == 0; })) return ERROR_TIMEOUT;
  s->owner = self;
  s->depth = 1;
  return NO_ERROR;
}

APIRET mutex_release(HMTX h) {
  TID self = current_tid();
  std::lock_guard<std::mutex> guard(g_lock);
  Sem* s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->owner != self) return ERROR_NOT_OWNER;
  if (--s->depth == 0) {
    s->owner = 0;
    s->cv.notify_one();
  }
  return NO_ERROR;
}

}  // namespace os2
