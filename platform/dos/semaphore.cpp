// Event and mutex semaphores.
#include <os2.h>

#include "host/sems.h"
#include "host/threads.h"
#include "host/trace.h"

extern "C" {

// Creates, opens, signals and waits on event semaphores, and creates, requests and releases
// mutexes, through host functions that own the objects. Create calls hand out the handle that
// later calls pass back, and DosOpenEventSem gives one for an existing event. Handles are not
// tested here. Creation accepts no attribute but the shared flag and only 0 or 1 as the initial
// state.
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState) {
  OS2_TRACE("DosCreateEventSem(\"%s\", %u)", pszName ? pszName : "", (unsigned)fState);
  if (!phev || (flAttr & ~(ULONG)DC_SEM_SHARED) || fState > 1) return ERROR_INVALID_PARAMETER;
  return os2::event_create(pszName, phev, flAttr, fState);
}

APIRET DosOpenEventSem(PCSZ pszName, PHEV phev) {
  OS2_TRACE("DosOpenEventSem(\"%s\")", pszName ? pszName : "");
  if (!phev) return ERROR_INVALID_PARAMETER;
  return os2::event_open(pszName, phev);
}

APIRET DosCloseEventSem(HEV hev) {
  OS2_TRACE("DosCloseEventSem(%u)", (unsigned)hev);
  return os2::event_close(hev);
}

APIRET DosPostEventSem(HEV hev) {
  OS2_TRACE("DosPostEventSem(%u)", (unsigned)hev);
  return os2::event_post(hev);
}

APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  OS2_TRACE("DosResetEventSem(%u)", (unsigned)hev);
  // The count pointer is required before the reset, so a bad call leaves the event as it was.
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  return os2::event_reset(hev, pulPostCt);
}

APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  // The timeout is traced as signed so that an indefinite wait shows as -1 and not as 4294967295.
  OS2_TRACE("DosWaitEventSem(%u, %d)", (unsigned)hev, (int)ulTimeout);
  // Must come before event_wait, which can hold the thread for the whole timeout.
  os2::thread_settled();
  return os2::event_wait(hev, ulTimeout);
}

APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  OS2_TRACE("DosQueryEventSem(%u)", (unsigned)hev);
  if (!pulPostCt) return ERROR_INVALID_PARAMETER;
  return os2::event_query(hev, pulPostCt);
}

APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState) {
  OS2_TRACE("DosCreateMutexSem(\"%s\", %u)", pszName ? pszName : "", (unsigned)fState);
  // A null name passes, so an unnamed mutex can be made; any attribute bit but the shared one is
  // refused.
  if (!phmtx || (flAttr & ~(ULONG)DC_SEM_SHARED) || fState > 1) return ERROR_INVALID_PARAMETER;
  return os2::mutex_create(pszName, phmtx, flAttr, fState);
}

APIRET DosCloseMutexSem(HMTX hmtx) {
  OS2_TRACE("DosCloseMutexSem(%u)", (unsigned)hmtx);
  return os2::mutex_close(hmtx);
}

APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  OS2_TRACE("DosRequestMutexSem(%u, %d)", (unsigned)hmtx, (int)ulTimeout);
  return os2::mutex_request(hmtx, ulTimeout);
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
  OS2_TRACE("DosReleaseMutexSem(%u)", (unsigned)hmtx);
  return os2::mutex_release(hmtx);
}

}  // extern "C"
