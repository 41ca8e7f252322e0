// System values, date and time, handle types.
#include <os2.h>

#include <cstring>

#include "host/sysinfo.h"
#include "host/trace.h"

extern "C" {

// Checks the caller's pointers and ranges, then has the host helpers supply the values; a call
// refused by these checks writes nothing.
APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  OS2_TRACE("DosQuerySysInfo(%u, %u)", (unsigned)iStart, (unsigned)iLast);
  if (!pBuf || iStart == 0 || iStart > iLast || iLast > QSV_MAX) return ERROR_INVALID_PARAMETER;
  // Both ends count: 5 to 7 needs room for 3 values, and value 7 lands in slot 2.
  if (cbBuf < (iLast - iStart + 1) * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  for (ULONG i = iStart; i <= iLast; ++i) {
    ULONG v = os2::sys_value(i);
    // Copying bytes lets pBuf have any alignment.
    memcpy((char*)pBuf + (i - iStart) * sizeof(ULONG), &v, sizeof v);
  }
  return NO_ERROR;
}

APIRET DosGetDateTime(PDATETIME pdt) {
  OS2_TRACE("DosGetDateTime");
  if (!pdt) return ERROR_INVALID_PARAMETER;
  os2::date_time(pdt);
  return NO_ERROR;
}

APIRET DosQueryHType(HFILE hFile, PULONG pType, PULONG pAttr) {
  OS2_TRACE("DosQueryHType(%u)", (unsigned)hFile);
  if (!pType || !pAttr) return ERROR_INVALID_PARAMETER;
  return os2::handle_type(hFile, pType, pAttr);
}

}  // extern "C"
