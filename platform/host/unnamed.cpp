// Files without a name (O_TMPFILE) in a directory reached beneath the
// drive's root. Nothing of such a file is left once its handle is closed,
// however the process ends and wherever its directory has gone meanwhile;
// it gets a name only by file_name_replacing, through /proc/self/fd, which
// needs no privilege.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "host/beneath.h"
#include "host/errno_map.h"
#include "host/files.h"
#include "host/handles.h"

namespace os2 {
namespace {

std::atomic<unsigned> g_link_number{0};

std::string fd_path(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Links the file at fd to leaf of dir over whatever file is there: by a
// second name of its own first, then a rename, so the target is never
// missing. The second name is removed again through dir if the rename fails.
int link_over(int fd, int dir, const char* leaf) {
  const std::string from = fd_path(fd);
  for (int attempt = 0; attempt < 64; attempt++) {
    std::string step = ".~L" + std::to_string(getpid()) + "-" + std::to_string(g_link_number++) + ".TMP";
    if (linkat(AT_FDCWD, from.c_str(), dir, step.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    if (renameat(dir, step.c_str(), dir, leaf) == 0) return 0;
    int err = errno;
    unlinkat(dir, step.c_str(), 0);
    errno = err;
    return -1;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

APIRET file_open_unnamed(PCSZ beside, HFILE* out) {
  MappedPath mp;
  APIRET rc = map_path(beside, &mp);
  if (rc) return rc;
  if (mp.is_root) return ERROR_ACCESS_DENIED;
  if (access("/proc/self/fd", X_OK) != 0) return ERROR_NOT_SUPPORTED;
  ParentDir dir;
  int derr = dir.open(mp);
  if (derr) return beneath_error(derr);
  int fd = openat(dir.fd(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return ERROR_NOT_SUPPORTED;
    return map_errno(ErrFamily::Open, errno);
  }
  HandleInfo hi;
  hi.fd = fd;
  hi.access = OPEN_ACCESS_WRITEONLY;
  hi.share = OPEN_SHARE_DENYREADWRITE;
  hi.drive = mp.drive;
  hi.regular = true;
  *out = handle_add(hi);
  return NO_ERROR;
}

APIRET file_name_replacing(HFILE h, PCSZ to) {
  HandleInfo hi;
  if (!handle_get(h, &hi) || hi.dasd || !hi.host.empty() || !hi.regular) return ERROR_INVALID_HANDLE;
  MappedPath b;
  APIRET rc = map_path(to, &b);
  if (rc) return rc;
  if (b.is_root) return ERROR_ACCESS_DENIED;
  if (b.drive != hi.drive) return ERROR_NOT_SAME_DEVICE;
  ParentDir to_dir;
  int derr = to_dir.open(b);
  if (derr) return beneath_error(derr);
  const char* to_leaf = to_dir.leaf().c_str();
  struct stat sn, so;
  if (fstat(hi.fd, &sn) != 0) return map_errno(ErrFamily::Move, errno);
  // A file linked in already has a name: it is no longer this call's to give.
  if (sn.st_nlink != 0) return ERROR_INVALID_HANDLE;
  bool exists = fstatat(to_dir.fd(), to_leaf, &so, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return map_errno(ErrFamily::Move, errno);
  // A replace removes a symbolic link and creates the file anew, as the
  // link does.
  const bool over_file = exists && !S_ISLNK(so.st_mode);
  int wfd = -1, lock_fd = -1;
  if (over_file) rc = replace_equals_move(to_dir.fd(), to_leaf, so, hi.fd, sn, b.host, &wfd, &lock_fd);
  if (!rc) {
    int r = exists ? link_over(hi.fd, to_dir.fd(), to_leaf)
                   : linkat(AT_FDCWD, fd_path(hi.fd).c_str(), to_dir.fd(), to_leaf, AT_SYMLINK_FOLLOW);
    if (r != 0) rc = map_errno(ErrFamily::Move, errno);
    else if (!over_file) note_created(b.host, to_dir.fd());
  }
  if (lock_fd >= 0) close(lock_fd);
  if (wfd >= 0) close(wfd);
  return rc;
}

}  // namespace os2
