// Files. DosOpen is split into its steps: decode the flags, map the path,
// open (without truncating yet), check sharing, then truncate or create and
// give the new file its attributes and EAs. A file created by a call that
// then fails is removed again, so no half-made file is left behind.
#include "host/files.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>
#include <vector>

#include "host/beneath.h"
#include "host/codepage.h"
#include "host/drives.h"
#include "host/ealist.h"
#include "host/errno_map.h"
#include "host/handles.h"
#include "host/xattr.h"

namespace os2 {
namespace {

std::atomic<bool> g_verify{false};

// A write or a growth past the process's file size limit fails as on a
// full disk (EFBIG) instead of ending the process with a half-written file.
const bool g_size_limit_is_full = signal(SIGXFSZ, SIG_IGN) != SIG_ERR;

bool realmode() {
  const char* v = getenv("OS2_REALMODE");
  return v && strcmp(v, "1") == 0;
}

// The code for a missing object: its directory missing too, or just it.
APIRET missing(const MappedPath& mp) { return mp.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND; }

bool drive_noea(int drive) {
  DriveInfo info;
  return drive_info(drive, &info) && info.noea;
}

APIRET open_dasd(PCSZ path, HFILE* out, ULONG* action, ULONG mode) {
  unsigned char c = path[0];
  if (!(((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && path[1] == ':' && path[2] == 0))
    return ERROR_INVALID_PARAMETER;
  int drive = (c & ~0x20) - 'A' + 1;
  DriveInfo info;
  if (!drive_info(drive, &info)) return ERROR_INVALID_DRIVE;
  int fd = open(info.root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return ERROR_NOT_READY;
  HandleInfo h;
  h.fd = fd;
  h.access = mode & 7;
  h.share = mode & 0x70;
  h.dasd = true;
  h.drive = drive;
  h.host = info.root;
  *out = handle_add(h);
  *action = FILE_EXISTED;
  return NO_ERROR;
}

// True for a device whose file system reads a regular file whole (a short
// read only at its end): the local disk file systems. Asked once a device.
bool reads_whole(int fd, dev_t dev) {
  static std::mutex lock;
  static std::map<dev_t, bool>& known = *new std::map<dev_t, bool>;
  {
    std::lock_guard<std::mutex> hold(lock);
    auto it = known.find(dev);
    if (it != known.end()) return it->second;
  }
  struct statfs fs;
  if (fstatfs(fd, &fs) != 0) return false;
  const unsigned long type = (unsigned long)fs.f_type;
  const bool whole = type == EXT4_SUPER_MAGIC || type == XFS_SUPER_MAGIC || type == BTRFS_SUPER_MAGIC ||
                     type == TMPFS_MAGIC || type == OVERLAYFS_SUPER_MAGIC;
  std::lock_guard<std::mutex> hold(lock);
  if (known.size() < 64) known[dev] = whole;
  return whole;
}

// Registers an open file of a mapped path with its descriptors and modes.
HFILE add_file_handle(int fd, int lock_fd, ULONG access, ULONG share, const MappedPath& mp, bool regular,
                      bool whole_reads = false) {
  HandleInfo h;
  h.fd = fd;
  h.lock_fd = lock_fd;
  h.access = access;
  h.share = share;
  h.drive = mp.drive;
  h.host = mp.host;
  h.regular = regular;
  h.whole_reads = whole_reads;
  return handle_add(h);
}

// Closes a descriptor pair and removes a file this call created.
void undo_open(int fd, int lock_fd, const ParentDir& dir, bool created) {
  if (lock_fd >= 0 && lock_fd != fd) close(lock_fd);
  if (fd >= 0) close(fd);
  if (created) unlinkat(dir.fd(), dir.leaf().c_str(), 0);
}

// The devices programs open by name: NUL and CON (also as \DEV\NUL ...).
const char* device_path(PCSZ path) {
  const char* p = path;
  if (strncasecmp(p, "\\DEV\\", 5) == 0) p += 5;
  if (strcasecmp(p, "NUL") == 0) return "/dev/null";
  if (strcasecmp(p, "CON") == 0) return "/dev/tty";
  return nullptr;
}

APIRET open_device(const char* host, HFILE* out, ULONG* action, ULONG access) {
  int oflags = O_CLOEXEC | O_NOCTTY |
               (access == OPEN_ACCESS_READONLY ? O_RDONLY : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY : O_RDWR);
  int fd = open(host, oflags);
  if (fd < 0) return map_errno(ErrFamily::Open, errno);
  HandleInfo h;
  h.fd = fd;
  h.access = access;
  h.share = OPEN_SHARE_DENYNONE;
  *out = handle_add(h);
  *action = FILE_EXISTED;
  return NO_ERROR;
}

}  // namespace

void set_verify(bool on) { g_verify.store(on); }
bool verify_on() { return g_verify.load(); }

APIRET apply_eaop(int drive, int fd, const std::string& host, PEAOP2 eaop) {
  if (!eaop || !eaop->fpFEA2List) return NO_ERROR;
  std::vector<Ea> list;
  std::vector<ULONG> offsets;
  ULONG bad = 0;
  APIRET rc = parse_fea2list(eaop->fpFEA2List, 0xFFFFFFFFu, &list, &bad, &offsets);
  if (rc) {
    eaop->oError = bad;
    return rc;
  }
  if (list.empty()) return NO_ERROR;
  if (drive_noea(drive)) return ERROR_EAS_NOT_SUPPORTED;
  XTarget t;
  t.fd = fd;
  t.path = host;
  size_t failed = 0;
  rc = ea_apply(t, list, &failed);
  // The entry the host could not take, as the platform reports it.
  if (rc && failed < offsets.size()) eaop->oError = offsets[failed];
  return rc;
}

namespace {

// Opens an existing object by its host path, links followed: a read that
// cannot change anything.
APIRET open_for_reading(const MappedPath& mp, HFILE* out, ULONG* action, ULONG if_exists, ULONG if_new,
                        ULONG access, ULONG share, ULONG mode) {
  struct stat st;
  bool exists;
  if (mp.have_leaf_status && !S_ISLNK(mp.leaf_status.st_mode)) {
    st = mp.leaf_status;
    exists = true;
  } else {
    exists = !mp.leaf_missing && stat(mp.host.c_str(), &st) == 0;
  }
  if (exists && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (!exists) return if_new == OPEN_ACTION_FAIL_IF_NEW && mp.parent_exists ? ERROR_OPEN_FAILED : missing(mp);
  if (if_exists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
  int oflags = O_CLOEXEC | O_NOCTTY | O_RDONLY;
  if (mode & OPEN_FLAGS_WRITE_THROUGH) oflags |= O_DSYNC;
  int fd = open(mp.host.c_str(), oflags);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return missing(mp);
    return map_errno(ErrFamily::Open, err);
  }
  APIRET rc = share_acquire(fd, access, share);
  if (rc) {
    close(fd);
    return rc;
  }
  const bool regular = S_ISREG(st.st_mode);
  *out = add_file_handle(fd, fd, access, share, mp, regular, regular && reads_whole(fd, st.st_dev));
  *action = FILE_EXISTED;
  return NO_ERROR;
}

}  // namespace

APIRET file_open(PCSZ path, HFILE* out, ULONG* action, ULONG size, ULONG attr, ULONG flags, ULONG mode,
                 PEAOP2 eaop) {
  const ULONG if_exists = flags & 0x0F;
  const ULONG if_new = flags & 0xF0;
  const ULONG access = mode & 7;
  ULONG share = mode & 0x70;
  if (share == 0) share = OPEN_SHARE_DENYNONE;
  if (mode & OPEN_FLAGS_DASD) return open_dasd(path, out, action, mode);
  if (const char* dev = device_path(path)) return open_device(dev, out, action, access);

  // A new file is tried first, exclusively: that call alone tells whether
  // the name is free as spelled.
  const bool try_create = if_new == OPEN_ACTION_CREATE_IF_NEW && !(eaop && eaop->fpFEA2List && realmode());
  MappedPath mp;
  APIRET rc = map_path(path, &mp, try_create ? (unsigned)MAP_CREATING : 0u);
  if (rc) return rc;
  if (mp.is_root) return ERROR_ACCESS_DENIED;
  const bool may_change =
      access != OPEN_ACCESS_READONLY || if_exists == OPEN_ACTION_REPLACE_IF_EXISTS || if_new == OPEN_ACTION_CREATE_IF_NEW;
  if (!may_change) return open_for_reading(mp, out, action, if_exists, if_new, access, share, mode);

  // Whatever may be created or written is reached beneath the drive's root
  // without following a link.
  ParentDir dir;
  int derr = dir.open(mp);
  if (derr) return beneath_error(derr);
  const char* leaf = dir.leaf().c_str();
  const int sync_flag = (mode & OPEN_FLAGS_WRITE_THROUGH) ? O_DSYNC : 0;
  // A new file is tried first: one call where the name is free. It is
  // opened for reading too, so its sharing markers need no second
  // descriptor (the handle keeps the access asked for).
  int fd = -1;
  bool fresh = false;
  if (try_create) {
    fd = openat(dir.fd(), leaf, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | sync_flag, 0666);
    if (fd >= 0) {
      fresh = true;
    } else if (errno != EEXIST) {
      int err = errno;
      if (err == ENOENT) return missing(mp);
      if (err == EACCES || err == EROFS) return map_errno(ErrFamily::Open, err);
    }
  }
  struct stat st;
  bool exists = !fresh && fstatat(dir.fd(), leaf, &st, AT_SYMLINK_NOFOLLOW) == 0;
  // A file created or replaced over a symbolic link replaces the link itself:
  // nothing is ever written through a link to wherever it points.
  if (exists && S_ISLNK(st.st_mode)) {
    struct stat target;
    bool dangling = fstatat(dir.fd(), leaf, &target, 0) != 0;
    bool replaces = if_exists == OPEN_ACTION_REPLACE_IF_EXISTS || (dangling && if_new == OPEN_ACTION_CREATE_IF_NEW);
    if (!replaces) {
      if (access == OPEN_ACCESS_READONLY && !dangling)
        return open_for_reading(mp, out, action, if_exists, if_new, access, share, mode);
      return ERROR_ACCESS_DENIED;
    }
    if (unlinkat(dir.fd(), leaf, 0) != 0) return map_errno(ErrFamily::Delete, errno);
    exists = false;
  }
  if (exists && S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (exists && if_exists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
  if (!exists && if_new == OPEN_ACTION_FAIL_IF_NEW) return ERROR_OPEN_FAILED;
  const bool replace = exists && if_exists == OPEN_ACTION_REPLACE_IF_EXISTS;
  const bool create = !exists;
  const bool writes = access != OPEN_ACCESS_READONLY || replace;
  if (exists && writes && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  if ((create || replace) && eaop && eaop->fpFEA2List && realmode()) return ERROR_INVALID_PARAMETER;

  int oflags = O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | sync_flag;
  oflags |= fresh ? O_RDWR
            : access == OPEN_ACCESS_READONLY ? (replace ? O_RDWR : O_RDONLY)
            : access == OPEN_ACCESS_WRITEONLY ? O_WRONLY
                                              : O_RDWR;
  if (create && !fresh) oflags |= O_CREAT | O_EXCL;
  if (!fresh) fd = openat(dir.fd(), leaf, oflags, 0666);
  if (fd < 0) {
    int err = errno;
    if (err == ELOOP) return ERROR_ACCESS_DENIED;  // a link put there since
    if (err == ENOENT) return missing(mp);
    return map_errno(ErrFamily::Open, err);
  }
  if (create) note_created(mp.host, dir.fd(), dir.kept());
  int lock_fd = (oflags & O_ACCMODE) == O_WRONLY ? openat(dir.fd(), leaf, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW)
                                                 : fd;
  rc = share_acquire(lock_fd, access, share, create);
  if (rc) {
    undo_open(fd, lock_fd, dir, create);
    return rc;
  }
  XTarget xt;
  xt.fd = fd;
  xt.path = mp.host;
  if (replace) {
    if (ftruncate(fd, 0) != 0) {
      int err = errno;
      undo_open(fd, lock_fd, dir, false);
      return map_errno(ErrFamily::Io, err);
    }
    ea_clear(xt);
  }
  if (create || replace) {
    if (size && ftruncate(fd, size) != 0) {
      int err = errno;
      undo_open(fd, lock_fd, dir, create);
      return map_errno(ErrFamily::Io, err);
    }
    rc = apply_eaop(mp.drive, fd, mp.host, eaop);
    // A file this call created has no attribute record yet, unless its
    // extended attributes brought one.
    const bool bare = create && !(eaop && eaop->fpFEA2List);
    if (rc == NO_ERROR) rc = write_attributes(xt, attr & ~(ULONG)FILE_READONLY, bare);
    if (rc) {
      undo_open(fd, lock_fd, dir, create);
      return rc;
    }
    // Read-only last, so the steps above can still write.
    if (attr & FILE_READONLY) write_attributes(xt, attr);
  }
  *out = add_file_handle(fd, lock_fd, access, share, mp, create || !exists || S_ISREG(st.st_mode));
  *action = create ? FILE_CREATED : replace ? FILE_TRUNCATED : FILE_EXISTED;
  return NO_ERROR;
}

APIRET file_close(HFILE hf) {
  HandleInfo h;
  if (!handle_take(hf, &h)) return ERROR_INVALID_HANDLE;
  if (h.lock_fd >= 0 && h.lock_fd != h.fd) close(h.lock_fd);
  if (close(h.fd) != 0 && errno != EINTR) return map_errno(ErrFamily::Io, errno);
  return NO_ERROR;
}

APIRET file_read(HFILE hf, void* buf, ULONG cb, ULONG* actual) {
  *actual = 0;
  HandleIo h;
  if (!handle_io(hf, &h)) return ERROR_INVALID_HANDLE;
  if (h.dasd) return ERROR_NOT_SUPPORTED;
  if (h.access == OPEN_ACCESS_WRITEONLY) return ERROR_ACCESS_DENIED;
  ULONG done = 0;
  while (done < cb) {
    ssize_t n = read(h.fd, (char*)buf + done, cb - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (done) break;
      return errno == EIO ? ERROR_READ_FAULT : map_errno(ErrFamily::Io, errno);
    }
    if (n == 0) break;
    done += (ULONG)n;
    if (done < cb && h.whole_reads) break;
    // Pipes and terminals deliver what they have; only files are filled up.
    struct stat st;
    if (done < cb && !h.regular && fstat(h.fd, &st) == 0 && !S_ISREG(st.st_mode)) break;
  }
  *actual = done;
  return NO_ERROR;
}

APIRET file_write(HFILE hf, const void* buf, ULONG cb, ULONG* actual) {
  *actual = 0;
  HandleIo h;
  if (!handle_io(hf, &h)) return ERROR_INVALID_HANDLE;
  if (h.dasd) return ERROR_NOT_SUPPORTED;
  if (h.access == OPEN_ACCESS_READONLY) return ERROR_ACCESS_DENIED;
  ULONG done = 0;
  while (done < cb) {
    ssize_t n = write(h.fd, (const char*)buf + done, cb - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A partial write is reported by its count, as on a full disk.
      if (done && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG)) break;
      return map_errno(ErrFamily::Io, errno);
    }
    if (n == 0) break;
    done += (ULONG)n;
  }
  if (done && verify_on()) fdatasync(h.fd);
  *actual = done;
  return NO_ERROR;
}

APIRET file_seek(HFILE hf, LONG distance, ULONG method, ULONG* actual) {
  HandleInfo h;
  if (!handle_get(hf, &h)) return ERROR_INVALID_HANDLE;
  if (method > FILE_END) return ERROR_INVALID_FUNCTION;
  if (h.dasd) return ERROR_NOT_SUPPORTED;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : SEEK_END;
  off_t cur = lseek(h.fd, 0, SEEK_CUR);
  if (cur < 0) return map_errno(ErrFamily::Io, errno);
  off_t end = 0;
  if (whence == SEEK_END) {
    struct stat st;
    if (fstat(h.fd, &st) != 0) return map_errno(ErrFamily::Io, errno);
    end = st.st_size;
  }
  long long target = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? (long long)cur : (long long)end) + distance;
  if (target < 0) return ERROR_NEGATIVE_SEEK;
  if (target > 0xFFFFFFFFll) return ERROR_INVALID_PARAMETER;
  if (lseek(h.fd, (off_t)target, SEEK_SET) < 0) return map_errno(ErrFamily::Io, errno);
  if (actual) *actual = (ULONG)target;
  return NO_ERROR;
}

APIRET file_set_size(HFILE hf, ULONG size) {
  HandleInfo h;
  if (!handle_get(hf, &h)) return ERROR_INVALID_HANDLE;
  if (h.access == OPEN_ACCESS_READONLY || h.dasd) return ERROR_ACCESS_DENIED;
  if (ftruncate(h.fd, size) != 0) return map_errno(ErrFamily::Io, errno);
  return NO_ERROR;
}

APIRET file_flush(HFILE hf) {
  HandleInfo h;
  if (!handle_get(hf, &h)) return ERROR_INVALID_HANDLE;
  if (fsync(h.fd) != 0 && errno != EINVAL && errno != EROFS) return map_errno(ErrFamily::Io, errno);
  return NO_ERROR;
}

APIRET file_dup(HFILE hf, HFILE* out) {
  HandleInfo h;
  if (!handle_get(hf, &h)) return ERROR_INVALID_HANDLE;
  HandleInfo copy = h;
  if (*out == (HFILE)-1) {
    copy.fd = fcntl(h.fd, F_DUPFD_CLOEXEC, 3);
  } else {
    HandleInfo old;
    if (handle_take(*out, &old)) {
      if (old.lock_fd >= 0 && old.lock_fd != old.fd) close(old.lock_fd);
    }
    copy.fd = dup3(h.fd, (int)*out, *out <= 2 ? 0 : O_CLOEXEC);
  }
  if (copy.fd < 0) return map_errno(ErrFamily::Io, errno);
  copy.lock_fd = h.lock_fd == h.fd ? copy.fd : (h.lock_fd >= 0 ? fcntl(h.lock_fd, F_DUPFD_CLOEXEC, 3) : -1);
  *out = handle_add(copy);
  return NO_ERROR;
}

APIRET path_delete(PCSZ path) {
  MappedPath mp;
  APIRET rc = map_path(path, &mp);
  if (rc) return rc;
  if (mp.is_root) return ERROR_ACCESS_DENIED;
  ParentDir dir;
  int derr = dir.open(mp);
  if (derr) return beneath_error(derr);
  struct stat st;
  if (fstatat(dir.fd(), dir.leaf().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    return errno == ENOENT ? missing(mp) : map_errno(ErrFamily::Delete, errno);
  if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
  if (S_ISREG(st.st_mode) && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  if (S_ISREG(st.st_mode) && share_in_use(mp.host)) return ERROR_SHARING_VIOLATION;
  if (unlinkat(dir.fd(), dir.leaf().c_str(), 0) != 0) return map_errno(ErrFamily::Delete, errno);
  return NO_ERROR;
}

// Both names of a move, on one drive, neither of them a drive's root.
static APIRET map_move(PCSZ from, PCSZ to, MappedPath* a, MappedPath* b) {
  APIRET rc = map_path(from, a);
  if (rc) return rc;
  rc = map_path(to, b);
  if (rc) return rc;
  if (a->drive != b->drive) return ERROR_NOT_SAME_DEVICE;
  if (a->is_root || b->is_root) return ERROR_ACCESS_DENIED;
  return NO_ERROR;
}

APIRET path_move(PCSZ from, PCSZ to) {
  MappedPath a, b;
  APIRET rc = map_move(from, to, &a, &b);
  if (rc) return rc;
  struct stat sa, sb;
  if (lstat(a.host.c_str(), &sa) != 0) return errno == ENOENT ? missing(a) : map_errno(ErrFamily::Move, errno);
  if (!b.parent_exists) return ERROR_PATH_NOT_FOUND;
  std::string target = b.host;
  if (lstat(b.host.c_str(), &sb) == 0) {
    // Only the file itself under another case may stand at the target.
    if (!(sb.st_dev == sa.st_dev && sb.st_ino == sa.st_ino)) return ERROR_ACCESS_DENIED;
    size_t slash = b.host.rfind('/');
    std::string given;
    if (cp_to_utf8(b.given_leaf, &given)) target = b.host.substr(0, slash + 1) + given;
  }
  if (S_ISREG(sa.st_mode) && share_in_use(a.host)) return ERROR_SHARING_VIOLATION;
  if (target == a.host) return NO_ERROR;
  ParentDir from_dir, to_dir;
  int derr = from_dir.open(a);
  if (!derr) {
    MappedPath to = b;
    to.host = target;
    derr = to_dir.open(to);
  }
  if (derr) return beneath_error(derr);
  const char* from_leaf = from_dir.leaf().c_str();
  const char* to_leaf = to_dir.leaf().c_str();
  if (renameat2(from_dir.fd(), from_leaf, to_dir.fd(), to_leaf, RENAME_NOREPLACE) != 0) {
    if (errno == EEXIST && strcasecmp(a.host.c_str(), target.c_str()) == 0) {
      if (renameat(from_dir.fd(), from_leaf, to_dir.fd(), to_leaf) == 0) return NO_ERROR;
    }
    return map_errno(ErrFamily::Move, errno);
  }
  note_created(target, to_dir.fd());
  return NO_ERROR;
}

// The checks of path_move_replacing on an existing regular file old (its
// status so), with the new file at nfd (status sn): 0 when moving the new
// file over it leaves what a replace in place would leave. The opens made
// hold old's sharing markers until the caller closes them.
APIRET replace_equals_move(int dir_fd, const char* leaf, const struct stat& so, int nfd, const struct stat& sn,
                           const std::string& host, int* wfd, int* lock_fd) {
  if (S_ISDIR(so.st_mode) || !(so.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  // Truncation writes through every link of old and keeps its owner and
  // permissions: a move gives neither.
  if (!S_ISREG(so.st_mode) || so.st_nlink != 1) return ERROR_NOT_SUPPORTED;
  if (so.st_uid != sn.st_uid || so.st_gid != sn.st_gid || (so.st_mode & 07777) != (sn.st_mode & 07777))
    return ERROR_NOT_SUPPORTED;
  if (so.st_dev != sn.st_dev) return ERROR_NOT_SAME_DEVICE;
  // The opens of a replace, without its truncation: they meet the host's
  // permissions and the platform's sharing just as it would.
  *wfd = openat(dir_fd, leaf, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (*wfd < 0) return map_errno(ErrFamily::Open, errno);
  struct stat now;
  if (fstat(*wfd, &now) != 0 || now.st_ino != so.st_ino || now.st_dev != so.st_dev) return ERROR_NOT_SUPPORTED;
  *lock_fd = openat(dir_fd, leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  APIRET rc = share_acquire(*lock_fd, OPEN_ACCESS_WRITEONLY, OPEN_SHARE_DENYREADWRITE);
  if (rc) return rc;
  XTarget old, neu;
  old.fd = *wfd;
  old.path = host;
  neu.fd = nfd;
  // The replace drops the EAs but keeps the host's own xattrs and the
  // attribute record, which it then sets to the normal attribute.
  if (!host_xattrs_equal(old, neu) || !copy_attribute_record(old, neu)) return ERROR_NOT_SUPPORTED;
  rc = write_attributes(neu, FILE_NORMAL);
  if (rc) return rc;
  struct timespec times[2];
  times[0] = so.st_atim;
  times[1].tv_sec = 0;
  times[1].tv_nsec = UTIME_OMIT;
  return futimens(nfd, times) == 0 ? NO_ERROR : ERROR_NOT_SUPPORTED;
}

APIRET path_move_replacing(PCSZ from, PCSZ to) {
  MappedPath a, b;
  APIRET rc = map_move(from, to, &a, &b);
  if (rc) return rc;
  ParentDir from_dir, to_dir;
  int derr = from_dir.open(a);
  if (!derr) derr = to_dir.open(b);
  if (derr) return beneath_error(derr);
  const char* from_leaf = from_dir.leaf().c_str();
  const char* to_leaf = to_dir.leaf().c_str();
  int nfd = openat(from_dir.fd(), from_leaf, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (nfd < 0) return errno == ENOENT ? missing(a) : map_errno(ErrFamily::Move, errno);
  struct stat sn, so;
  rc = fstat(nfd, &sn) != 0 || !S_ISREG(sn.st_mode) || sn.st_nlink != 1 ? ERROR_ACCESS_DENIED : NO_ERROR;
  if (!rc && share_in_use(a.host)) rc = ERROR_SHARING_VIOLATION;
  bool exists = false;
  if (!rc) {
    exists = fstatat(to_dir.fd(), to_leaf, &so, AT_SYMLINK_NOFOLLOW) == 0;
    if (!exists && errno != ENOENT) rc = map_errno(ErrFamily::Move, errno);
  }
  // A replace removes a symbolic link and creates the file anew, as the
  // move does.
  const bool over_file = exists && !S_ISLNK(so.st_mode);
  int wfd = -1, lock_fd = -1;
  if (!rc && over_file) rc = replace_equals_move(to_dir.fd(), to_leaf, so, nfd, sn, b.host, &wfd, &lock_fd);
  if (!rc) {
    int r = exists ? renameat(from_dir.fd(), from_leaf, to_dir.fd(), to_leaf)
                   : renameat2(from_dir.fd(), from_leaf, to_dir.fd(), to_leaf, RENAME_NOREPLACE);
    if (r != 0) rc = map_errno(ErrFamily::Move, errno);
    else if (!over_file) note_created(b.host, to_dir.fd());
  }
  if (lock_fd >= 0) close(lock_fd);
  if (wfd >= 0) close(wfd);
  close(nfd);
  return rc;
}

APIRET dir_create(PCSZ path, PEAOP2 eaop) {
  MappedPath mp;
  APIRET rc = map_path(path, &mp);
  if (rc) return rc;
  if (mp.is_root || mp.exists) return ERROR_ACCESS_DENIED;
  if (!mp.parent_exists) return ERROR_PATH_NOT_FOUND;
  ParentDir dir;
  int derr = dir.open(mp);
  if (derr) return beneath_error(derr);
  const char* leaf = dir.leaf().c_str();
  if (mkdirat(dir.fd(), leaf, 0777) != 0) return map_errno(ErrFamily::Dir, errno);
  note_created(mp.host, dir.fd());
  if (eaop && eaop->fpFEA2List) {
    int fd = openat(dir.fd(), leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    rc = fd < 0 ? map_errno(ErrFamily::Dir, errno) : apply_eaop(mp.drive, fd, mp.host, eaop);
    if (fd >= 0) close(fd);
    if (rc) {
      unlinkat(dir.fd(), leaf, AT_REMOVEDIR);
      return rc;
    }
  }
  return NO_ERROR;
}

APIRET dir_delete(PCSZ path) {
  MappedPath mp;
  APIRET rc = map_path(path, &mp);
  if (rc) return rc;
  if (mp.is_root) return ERROR_ACCESS_DENIED;
  struct stat st;
  if (lstat(mp.host.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
  if (!S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  // The current directory of any drive cannot be removed.
  for (int d = 1; d <= 26; ++d) {
    if (!drive_present(d)) continue;
    MappedPath cur;
    std::string cwd = std::string(1, (char)('A' + d - 1)) + ":\\" + drive_cwd(d);
    if (map_path(cwd.c_str(), &cur) == NO_ERROR && cur.host == mp.host) return ERROR_CURRENT_DIRECTORY;
  }
  ParentDir dir;
  int derr = dir.open(mp);
  if (derr) return beneath_error(derr);
  if (unlinkat(dir.fd(), dir.leaf().c_str(), AT_REMOVEDIR) != 0) return map_errno(ErrFamily::Dir, errno);
  return NO_ERROR;
}

APIRET path_copy(PCSZ from, PCSZ to, ULONG option) {
  if (option & ~(ULONG)(DCPY_EXISTING | DCPY_APPEND | DCPY_FAILEAS)) return ERROR_INVALID_PARAMETER;
  MappedPath a, b;
  APIRET rc = map_path(from, &a);
  if (rc) return rc;
  rc = map_path(to, &b);
  if (rc) return rc;
  struct stat sa, sb;
  if (stat(a.host.c_str(), &sa) != 0) return errno == ENOENT ? missing(a) : map_errno(ErrFamily::Open, errno);
  if (S_ISDIR(sa.st_mode)) return ERROR_NOT_SUPPORTED;
  if (!b.parent_exists) return ERROR_PATH_NOT_FOUND;
  bool target_exists = stat(b.host.c_str(), &sb) == 0;
  if (target_exists && S_ISDIR(sb.st_mode)) return ERROR_ACCESS_DENIED;
  if (target_exists && sb.st_dev == sa.st_dev && sb.st_ino == sa.st_ino) return ERROR_ACCESS_DENIED;
  if (target_exists && !(option & (DCPY_EXISTING | DCPY_APPEND))) return ERROR_ACCESS_DENIED;
  if (target_exists && !(sb.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  if (share_in_use(a.host) || (target_exists && share_in_use(b.host))) return ERROR_SHARING_VIOLATION;
  int in = open(a.host.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return map_errno(ErrFamily::Open, errno);
  const bool append = target_exists && (option & DCPY_APPEND);
  int oflags = O_WRONLY | O_CLOEXEC | (target_exists ? (append ? O_APPEND : O_TRUNC) : (O_CREAT | O_EXCL));
  int out = open_beneath(b, oflags, 0666);
  if (out < 0) {
    int err = errno;
    close(in);
    return err == ELOOP || err == EXDEV ? ERROR_PATH_NOT_FOUND : map_errno(ErrFamily::Open, err);
  }
  if (!target_exists) note_created(b.host, -1);
  char buf[65536];
  rc = NO_ERROR;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      rc = ERROR_READ_FAULT;
      break;
    }
    if (n == 0) break;
    ssize_t off = 0;
    while (off < n) {
      ssize_t w = write(out, buf + off, n - off);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        rc = w < 0 ? map_errno(ErrFamily::Io, errno) : ERROR_DISK_FULL;
        break;
      }
      off += w;
    }
    if (rc) break;
  }
  close(in);
  XTarget src, dst;
  src.path = a.host;
  dst.fd = out;
  dst.path = b.host;
  if (!rc && !append) {
    std::vector<Ea> eas;
    if (!drive_noea(a.drive) && ea_list(src, &eas, true) == NO_ERROR && !eas.empty()) {
      APIRET ea_rc = drive_noea(b.drive) ? ERROR_EAS_NOT_SUPPORTED : ea_apply(dst, eas);
      if (ea_rc && (option & DCPY_FAILEAS)) rc = ea_rc;
    }
    if (!rc) {
      struct timespec times[2] = {sa.st_atim, sa.st_mtim};
      futimens(out, times);
      XTarget srcx;
      srcx.path = a.host;
      std::string leaf = a.host.substr(a.host.rfind('/') + 1);
      write_attributes(dst, read_attributes(srcx, sa, leaf) & ~(ULONG)FILE_DIRECTORY);
    }
  }
  close(out);
  if (rc && !target_exists) {
    ParentDir dir;
    if (dir.open(b) == 0) unlinkat(dir.fd(), dir.leaf().c_str(), 0);
  }
  return rc;
}

}  // namespace os2
