/*
 * Strips group and other permission bits from a file or directory through one open descriptor,
 * once that descriptor shows the effective user as owner.
 */
#include "host/owner_only.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os2 {

APIRET keep_to_owner(const std::string& host_path, bool parent_exists) {
  // O_NONBLOCK keeps opening a FIFO from waiting for a writer.
  int fd = open(host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    if (errno == ENOTDIR) return ERROR_PATH_NOT_FOUND;
    return ERROR_ACCESS_DENIED;  // ELOOP: a link; EACCES: not readable, not ours
  }
  struct stat st;
  APIRET rc = NO_ERROR;
  // Mode 0644 becomes 0600; 0600 needs no fchmod.
  if (fstat(fd, &st) != 0 || st.st_uid != geteuid())
    rc = ERROR_ACCESS_DENIED;
  else if ((st.st_mode & 077) && fchmod(fd, st.st_mode & 07700) != 0)
    rc = ERROR_ACCESS_DENIED;
  close(fd);
  return rc;
}

}  // namespace os2
