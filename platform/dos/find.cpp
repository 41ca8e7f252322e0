// File search calls.
#include <os2.h>

#include "host/find.h"
#include "host/trace.h"

extern "C" {

// Runs a file search over three calls: DosFindFirst opens it and stores a handle through phdir,
// DosFindNext continues it with that handle, and DosFindClose ends it.
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  OS2_TRACE("DosFindFirst(\"%s\", attr 0x%x, level %u)", pszFileSpec ? pszFileSpec : "(null)",
            (unsigned)flAttribute, (unsigned)ulInfoLevel);
  // The count is input as well: it says how many entries are wanted, so zero is refused. The null
  // test must stay ahead of the dereference.
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0) return ERROR_INVALID_PARAMETER;
  // Tested before the general level check, so this level reports as unsupported, not invalid.
  if (ulInfoLevel == FIL_QUERYEASFROMLIST) {
    os2::not_supported("DosFindFirst at FIL_QUERYEASFROMLIST");
    return ERROR_NOT_SUPPORTED;
  }
  if (ulInfoLevel != FIL_STANDARD && ulInfoLevel != FIL_QUERYEASIZE) return ERROR_INVALID_LEVEL;
  return os2::find_first(pszFileSpec, phdir, flAttribute, pfindbuf, cbBuf, pcFileNames, ulInfoLevel);
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  OS2_TRACE("DosFindNext(%u)", (unsigned)hDir);
  if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
  return os2::find_next(hDir, pfindbuf, cbfindbuf, pcFilenames);
}

APIRET DosFindClose(HDIR hDir) {
  OS2_TRACE("DosFindClose(%u)", (unsigned)hDir);
  return os2::find_close(hDir);
}

}  // extern "C"
