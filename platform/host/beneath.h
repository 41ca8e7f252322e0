// Changing the host's file system only along real directories below a
// drive's root. Every call that creates, replaces, writes, deletes, renames
// or changes the attributes or EAs of an object resolves its path from a
// descriptor of the drive's host directory, one component at a time, and
// never through a symbolic link: a link swapped into the path by another
// process, even mid-run, cannot send the change anywhere else. The drive's
// host directory itself may be a link. Reading still follows links.
#pragma once
#include <os2.h>
#include <sys/types.h>

#include <string>

#include "host/pathmap.h"

namespace os2 {

// A descriptor of the directory that holds a mapped path's object, and the
// object's host leaf name. Closes the descriptor when it goes.
class ParentDir {
 public:
  ParentDir() = default;
  ParentDir(const ParentDir&) = delete;
  ParentDir& operator=(const ParentDir&) = delete;
  int fd() const { return m_dir ? m_dir->fd : -1; }
  const std::string& leaf() const { return m_leaf; }
  // The descriptor itself, for the name table to keep.
  const std::shared_ptr<KeptDir>& kept() const { return m_dir; }

  // Opens the parent of mp (which must not be a drive root). 0, or an errno
  // (ELOOP when a component is a link, ENOENT or ENOTDIR when one is missing
  // or no directory). A directory that the name table kept from the last
  // change there, and that mp's mapping found unchanged, is taken as it is.
  int open(const MappedPath& mp);

 private:
  std::shared_ptr<KeptDir> m_dir;
  std::string m_leaf;
};

// Opens the object of mp itself (a root included) with flags, beneath its
// drive's root and without following a link anywhere, the last component
// included. Returns the descriptor, or -1 with errno set.
int open_beneath(const MappedPath& mp, int flags, mode_t mode = 0);

// The errno of a resolution as the platform's code: a link or a missing
// directory on the way is ERROR_PATH_NOT_FOUND.
APIRET beneath_error(int err);

}  // namespace os2
