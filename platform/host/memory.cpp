// Memory objects are page mappings. An object allocated without PAG_COMMIT
// is reserved inaccessible and becomes usable through DosSetMem, as on the
// platform. Named shared memory ("\SHAREMEM\NAME") is POSIX shared memory
// named after the upper-cased name, so other processes see the same pages;
// it is unlinked when the last process of this machine that holds it frees
// it (a use count at the start of the object, which callers do not see).
#include "host/memory.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace os2 {
namespace {

struct Object {
  size_t size;      // bytes mapped (page-rounded, header included)
  void* base;       // start of the mapping
  std::string shm;  // POSIX name for shared objects
  ULONG flags;      // PAG_* given at allocation
};

const size_t kShareHeader = 4096;

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<void*, Object>& g_objects = *new std::map<void*, Object>;  // keyed by the caller's address

size_t page_round(size_t n) {
  size_t page = (size_t)sysconf(_SC_PAGESIZE);
  return (n + page - 1) / page * page;
}

int prot_of(ULONG flags) {
  int p = PROT_NONE;
  if (flags & PAG_READ) p |= PROT_READ;
  if (flags & PAG_WRITE) p |= PROT_READ | PROT_WRITE;
  if (flags & PAG_EXECUTE) p |= PROT_READ | PROT_EXEC;
  return p;
}

bool shm_name(PCSZ name, std::string* out) {
  if (strncasecmp(name, "\\SHAREMEM\\", 10) != 0 || !name[10]) return false;
  std::string n = "/os2.sharemem.";
  for (const char* p = name + 10; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c == '\\' || c == '/') c = '.';
    n += c;
  }
  *out = n;
  return n.size() < 250;
}

// The platform frees a process's access to shared memory when it ends.
void release_shared_at_exit() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& e : g_objects) {
    if (e.second.shm.empty()) continue;
    if (((std::atomic<uint32_t>*)e.second.base)->fetch_sub(1) == 1) shm_unlink(e.second.shm.c_str());
  }
  g_objects.clear();
}

void watch_exit() {
  static std::once_flag once;
  std::call_once(once, [] { atexit(release_shared_at_exit); });
}

}  // namespace

APIRET mem_alloc(PPVOID ppb, ULONG cb, ULONG flags) {
  size_t size = page_round(cb);
  int prot = (flags & PAG_COMMIT) ? prot_of(flags) : PROT_NONE;
  void* p = mmap(nullptr, size, prot, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  std::lock_guard<std::mutex> guard(g_lock);
  g_objects[p] = Object{size, p, std::string(), flags};
  *ppb = p;
  return NO_ERROR;
}

APIRET mem_free(PVOID pb) {
  Object o;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_objects.find(pb);
    if (it == g_objects.end()) return ERROR_INVALID_ADDRESS;
    o = it->second;
    g_objects.erase(it);
  }
  bool last = false;
  if (!o.shm.empty()) last = ((std::atomic<uint32_t>*)o.base)->fetch_sub(1) == 1;
  munmap(o.base, o.size);
  if (last) shm_unlink(o.shm.c_str());
  return NO_ERROR;
}

APIRET mem_set(PVOID pb, ULONG cb, ULONG flags) {
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& e : g_objects) {
    char* start = (char*)e.first;
    char* end = (char*)e.second.base + e.second.size;
    if ((char*)pb >= start && (char*)pb + cb <= end) {
      // Shared objects are mapped whole; committing their pages changes nothing.
      if (!e.second.shm.empty()) return NO_ERROR;
      ULONG perm = flags & fPERM;
      if ((flags & PAG_DEFAULT) || !perm) perm = e.second.flags & fPERM;
      size_t page = (size_t)sysconf(_SC_PAGESIZE);
      char* from = (char*)((uintptr_t)pb / page * page);
      size_t len = page_round((size_t)((char*)pb + cb - from));
      int prot = (flags & PAG_DECOMMIT) ? PROT_NONE : prot_of(perm);
      if (mprotect(from, len, prot) != 0) return ERROR_INVALID_ADDRESS;
      return NO_ERROR;
    }
  }
  return ERROR_INVALID_ADDRESS;
}

APIRET shared_alloc(PPVOID ppb, PCSZ name, ULONG cb, ULONG flags) {
  if (!name) {
    // Unnamed shared memory stays within the process here.
    return mem_alloc(ppb, cb, flags | PAG_COMMIT);
  }
  std::string n;
  if (!shm_name(name, &n)) return ERROR_INVALID_NAME;
  int fd = shm_open(n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_NOT_ENOUGH_MEMORY;
  size_t size = kShareHeader + page_round(cb);
  if (ftruncate(fd, (off_t)size) != 0) {
    close(fd);
    shm_unlink(n.c_str());
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) {
    shm_unlink(n.c_str());
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  watch_exit();
  ((std::atomic<uint32_t>*)p)->store(1);
  memcpy((char*)p + 4, &cb, 4);
  void* user = (char*)p + kShareHeader;
  std::lock_guard<std::mutex> guard(g_lock);
  g_objects[user] = Object{size, p, n, flags | PAG_COMMIT};
  *ppb = user;
  return NO_ERROR;
}

APIRET shared_get(PPVOID ppb, PCSZ name, ULONG) {
  std::string n;
  if (!shm_name(name, &n)) return ERROR_INVALID_NAME;
  int fd = shm_open(n.c_str(), O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  if (fstat(fd, &st) != 0 || (size_t)st.st_size <= kShareHeader) {
    close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  void* p = mmap(nullptr, (size_t)st.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  watch_exit();
  ((std::atomic<uint32_t>*)p)->fetch_add(1);
  void* user = (char*)p + kShareHeader;
  std::lock_guard<std::mutex> guard(g_lock);
  g_objects[user] = Object{(size_t)st.st_size, p, n, PAG_READ | PAG_WRITE | PAG_COMMIT};
  *ppb = user;
  return NO_ERROR;
}

}  // namespace os2
