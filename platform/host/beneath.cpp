// Resolution beneath a drive's root: openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS where the kernel has it (the kernel then checks every
// component in one call), otherwise openat with O_NOFOLLOW | O_DIRECTORY
// for each directory in turn and O_NOFOLLOW for the last component.
#include "host/beneath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "host/drives.h"
#include "host/errno_map.h"

namespace os2 {
namespace {

std::atomic<int> g_have_openat2{-1};  // unknown, 0, 1

// The path of mp below its drive's host directory ("" for the root).
bool relative_part(const MappedPath& mp, std::string* rel) {
  DriveInfo info;
  if (!drive_info(mp.drive, &info)) return false;
  const std::string& root = info.root;
  if (mp.host == root) {
    rel->clear();
    return true;
  }
  size_t skip = root == "/" ? 1 : root.size() + 1;
  if (mp.host.size() < skip || mp.host.compare(0, skip - 1, root == "/" ? "" : root) != 0) return false;
  *rel = mp.host.substr(skip);
  return true;
}

int open_root(const MappedPath& mp) {
  DriveInfo info;
  if (!drive_info(mp.drive, &info)) {
    errno = ENOENT;
    return -1;
  }
  return ::open(info.root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int try_openat2(int dir, const std::string& rel, int flags, mode_t mode) {
  if (g_have_openat2.load() == 0) {
    errno = ENOSYS;
    return -1;
  }
  struct open_how how = {};
  how.flags = (unsigned long long)(flags | O_CLOEXEC);
  how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
  long fd = syscall(SYS_openat2, dir, rel.c_str(), &how, sizeof how);
  if (fd < 0 && (errno == ENOSYS || errno == EPERM) && g_have_openat2.load() != 1) {
    // No openat2 here (or a filter refuses it): walk by hand from now on.
    g_have_openat2.store(0);
    errno = ENOSYS;
    return -1;
  }
  if (fd >= 0) g_have_openat2.store(1);
  return (int)fd;
}

std::vector<std::string> components(const std::string& rel) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= rel.size()) {
    size_t slash = rel.find('/', start);
    if (slash == std::string::npos) slash = rel.size();
    if (slash > start) out.push_back(rel.substr(start, slash - start));
    start = slash + 1;
  }
  return out;
}

// The walk by hand. Takes over dir (closes it).
int walk_openat(int dir, const std::string& rel, int flags, mode_t mode) {
  std::vector<std::string> parts = components(rel);
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i] == "..") {
      ::close(dir);
      errno = EXDEV;
      return -1;
    }
    int next = ::openat(dir, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int err = errno;
    ::close(dir);
    if (next < 0) {
      // O_PATH | O_NOFOLLOW opens a link itself, which then is no directory.
      errno = err == ENOTDIR ? ELOOP : err;
      return -1;
    }
    dir = next;
  }
  int fd = parts.empty() ? ::openat(dir, ".", flags | O_CLOEXEC, mode)
                         : ::openat(dir, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
  int err = errno;
  ::close(dir);
  errno = err;
  return fd;
}

int open_rel(const MappedPath& mp, const std::string& rel, int flags, mode_t mode) {
  int root = open_root(mp);
  if (root < 0) return -1;
  if (rel.empty()) {
    int fd = ::openat(root, ".", flags | O_CLOEXEC, mode);
    int err = errno;
    ::close(root);
    errno = err;
    return fd;
  }
  int fd = try_openat2(root, rel, flags, mode);
  if (fd >= 0 || errno != ENOSYS) {
    int err = errno;
    ::close(root);
    errno = err;
    return fd;
  }
  return walk_openat(root, rel, flags, mode);
}

// Whether every directory of rel (below the drive's root at host) is a
// directory itself, no link: a path that the kernel then follows to a kept
// directory leads to it along real directories.
bool no_link_on(const std::string& host, const std::string& rel) {
  struct stat st;
  const std::string root = host.substr(0, host.size() - rel.size());
  for (size_t at = rel.find('/'); ; at = rel.find('/', at + 1)) {
    std::string part = root + (at == std::string::npos ? rel : rel.substr(0, at));
    if (lstat(part.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    if (at == std::string::npos) return true;
  }
}

}  // namespace

int ParentDir::open(const MappedPath& mp) {
  std::string rel;
  if (!relative_part(mp, &rel) || rel.empty()) return EINVAL;
  size_t slash = rel.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : rel.substr(0, slash);
  m_leaf = slash == std::string::npos ? rel : rel.substr(slash + 1);
  if (mp.have_dir_status && !dir.empty()) {
    const std::string parent = mp.host.substr(0, mp.host.size() - m_leaf.size() - 1);
    m_dir = kept_dir(parent, mp.dir_status);
    // A directory above it moved, and a link put in its place, leaves the
    // kept directory unchanged in itself: it is taken only along real
    // directories.
    if (m_dir && no_link_on(parent, dir)) return 0;
  }
  int fd = open_rel(mp, dir, O_PATH | O_DIRECTORY, 0);
  if (fd < 0) return errno == ENOTDIR ? ELOOP : errno;
  m_dir = std::make_shared<KeptDir>(fd);
  return 0;
}

int open_beneath(const MappedPath& mp, int flags, mode_t mode) {
  std::string rel;
  if (!relative_part(mp, &rel)) {
    errno = EINVAL;
    return -1;
  }
  return open_rel(mp, rel, flags, mode);
}

APIRET beneath_error(int err) {
  if (err == ELOOP || err == EXDEV || err == ENOTDIR || err == ENOENT) return ERROR_PATH_NOT_FOUND;
  return map_errno(ErrFamily::Open, err);
}

}  // namespace os2
