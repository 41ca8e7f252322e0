// Path and file information calls and the enumeration of EAs.
#include <os2.h>

#include "host/info.h"
#include "host/trace.h"

extern "C" {

// Reads and writes file information by path or by open handle, and lists extended attributes. The
// path and handle calls run in parallel, each with its own host function, and the information
// level decides how the buffer is laid out. Buffer sizes and levels go unchecked to the host side,
// except in DosEnumAttribute, which tests the level itself.
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  OS2_TRACE("DosQueryPathInfo(\"%s\", level %u)", pszPathName ? pszPathName : "(null)", (unsigned)ulInfoLevel);
  if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
  return os2::query_path_info(pszPathName, ulInfoLevel, pInfoBuf, cbInfoBuf);
}

APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf, ULONG flOptions) {
  OS2_TRACE("DosSetPathInfo(\"%s\", level %u, options 0x%x)", pszPathName ? pszPathName : "(null)",
            (unsigned)ulInfoLevel, (unsigned)flOptions);
  if (!pszPathName || !pInfoBuf) return ERROR_INVALID_PARAMETER;
  // Write-through is the one option bit accepted; set_path_info takes no options, so the bit goes
  // no further.
  if (flOptions & ~(ULONG)DSPI_WRTTHRU) return ERROR_INVALID_PARAMETER;
  return os2::set_path_info(pszPathName, ulInfoLevel, pInfoBuf, cbInfoBuf);
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  OS2_TRACE("DosQueryFileInfo(%u, level %u)", (unsigned)hf, (unsigned)ulInfoLevel);
  if (!pInfo) return ERROR_INVALID_PARAMETER;
  return os2::query_file_info(hf, ulInfoLevel, pInfo, cbInfoBuf);
}

APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  OS2_TRACE("DosSetFileInfo(%u, level %u)", (unsigned)hf, (unsigned)ulInfoLevel);
  if (!pInfoBuf) return ERROR_INVALID_PARAMETER;
  return os2::set_file_info(hf, ulInfoLevel, pInfoBuf, cbInfoBuf);
}

APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf, PULONG pulCount,
                        ULONG ulInfoLevel) {
  OS2_TRACE("DosEnumAttribute(type %u, entry %u, level %u)", (unsigned)ulRefType, (unsigned)ulEntry,
            (unsigned)ulInfoLevel);
  // Entries are numbered from 1, so 0 is refused. The reference type tells enum_attribute how to
  // read pvFile, which is why it must be in range.
  if (ulRefType > ENUMEA_REFTYPE_MAX || !pvFile || !pvBuf || !pulCount || ulEntry == 0) return ERROR_INVALID_PARAMETER;
  // Only one level exists here, so it is not passed on to enum_attribute.
  if (ulInfoLevel != ENUMEA_LEVEL_NO_VALUE) return ERROR_INVALID_LEVEL;
  return os2::enum_attribute(ulRefType, pvFile, ulEntry, pvBuf, cbBuf, pulCount);
}

}  // extern "C"
