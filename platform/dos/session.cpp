// Queues and sessions.
#include <os2.h>

#include "host/queues.h"
#include "host/trace.h"

extern "C" {

// Passes queue calls to the host side and starts sessions from a caller's STARTDATA. A queue is
// created or opened first, and the handle stored through phq serves for writing, reading and
// closing. Requests the layer does not carry out are noted through not_supported and return
// ERROR_NOT_SUPPORTED.
APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName) {
  OS2_TRACE("DosCreateQueue(\"%s\", %u)", pszName ? pszName : "(null)", (unsigned)priority);
  if (!phq) return ERROR_INVALID_PARAMETER;
  return os2::queue_create(phq, priority, pszName);
}

APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName) {
  OS2_TRACE("DosOpenQueue(\"%s\")", pszName ? pszName : "(null)");
  if (!ppid || !phq) return ERROR_INVALID_PARAMETER;
  return os2::queue_open(ppid, phq, pszName);
}

APIRET DosCloseQueue(HQUEUE hq) {
  OS2_TRACE("DosCloseQueue(%u)", (unsigned)hq);
  return os2::queue_close(hq);
}

APIRET DosWriteQueue(HQUEUE hq, ULONG request, ULONG cbData, PVOID pbData, ULONG priority) {
  OS2_TRACE("DosWriteQueue(%u, %u, %u bytes)", (unsigned)hq, (unsigned)request, (unsigned)cbData);
  return os2::queue_write(hq, request, cbData, pbData, priority);
}

APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG element, BOOL32 wait,
                    PBYTE ppriority, HEV hsem) {
  OS2_TRACE("DosReadQueue(%u, element %u, wait %u)", (unsigned)hq, (unsigned)element, (unsigned)wait);
  if (!pRequest || !pcbData || !ppbuf || wait > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  // The semaphore matters only for a read that does not wait. With a waiting read hsem is ignored,
  // and queue_read has no parameter for it.
  if (wait == DCWW_NOWAIT && hsem) {
    os2::not_supported("DosReadQueue with a semaphore");
    return ERROR_NOT_SUPPORTED;
  }
  return os2::queue_read(hq, pRequest, pcbData, ppbuf, element, wait, ppriority);
}

APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  OS2_TRACE("DosStartSession(\"%s\")", psd && psd->PgmName ? psd->PgmName : "(null)");
  // Length says how much of the structure the caller filled in. It must reach up to InheritOpt;
  // that field and those after it may be absent.
  if (!psd || psd->Length < offsetof(STARTDATA, InheritOpt)) return ERROR_INVALID_PARAMETER;
  if (!psd->PgmName) {
    os2::not_supported("DosStartSession without a program name");
    return ERROR_NOT_SUPPORTED;
  }
  return os2::session_start(psd, pidSession, ppid);
}

}  // extern "C"
