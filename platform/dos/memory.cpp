// Memory objects and named shared memory.
#include <os2.h>

#include "host/memory.h"
#include "host/trace.h"

extern "C" {

// Allocates, changes and frees memory objects, private or shared, by way of the host side. An
// allocation needs a result pointer, a size above zero and at least one access bit.
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  OS2_TRACE("DosAllocMem(%u, 0x%x)", (unsigned)cb, (unsigned)flag);
  if (!ppb || cb == 0 || !(flag & fPERM)) return ERROR_INVALID_PARAMETER;
  return os2::mem_alloc(ppb, cb, flag);
}

APIRET DosFreeMem(PVOID pb) {
  OS2_TRACE("DosFreeMem(%p)", pb);
  return os2::mem_free(pb);
}

APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
  OS2_TRACE("DosSetMem(%p, %u, 0x%x)", pb, (unsigned)cb, (unsigned)flag);
  if (!pb || cb == 0) return ERROR_INVALID_PARAMETER;
  // Committing and decommitting the same pages contradict each other, so the pair is refused
  // before any page changes.
  if ((flag & PAG_COMMIT) && (flag & PAG_DECOMMIT)) return ERROR_INVALID_PARAMETER;
  return os2::mem_set(pb, cb, flag);
}

APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  OS2_TRACE("DosAllocSharedMem(\"%s\", %u, 0x%x)", pszName ? pszName : "", (unsigned)cb, (unsigned)flag);
  // The name is not tested, because a shared object may be unnamed; DosGetNamedSharedMem does
  // require one.
  if (!ppb || cb == 0 || !(flag & fPERM)) return ERROR_INVALID_PARAMETER;
  return os2::shared_alloc(ppb, pszName, cb, flag);
}

APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
  OS2_TRACE("DosGetNamedSharedMem(\"%s\", 0x%x)", pszName ? pszName : "(null)", (unsigned)flag);
  if (!ppb || !pszName) return ERROR_INVALID_PARAMETER;
  return os2::shared_get(ppb, pszName, flag);
}

}  // extern "C"
