// Calls of the control program not built yet: each fails loudly.
#include <os2.h>
#include "host/trace.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {
// Answers session and queue calls by reporting the call's name through not_supported and then
// returning ERROR_NOT_SUPPORTED. No parameter is read and no output is written, so a caller must
// test the return code before it uses a session id, a queue handle or request data.
APIRET DosStartSession(PSTARTDATA psd, PULONG pidSession, PPID ppid) {
  os2::not_supported("DosStartSession");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCreateQueue(PHQUEUE phq, ULONG priority, PCSZ pszName) {
  os2::not_supported("DosCreateQueue");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosOpenQueue(PPID ppid, PHQUEUE phq, PCSZ pszName) {
  os2::not_supported("DosOpenQueue");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCloseQueue(HQUEUE hq) {
  os2::not_supported("DosCloseQueue");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosWriteQueue(HQUEUE hq, ULONG request, ULONG cbData, PVOID pbData, ULONG priority) {
  os2::not_supported("DosWriteQueue");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosReadQueue(HQUEUE hq, PREQUESTDATA pRequest, PULONG pcbData, PPVOID ppbuf, ULONG element,                     BOOL32 wait, PBYTE ppriority, HEV hsem) {
  os2::not_supported("DosReadQueue");
  return ERROR_NOT_SUPPORTED;
}
}
