// Semaphores live in one table behind one lock; each has its own condition
// variable. Names must have the platform's form "\SEM32\..." and are
// compared without regard to case.
#include "host/sems.h"

#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "host/threads.h"

namespace os2 {
namespace {

struct Sem {
  bool is_event = true;
  std::string name;
  int opens = 1;
  int waiters = 0;
  // Event state.
  bool posted = false;
  ULONG post_count = 0;
  // Mutex state.
  TID owner = 0;
  ULONG depth = 0;
  std::condition_variable cv;
};

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<LHANDLE, std::shared_ptr<Sem>>& g_sems = *new std::map<LHANDLE, std::shared_ptr<Sem>>;
LHANDLE g_next = 0x1000;

bool valid_name(PCSZ name) { return strncasecmp(name, "\\SEM32\\", 7) == 0 && name[7]; }

bool name_taken(PCSZ name) {
  for (auto& s : g_sems)
    if (!s.second->name.empty() && strcasecmp(s.second->name.c_str(), name) == 0) return true;
  return false;
}

std::shared_ptr<Sem> find(LHANDLE h, bool event) {
  auto it = g_sems.find(h);
  if (it == g_sems.end() || it->second->is_event != event) return nullptr;
  return it->second;
}

// Waits on s->cv until ready() holds or the timeout passes (milliseconds,
// SEM_INDEFINITE_WAIT for ever). False on time-out.
template <typename Ready>
bool wait_for(std::unique_lock<std::mutex>& guard, Sem* s, ULONG timeout, Ready ready) {
  if (ready()) return true;
  if (timeout == SEM_IMMEDIATE_RETURN) return false;
  ++s->waiters;
  bool ok = true;
  if (timeout == SEM_INDEFINITE_WAIT) {
    s->cv.wait(guard, ready);
  } else {
    ok = s->cv.wait_for(guard, std::chrono::milliseconds(timeout), ready);
  }
  --s->waiters;
  return ok;
}

APIRET create(PCSZ name, LHANDLE* out, bool event, std::shared_ptr<Sem>* made) {
  if (name && !valid_name(name)) return ERROR_INVALID_NAME;
  if (name && name_taken(name)) return ERROR_DUPLICATE_NAME;
  auto s = std::make_shared<Sem>();
  s->is_event = event;
  if (name) s->name = name;
  LHANDLE h = g_next++;
  g_sems[h] = s;
  *out = h;
  *made = s;
  return NO_ERROR;
}

}  // namespace

APIRET event_create(PCSZ name, PHEV phev, ULONG, BOOL32 state) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::shared_ptr<Sem> s;
  APIRET rc = create(name, phev, true, &s);
  if (rc) return rc;
  s->posted = state != 0;
  return NO_ERROR;
}

APIRET event_open(PCSZ name, PHEV phev) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (name) {
    for (auto& e : g_sems) {
      if (e.second->is_event && strcasecmp(e.second->name.c_str(), name) == 0) {
        ++e.second->opens;
        *phev = e.first;
        return NO_ERROR;
      }
    }
    return ERROR_SEM_NOT_FOUND;
  }
  auto s = find(*phev, true);
  if (!s) return ERROR_INVALID_HANDLE;
  ++s->opens;
  return NO_ERROR;
}

APIRET event_close(HEV h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->waiters) return ERROR_SEM_BUSY;
  if (--s->opens == 0) g_sems.erase(h);
  return NO_ERROR;
}

APIRET event_post(HEV h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->post_count == 0xFFFF) return ERROR_TOO_MANY_POSTS;
  ++s->post_count;
  if (s->posted) return ERROR_ALREADY_POSTED;
  s->posted = true;
  s->cv.notify_all();
  return NO_ERROR;
}

APIRET event_reset(HEV h, PULONG count) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  *count = s->post_count;
  if (!s->posted) return ERROR_ALREADY_RESET;
  s->posted = false;
  s->post_count = 0;
  return NO_ERROR;
}

APIRET event_wait(HEV h, ULONG timeout) {
  std::unique_lock<std::mutex> guard(g_lock);
  auto s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  Sem* sem = s.get();
  return wait_for(guard, sem, timeout, [sem] { return sem->posted; }) ? NO_ERROR : ERROR_TIMEOUT;
}

APIRET event_query(HEV h, PULONG count) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, true);
  if (!s) return ERROR_INVALID_HANDLE;
  *count = s->post_count;
  return NO_ERROR;
}

APIRET mutex_create(PCSZ name, PHMTX phmtx, ULONG, BOOL32 state) {
  std::lock_guard<std::mutex> guard(g_lock);
  std::shared_ptr<Sem> s;
  APIRET rc = create(name, phmtx, false, &s);
  if (rc) return rc;
  if (state) {
    s->owner = current_tid();
    s->depth = 1;
  }
  return NO_ERROR;
}

APIRET mutex_close(HMTX h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->owner || s->waiters) return ERROR_SEM_BUSY;
  if (--s->opens == 0) g_sems.erase(h);
  return NO_ERROR;
}

APIRET mutex_request(HMTX h, ULONG timeout) {
  TID self = current_tid();
  std::unique_lock<std::mutex> guard(g_lock);
  auto s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  Sem* sem = s.get();
  if (sem->owner == self) {
    if (sem->depth == 0xFFFF) return ERROR_TOO_MANY_SEM_REQUESTS;
    ++sem->depth;
    return NO_ERROR;
  }
  if (!wait_for(guard, sem, timeout, [sem] { return sem->owner == 0; })) return ERROR_TIMEOUT;
  sem->owner = self;
  sem->depth = 1;
  return NO_ERROR;
}

APIRET mutex_release(HMTX h) {
  TID self = current_tid();
  std::lock_guard<std::mutex> guard(g_lock);
  auto s = find(h, false);
  if (!s) return ERROR_INVALID_HANDLE;
  if (s->owner != self) return ERROR_NOT_OWNER;
  if (--s->depth == 0) {
    s->owner = 0;
    s->cv.notify_one();
  }
  return NO_ERROR;
}

}  // namespace os2
