#include "host/handles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

namespace os2 {
namespace {

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<HFILE, HandleInfo>& g_handles = *new std::map<HFILE, HandleInfo>;

const off_t kMarkerBase = (off_t)1 << 62;
// Ordered so that the markers of the commonest opens are neighbours, each
// set in one call: a reader that denies writing holds the first two, a writer
// that denies both the last three.
enum Marker { kHasRead = 0, kDenyWrite = 1, kHasWrite = 2, kDenyRead = 3, kMarkers = 4 };

// True when another open file description holds a lock on a marker from
// first to last.
bool markers_taken(int fd, int first, int last, bool* unsupported) {
  struct flock fl = {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkerBase + first;
  fl.l_len = last - first + 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) {
    *unsupported = true;
    return false;
  }
  return fl.l_type != F_UNLCK;
}

bool marker_taken(int fd, int marker, bool* unsupported) { return markers_taken(fd, marker, marker, unsupported); }

bool markers_set(int fd, int first, int last) {
  struct flock fl = {};
  fl.l_type = F_RDLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkerBase + first;
  fl.l_len = last - first + 1;
  return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

}  // namespace

HFILE handle_add(const HandleInfo& info) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_handles[(HFILE)info.fd] = info;
  return (HFILE)info.fd;
}

static HandleInfo* lookup_locked(HFILE h) {
  auto it = g_handles.find(h);
  if (it != g_handles.end()) return &it->second;
  if (h <= 2 && fcntl((int)h, F_GETFD) != -1) {
    HandleInfo std_info;
    std_info.fd = (int)h;
    int fl = fcntl((int)h, F_GETFL);
    int acc = fl & O_ACCMODE;
    std_info.access = acc == O_RDONLY ? OPEN_ACCESS_READONLY
                      : acc == O_WRONLY ? OPEN_ACCESS_WRITEONLY
                                        : OPEN_ACCESS_READWRITE;
    std_info.share = OPEN_SHARE_DENYNONE;
    return &(g_handles[h] = std_info);
  }
  return nullptr;
}

bool handle_get(HFILE h, HandleInfo* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  HandleInfo* info = lookup_locked(h);
  if (info) *out = *info;
  return info != nullptr;
}

bool handle_io(HFILE h, HandleIo* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  HandleInfo* info = lookup_locked(h);
  if (!info) return false;
  out->fd = info->fd;
  out->access = info->access;
  out->dasd = info->dasd;
  out->regular = info->regular;
  out->whole_reads = info->whole_reads;
  return true;
}

bool handle_take(HFILE h, HandleInfo* out) {
  std::lock_guard<std::mutex> guard(g_lock);
  HandleInfo* info = lookup_locked(h);
  if (!info) return false;
  *out = *info;
  g_handles.erase(h);
  return true;
}

APIRET share_acquire(int lock_fd, ULONG access, ULONG share, bool fresh) {
  if (lock_fd < 0) return NO_ERROR;
  const bool reads = access == OPEN_ACCESS_READONLY || access == OPEN_ACCESS_READWRITE;
  const bool writes = access == OPEN_ACCESS_WRITEONLY || access == OPEN_ACCESS_READWRITE;
  const bool deny_read = share == OPEN_SHARE_DENYREAD || share == OPEN_SHARE_DENYREADWRITE;
  const bool deny_write = share == OPEN_SHARE_DENYWRITE || share == OPEN_SHARE_DENYREADWRITE;
  bool unsupported = false;
  // The markers that would conflict. Most files have none set at all: one
  // look over the span of those that matter then stands for a look at each.
  bool check[kMarkers] = {};
  check[kHasRead] = deny_read;
  check[kHasWrite] = deny_write;
  check[kDenyRead] = reads;
  check[kDenyWrite] = writes;
  int first = -1, last = -1;
  for (int m = 0; m < kMarkers && !fresh; ++m)
    if (check[m]) {
      if (first < 0) first = m;
      last = m;
    }
  bool conflict = false;
  if (first >= 0 && (first == last || markers_taken(lock_fd, first, last, &unsupported))) {
    if (unsupported) return NO_ERROR;
    for (int m = first; m <= last && !conflict; ++m) conflict = check[m] && marker_taken(lock_fd, m, &unsupported);
  }
  if (unsupported) return NO_ERROR;
  if (conflict) return ERROR_SHARING_VIOLATION;
  // The markers this open holds, each run of neighbours in one call.
  bool hold[kMarkers] = {};
  hold[kHasRead] = reads;
  hold[kHasWrite] = writes;
  hold[kDenyRead] = deny_read;
  hold[kDenyWrite] = deny_write;
  for (int m = 0; m < kMarkers; ++m) {
    if (!hold[m]) continue;
    int end = m;
    while (end + 1 < kMarkers && hold[end + 1]) ++end;
    markers_set(lock_fd, m, end);
    m = end;
  }
  return NO_ERROR;
}

bool share_in_use(const std::string& host) {
  int fd = open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  bool unsupported = false;
  bool used = false;
  for (int m = 0; m < kMarkers && !used; ++m) used = marker_taken(fd, m, &unsupported);
  close(fd);
  return used;
}

}  // namespace os2
