// Extensions of this layer for programs that meet the Linux desktop (an
// installer writing a launcher and a desktop entry): the host path behind a
// platform path and back, and the host's execute permission. The system the
// layer re-creates has no such calls; no other program needs them.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// The host path (UTF-8, absolute) that a platform path maps to through the
// drive table; the object need not exist. Returns 0, the path mapping's
// codes (ERROR_INVALID_DRIVE, ERROR_INVALID_NAME, ERROR_FILENAME_EXCED_RANGE,
// ERROR_PATH_NOT_FOUND) or ERROR_BUFFER_OVERFLOW when cbHostPath is too small.
APIRET DosQueryHostPath(PCSZ pszPathName, PSZ pszHostPath, ULONG cbHostPath);

// The full platform path of an absolute host path: the most specific drive
// whose directory holds it. ERROR_PATH_NOT_FOUND when no drive holds it, the
// path is not absolute, has a ".." component, or holds a name with no form in
// the process code page; ERROR_BUFFER_OVERFLOW when cbPathName is too small.
APIRET DosQueryPathFromHost(PCSZ pszHostPath, PSZ pszPathName, ULONG cbPathName);

// Lets the host run a file as a program: the owner's execute permission,
// and the group's and others' where they may read it. Returns 0,
// ERROR_FILE_NOT_FOUND / ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED for a
// directory or a file the caller may not change.
APIRET DosSetExecutable(PCSZ pszPathName);

#ifdef __cplusplus
}
#endif
