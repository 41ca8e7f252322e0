// The layer's host path calls: the drive table's mapping in both directions,
// and the execute permission an installed program needs on the host.
#include <os2.h>

#include <string.h>

#include "host/pathmap.h"
#include "host/program_mode.h"
#include "host/trace.h"

namespace {

// Translates paths between the platform's form and the host's, and grants execute permission
// through the same mapping. Both queries build their result in a std::string and finish in
// copy_result, which writes the caller's buffer only if everything fits.
APIRET copy_result(const std::string& text, PSZ out, ULONG cb) {
  // The terminating NUL counts: a five-character path needs cb of at least 6.
  if (text.size() + 1 > cb) return ERROR_BUFFER_OVERFLOW;
  memcpy(out, text.c_str(), text.size() + 1);
  return NO_ERROR;
}

// Walks the path one component at a time, so "/a/../b" matches but "/a/..b" does not.
bool has_dot_dot(const std::string& host) {
  size_t start = 0;
  while (start <= host.size()) {
    size_t slash = host.find('/', start);
    // The last component has no slash after it; using the end of the string makes start pass
    // size() and ends the loop.
    if (slash == std::string::npos) slash = host.size();
    if (host.compare(start, slash - start, "..") == 0 && slash - start == 2) return true;
    start = slash + 1;
  }
  return false;
}

}  // namespace

extern "C" {

APIRET DosQueryHostPath(PCSZ pszPathName, PSZ pszHostPath, ULONG cbHostPath) {
  OS2_TRACE("DosQueryHostPath(\"%s\")", pszPathName ? pszPathName : "(null)");
  if (!pszPathName || !pszHostPath) return ERROR_INVALID_PARAMETER;
  os2::MappedPath mapped;
  APIRET rc = os2::map_path(pszPathName, &mapped);
  if (rc) return rc;
  return copy_result(mapped.host, pszHostPath, cbHostPath);
}

APIRET DosQueryPathFromHost(PCSZ pszHostPath, PSZ pszPathName, ULONG cbPathName) {
  OS2_TRACE("DosQueryPathFromHost(\"%s\")", pszHostPath ? pszHostPath : "(null)");
  if (!pszHostPath || !pszPathName) return ERROR_INVALID_PARAMETER;
  std::string host = pszHostPath;
  // Only absolute host paths without ".." components go on to host_to_os2; the empty test guards
  // host[0].
  if (host.empty() || host[0] != '/' || has_dot_dot(host)) return ERROR_PATH_NOT_FOUND;
  std::string path;
  APIRET rc = os2::host_to_os2(host, &path);
  if (rc) return rc;
  return copy_result(path, pszPathName, cbPathName);
}

APIRET DosSetExecutable(PCSZ pszPathName) {
  OS2_TRACE("DosSetExecutable(\"%s\")", pszPathName ? pszPathName : "(null)");
  if (!pszPathName) return ERROR_INVALID_PARAMETER;
  os2::MappedPath mapped;
  APIRET rc = os2::map_path(pszPathName, &mapped);
  if (rc) return rc;
  // Mapping can succeed for a file that is not there, so existence is tested here, and the parent
  // decides which error is told.
  if (!mapped.exists) return mapped.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  return os2::grant_execute(mapped.host);
}

}  // extern "C"
