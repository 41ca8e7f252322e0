// Memory objects are page mappings. An object allocated without PAG_COMMIT
// is reserved inaccessible and becomes usable through DosSetMem, as on the
// platform. Named shared memory ("\SHAREMEM\NAME") is POSIX shared memory
// named after the user and the upper-cased name ("/os2.sharemem.<uid>.NAME"),
// so the processes of one user see the same pages and those of other users
// do not; an object at that name owned by someone else, or open to others,
// is refused with ERROR_ACCESS_DENIED.
//
// The design decision: every process that holds an object keeps a read lock
// (an open-file-description lock on byte 0) on it for as long as it holds
// it, and the kernel drops that lock when the process ends in any way. The
// object exists as long as one process holds it: whoever frees it and can
// then take the write lock was the last holder and unlinks it; an object
// that nobody holds any more (its holders were killed) is found so by the
// next open, unlinked and reported missing, as the platform forgets an
// object when its last process ends. The creator holds the write lock while
// it sets the object up, so an opener never sees it half made.
#include "host/memory.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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
  int fd = -1;      // shared objects: the descriptor that carries this holder's lock
  ino_t ino = 0;    // and the object's identity, so that only it is ever unlinked
  pid_t pid = 0;    // the holder; a forked copy of the process holds nothing of its own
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
  std::string n = "/os2.sharemem." + std::to_string((unsigned long)geteuid()) + ".";
  for (const char* p = name + 10; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c -= 32;
    if (c == '\\' || c == '/') c = '.';
    n += c;
  }
  *out = n;
  return n.size() < 250;
}

// Byte 0 of the object: read-locked by every holder, write-locked by its
// creator while it sets the object up and by a holder that checks whether
// it is the last one. Returns true when the lock was taken.
bool lock_byte0(int fd, short type, bool wait) {
  struct flock fl;
  memset(&fl, 0, sizeof fl);
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 1;
  int cmd = wait ? F_OFD_SETLKW : F_OFD_SETLK;
  while (fcntl(fd, cmd, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

// Unlinks the name only while it still names this object (another process
// may have replaced a stale object by a new one in the meantime).
void unlink_if_same(const std::string& n, ino_t ino) {
  int fd = shm_open(n.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  struct stat st;
  bool same = fstat(fd, &st) == 0 && st.st_ino == ino;
  close(fd);
  if (same) shm_unlink(n.c_str());
}

// Gives up this holder's access: the last holder removes the object.
void release_holder(const Object& o) {
  if (o.pid != getpid()) return;
  if (lock_byte0(o.fd, F_WRLCK, false)) unlink_if_same(o.shm, o.ino);
  close(o.fd);
}

// Opens an existing object for holding: on NO_ERROR *fd carries a read lock
// and *st describes the object, set up by its creator. ERROR_FILE_NOT_FOUND
// when there is none, or only one that no process holds any more (which is
// removed); ERROR_ACCESS_DENIED when it belongs to another user or is open
// to others.
APIRET open_existing(const std::string& n, int* fd_out, struct stat* st) {
  int fd = shm_open(n.c_str(), O_RDWR | O_CLOEXEC, 0);
  if (fd < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  if (fstat(fd, st) != 0 || st->st_uid != geteuid() || (st->st_mode & 077)) {
    close(fd);
    return ERROR_ACCESS_DENIED;
  }
  if ((size_t)st->st_size <= kShareHeader) {
    // Still being made, or left by a creator that ended before it was set
    // up: the creator write-locks it at once, so an object that stays
    // unlocked and empty for a while is a leftover.
    bool stale = false;
    if (lock_byte0(fd, F_WRLCK, false)) {
      lock_byte0(fd, F_UNLCK, false);
      usleep(20000);
      stale = fstat(fd, st) == 0 && (size_t)st->st_size <= kShareHeader && lock_byte0(fd, F_WRLCK, false);
    }
    if (stale) unlink_if_same(n, st->st_ino);
    close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  // Waits while the creator still sets the object up.
  if (!lock_byte0(fd, F_RDLCK, true) || fstat(fd, st) != 0) {
    close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  if (lock_byte0(fd, F_WRLCK, false)) {
    // Nobody else holds it: its holders ended without freeing it.
    unlink_if_same(n, st->st_ino);
    close(fd);
    return ERROR_FILE_NOT_FOUND;
  }
  *fd_out = fd;
  return NO_ERROR;
}

// The platform frees a process's access to shared memory when it ends.
void release_shared_at_exit() {
  std::lock_guard<std::mutex> guard(g_lock);
  for (auto& e : g_objects) {
    if (e.second.shm.empty()) continue;
    release_holder(e.second);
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
  munmap(o.base, o.size);
  if (!o.shm.empty()) release_holder(o);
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
  int fd = -1;
  // An existing object that nobody holds any more is removed by the look
  // at it, and the name is free again.
  for (int attempt = 0; fd < 0; ++attempt) {
    fd = shm_open(n.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) break;
    if (errno != EEXIST) return ERROR_NOT_ENOUGH_MEMORY;
    int held = -1;
    struct stat st;
    APIRET rc = open_existing(n, &held, &st);
    if (rc == NO_ERROR) {
      close(held);
      return ERROR_ALREADY_EXISTS;
    }
    if (rc != ERROR_FILE_NOT_FOUND || attempt == 2) return rc == ERROR_FILE_NOT_FOUND ? ERROR_ALREADY_EXISTS : rc;
  }
  struct stat st;
  size_t size = kShareHeader + page_round(cb);
  if (!lock_byte0(fd, F_WRLCK, false) || fstat(fd, &st) != 0 || ftruncate(fd, (off_t)size) != 0) {
    shm_unlink(n.c_str());
    close(fd);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    shm_unlink(n.c_str());
    close(fd);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  memcpy((char*)p + 4, &cb, 4);
  lock_byte0(fd, F_RDLCK, false);  // set up: openers may go on
  watch_exit();
  void* user = (char*)p + kShareHeader;
  std::lock_guard<std::mutex> guard(g_lock);
  Object o{size, p, n, flags | PAG_COMMIT};
  o.fd = fd;
  o.ino = st.st_ino;
  o.pid = getpid();
  g_objects[user] = o;
  *ppb = user;
  return NO_ERROR;
}

APIRET shared_get(PPVOID ppb, PCSZ name, ULONG) {
  std::string n;
  if (!shm_name(name, &n)) return ERROR_INVALID_NAME;
  int fd = -1;
  struct stat st;
  APIRET rc = open_existing(n, &fd, &st);
  if (rc) return rc;
  void* p = mmap(nullptr, (size_t)st.st_size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (p == MAP_FAILED) {
    close(fd);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  watch_exit();
  void* user = (char*)p + kShareHeader;
  std::lock_guard<std::mutex> guard(g_lock);
  Object o{(size_t)st.st_size, p, n, PAG_READ | PAG_WRITE | PAG_COMMIT};
  o.fd = fd;
  o.ino = st.st_ino;
  o.pid = getpid();
  g_objects[user] = o;
  *ppb = user;
  return NO_ERROR;
}

}  // namespace os2
