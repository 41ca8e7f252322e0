// Calls of the control program not built yet: each fails loudly.
#include <os2.h>
#include "host/trace.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  os2::not_supported("DosCreateThread");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosWaitThread(PTID ptid, ULONG option) {
  os2::not_supported("DosWaitThread");
  return ERROR_NOT_SUPPORTED;
}
VOID DosExit(ULONG action, ULONG result) {
  os2::not_supported("DosExit");
}
APIRET DosSleep(ULONG msec) {
  os2::not_supported("DosSleep");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv,                   PRESULTCODES pRes, PCSZ pName) {
  os2::not_supported("DosExecPgm");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  os2::not_supported("DosScanEnv");
  return ERROR_NOT_SUPPORTED;
}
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
APIRET DosCreateEventSem(PCSZ pszName, PHEV phev, ULONG flAttr, BOOL32 fState) {
  os2::not_supported("DosCreateEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosOpenEventSem(PCSZ pszName, PHEV phev) {
  os2::not_supported("DosOpenEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCloseEventSem(HEV hev) {
  os2::not_supported("DosCloseEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosPostEventSem(HEV hev) {
  os2::not_supported("DosPostEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosResetEventSem(HEV hev, PULONG pulPostCt) {
  os2::not_supported("DosResetEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosWaitEventSem(HEV hev, ULONG ulTimeout) {
  os2::not_supported("DosWaitEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryEventSem(HEV hev, PULONG pulPostCt) {
  os2::not_supported("DosQueryEventSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCreateMutexSem(PCSZ pszName, PHMTX phmtx, ULONG flAttr, BOOL32 fState) {
  os2::not_supported("DosCreateMutexSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCloseMutexSem(HMTX hmtx) {
  os2::not_supported("DosCloseMutexSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosRequestMutexSem(HMTX hmtx, ULONG ulTimeout) {
  os2::not_supported("DosRequestMutexSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosReleaseMutexSem(HMTX hmtx) {
  os2::not_supported("DosReleaseMutexSem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  os2::not_supported("DosAllocMem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosFreeMem(PVOID pb) {
  os2::not_supported("DosFreeMem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetMem(PVOID pb, ULONG cb, ULONG flag) {
  os2::not_supported("DosSetMem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  os2::not_supported("DosAllocSharedMem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
  os2::not_supported("DosGetNamedSharedMem");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  os2::not_supported("DosLoadModule");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  os2::not_supported("DosQueryProcAddr");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosFreeModule(HMODULE hmod) {
  os2::not_supported("DosFreeModule");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  os2::not_supported("DosQueryModuleName");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosGetMessage(PCHAR* pTable, ULONG cTable, PCHAR pBuf, ULONG cbBuf, ULONG msgnumber,                      PCSZ pszFile, PULONG pcbMsg) {
  os2::not_supported("DosGetMessage");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosInsertMessage(PCHAR* pTable, ULONG cTable, PCSZ pszMsg, ULONG cbMsg, PCHAR pBuf,                         ULONG cbBuf, PULONG pcbMsg) {
  os2::not_supported("DosInsertMessage");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosPutMessage(HFILE hfile, ULONG cbMsg, PCSZ pBuf) {
  os2::not_supported("DosPutMessage");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryDBCSEnv(ULONG cb, PCOUNTRYCODE pcc, PCHAR pBuf) {
  os2::not_supported("DosQueryDBCSEnv");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosMapCase(ULONG cb, PCOUNTRYCODE pcc, PCHAR pch) {
  os2::not_supported("DosMapCase");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP) {
  os2::not_supported("DosQueryCp");
  return ERROR_NOT_SUPPORTED;
}
APIRET16 DosGetMachineMode(PBYTE pMachMode) {
  os2::not_supported("DosGetMachineMode");
  return ERROR_NOT_SUPPORTED;
}
APIRET16 DosSetSigHandler(PFNSIGHANDLER pfnSigHandler, PFNSIGHANDLER* ppfnPrev, PUSHORT pfAction,                           USHORT fAction, USHORT usSigNum) {
  os2::not_supported("DosSetSigHandler");
  return ERROR_NOT_SUPPORTED;
}
APIRET MsgBindTable(PCSZ pszFile, const MSGBINDENTRY* pTable, ULONG cEntries) {
  os2::not_supported("MsgBindTable");
  return ERROR_NOT_SUPPORTED;
}
}
