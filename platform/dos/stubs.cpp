// Calls of the control program not built yet: each fails loudly.
#include <os2.h>
#include "host/trace.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

extern "C" {
APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,                ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
  os2::not_supported("DosOpen");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosClose(HFILE hFile) {
  os2::not_supported("DosClose");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  os2::not_supported("DosRead");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosWrite(HFILE hFile, PCVOID pBuffer, ULONG cbWrite, PULONG pcbActual) {
  os2::not_supported("DosWrite");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  os2::not_supported("DosSetFilePtr");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetFileSize(HFILE hFile, ULONG cbSize) {
  os2::not_supported("DosSetFileSize");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosResetBuffer(HFILE hFile) {
  os2::not_supported("DosResetBuffer");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosDupHandle(HFILE hFile, PHFILE pHfile) {
  os2::not_supported("DosDupHandle");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosDelete(PCSZ pszFile) {
  os2::not_supported("DosDelete");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  os2::not_supported("DosCopy");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  os2::not_supported("DosMove");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2) {
  os2::not_supported("DosCreateDir");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosDeleteDir(PCSZ pszDir) {
  os2::not_supported("DosDeleteDir");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosDevIOCtl(HFILE hDevice, ULONG category, ULONG function, PVOID pParams, ULONG cbParmLenMax,                    PULONG pcbParmLen, PVOID pData, ULONG cbDataLenMax, PULONG pcbDataLen) {
  os2::not_supported("DosDevIOCtl");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,                     PULONG pcFileNames, ULONG ulInfoLevel) {
  os2::not_supported("DosFindFirst");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  os2::not_supported("DosFindNext");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosFindClose(HDIR hDir) {
  os2::not_supported("DosFindClose");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  os2::not_supported("DosQueryPathInfo");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf,                       ULONG flOptions) {
  os2::not_supported("DosSetPathInfo");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  os2::not_supported("DosQueryFileInfo");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfoBuf, ULONG cbInfoBuf) {
  os2::not_supported("DosSetFileInfo");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosEnumAttribute(ULONG ulRefType, PVOID pvFile, ULONG ulEntry, PVOID pvBuf, ULONG cbBuf,                         PULONG pulCount, ULONG ulInfoLevel) {
  os2::not_supported("DosEnumAttribute");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  os2::not_supported("DosQueryCurrentDisk");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetDefaultDisk(ULONG disknum) {
  os2::not_supported("DosSetDefaultDisk");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  os2::not_supported("DosQueryCurrentDir");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetCurrentDir(PCSZ pszDir) {
  os2::not_supported("DosSetCurrentDir");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  os2::not_supported("DosQueryFSInfo");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosSetVerify(BOOL32 fVerify) {
  os2::not_supported("DosSetVerify");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosQueryVerify(PBOOL32 pBool) {
  os2::not_supported("DosQueryVerify");
  return ERROR_NOT_SUPPORTED;
}
APIRET DosError(ULONG error) {
  os2::not_supported("DosError");
  return ERROR_NOT_SUPPORTED;
}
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
