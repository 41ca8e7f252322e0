// File calls: open, read, write, position, size, close, duplicate, device
// control. Each checks its arguments as the platform does, traces, and hands
// over to the host side.
#include <os2.h>

#include "host/disk.h"
#include "host/files.h"
#include "host/trace.h"

extern "C" {

// Passes handle-based file calls to the host side once they have been traced. DosOpen and
// DosDupHandle give out the handles that the remaining calls take back. Argument errors found here
// return before the host is reached, so the caller's output variables stay untouched. Handle
// values are not tested here but go straight to the host functions, and no state is kept between
// calls.
APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
  OS2_TRACE("DosOpen(\"%s\", size %u, attr 0x%x, flags 0x%x, mode 0x%x, eaop %p)", pszFileName ? pszFileName : "(null)",
            (unsigned)cbFile, (unsigned)ulAttribute, (unsigned)fsOpenFlags, (unsigned)fsOpenMode, (void*)peaop2);
  if (!pszFileName || !phf || !pulAction) return ERROR_INVALID_PARAMETER;
  // The low four bits say what to do when the file exists, the next four what to do when it does
  // not. With flags 0x12, if_exists is 2 (replace) and if_new is 0x10 (create).
  const ULONG if_exists = fsOpenFlags & 0x0F, if_new = fsOpenFlags & 0xF0;
  if (fsOpenFlags & ~0xFFu) return ERROR_INVALID_PARAMETER;
  if (if_exists > OPEN_ACTION_REPLACE_IF_EXISTS || (if_new != 0 && if_new != OPEN_ACTION_CREATE_IF_NEW))
    return ERROR_INVALID_PARAMETER;
  // Failing in both cases, which is flags 0, could never open anything, so it is refused as a bad
  // request.
  if (if_exists == OPEN_ACTION_FAIL_IF_EXISTS && if_new == OPEN_ACTION_FAIL_IF_NEW) return ERROR_INVALID_PARAMETER;
  // The low three bits hold the access mode; 3 to 7 name none and get an error code of their own.
  if ((fsOpenMode & 7) > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
  // Masking leaves the sharing bits in place, so they compare directly with the unshifted
  // constants: 0x50 to 0x70 lie above deny-none and fail.
  if ((fsOpenMode & 0x70) > OPEN_SHARE_DENYNONE) return ERROR_INVALID_PARAMETER;
  if (fsOpenMode & 0x08) return ERROR_INVALID_PARAMETER;
  // Any bit outside these four is refused, the directory attribute included.
  if (ulAttribute & ~(ULONG)(FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED)) return ERROR_INVALID_PARAMETER;
  return os2::file_open(pszFileName, phf, pulAction, cbFile, ulAttribute, fsOpenFlags, fsOpenMode, peaop2);
}

APIRET DosClose(HFILE hFile) {
  OS2_TRACE("DosClose(%u)", (unsigned)hFile);
  return os2::file_close(hFile);
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  OS2_TRACE("DosRead(%u, %u)", (unsigned)hFile, (unsigned)cbRead);
  // A null buffer is accepted only for a zero-byte read; the count pointer is required even then.
  if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
  return os2::file_read(hFile, pBuffer, cbRead, pcbActual);
}

APIRET DosWrite(HFILE hFile, PCVOID pBuffer, ULONG cbWrite, PULONG pcbActual) {
  OS2_TRACE("DosWrite(%u, %u)", (unsigned)hFile, (unsigned)cbWrite);
  if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
  return os2::file_write(hFile, pBuffer, cbWrite, pcbActual);
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  OS2_TRACE("DosSetFilePtr(%u, %d, %u)", (unsigned)hFile, (int)ib, (unsigned)method);
  return os2::file_seek(hFile, ib, method, ibActual);
}

APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
  OS2_TRACE("DosSetFileSize(%u, %u)", (unsigned)hFile, (unsigned)cbSize);
  return os2::file_set_size(hFile, cbSize);
}

APIRET DosResetBuffer(HFILE hFile) {
  OS2_TRACE("DosResetBuffer(%u)", (unsigned)hFile);
  return os2::file_flush(hFile);
}

APIRET DosDupHandle(HFILE hFile, PHFILE pHfile) {
  OS2_TRACE("DosDupHandle(%u)", (unsigned)hFile);
  if (!pHfile) return ERROR_INVALID_PARAMETER;
  return os2::file_dup(hFile, pHfile);
}

APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,
                   PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen) {
  OS2_TRACE("DosDevIOCtl(%u, cat 0x%x, fn 0x%x)", (unsigned)hDevice, (unsigned)category, (unsigned)function);
  return os2::disk_ioctl(hDevice, category, function, pParams, cbParmLenMax, pcbParmLen, pData, cbDataLenMax,
                         pcbDataLen);
}

}  // extern "C"
