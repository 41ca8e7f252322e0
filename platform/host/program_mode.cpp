/*
 * Reads a regular file's mode, widens it and writes it back, mapping host errors to platform
 * codes.
 */
#include "host/program_mode.h"

#include <errno.h>
#include <sys/stat.h>

#include "host/errno_map.h"

namespace os2 {

APIRET grant_execute(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) return map_errno(ErrFamily::Attr, errno);
  if (!S_ISREG(st.st_mode)) return ERROR_ACCESS_DENIED;
  // For example, 0640 becomes 0750 and 0600 becomes 0700.
  mode_t mode = (st.st_mode & 07777) | S_IXUSR;
  if (st.st_mode & S_IRGRP) mode |= S_IXGRP;
  if (st.st_mode & S_IROTH) mode |= S_IXOTH;
  // An unchanged mode skips chmod, which can fail for a caller who doesn't own the file.
  if (mode != (st.st_mode & 07777) && chmod(host_path.c_str(), mode) != 0)
    return map_errno(ErrFamily::Attr, errno);
  return NO_ERROR;
}

}  // namespace os2
