// Threads, the end of threads and processes, child programs, the
// environment and the information blocks.
#include <os2.h>

#include <cstdlib>

#include "host/process.h"
#include "host/threads.h"
#include "host/trace.h"

extern "C" {

// Starts, waits for and ends threads and processes, and loads modules and finds their procedures.
// Most calls check pointers and flag ranges and then hand over to the host side; DosScanEnv
// instead answers from the C library's environment. Module handles from DosLoadModule or
// DosQueryModuleHandle feed the procedure, name and free calls.
APIRET DosCreateThread(PTID ptid, PFNTHREAD pfn, ULONG param, ULONG flag, ULONG cbStack) {
  OS2_TRACE("DosCreateThread(%p, param %u, flags %u, stack %u)", (void*)pfn, (unsigned)param, (unsigned)flag,
            (unsigned)cbStack);
  if (!ptid || !pfn || (flag & ~(ULONG)(CREATE_SUSPENDED | STACK_COMMITTED))) return ERROR_INVALID_PARAMETER;
  return os2::thread_create(ptid, pfn, param, flag, cbStack);
}

APIRET DosWaitThread(PTID ptid, ULONG option) {
  OS2_TRACE("DosWaitThread(%u, %u)", ptid ? (unsigned)*ptid : 0u, (unsigned)option);
  // ptid is input as well as output: the trace above reads the thread id from it, and thread_wait
  // gets the pointer itself.
  if (!ptid || option > DCWW_NOWAIT) return ERROR_INVALID_PARAMETER;
  return os2::thread_wait(ptid, option);
}

VOID DosExit(ULONG action, ULONG result) {
  OS2_TRACE("DosExit(%u, %u)", (unsigned)action, (unsigned)result);
  // No status can come back, as the function returns nothing, so action and result go on untested.
  os2::thread_exit(action, result);
}

APIRET DosSleep(ULONG msec) {
  OS2_TRACE("DosSleep(%u)", (unsigned)msec);
  return os2::thread_sleep(msec);
}

APIRET DosExecPgm(PCHAR pObjname, LONG cbObjname, ULONG execFlag, PCSZ pArg, PCSZ pEnv, PRESULTCODES pRes,
                  PCSZ pName) {
  OS2_TRACE("DosExecPgm(\"%s\", flags %u)", pName ? pName : "(null)", (unsigned)execFlag);
  if (!pName || !pRes) return ERROR_INVALID_PARAMETER;
  // Trace mode lies inside the valid range, so it needs a test of its own. Both cases are noted
  // through not_supported before the error returns.
  if (execFlag > EXEC_BACKGROUND || execFlag == EXEC_TRACE) {
    os2::not_supported("DosExecPgm with this mode");
    return ERROR_NOT_SUPPORTED;
  }
  return os2::exec_program(pObjname, cbObjname, execFlag, pArg, pEnv, pRes, pName);
}

APIRET DosKillProcess(ULONG action, PID pid) {
  OS2_TRACE("DosKillProcess(%u, %u)", (unsigned)action, (unsigned)pid);
  if (action > DKP_PROCESS) return ERROR_INVALID_PARAMETER;
  // Zero is refused for either action, so kill_process never receives it.
  if (pid == 0) return ERROR_INVALID_PROCID;
  return os2::kill_process(action, pid);
}

APIRET DosScanEnv(PCSZ pszName, PCSZ* ppszValue) {
  OS2_TRACE("DosScanEnv(\"%s\")", pszName ? pszName : "(null)");
  if (!pszName || !ppszValue) return ERROR_INVALID_PARAMETER;
  const char* v = getenv(pszName);
  // The caller's pointer is left as it was when the name is not found. On success it points into
  // the environment itself, so the caller must not free it, and a later change to that variable
  // can invalidate it.
  if (!v) return ERROR_ENVVAR_NOT_FOUND;
  *ppszValue = v;
  return NO_ERROR;
}

APIRET DosGetInfoBlocks(PTIB* pptib, PPIB* pppib) {
  OS2_TRACE("DosGetInfoBlocks");
  return os2::info_blocks(pptib, pppib);
}

APIRET DosLoadModule(PSZ pszName, ULONG cbName, PCSZ pszModname, PHMODULE phmod) {
  OS2_TRACE("DosLoadModule(\"%s\")", pszModname ? pszModname : "(null)");
  // pszName and cbName are passed on untested; only the module name and the handle pointer are
  // required here.
  if (!pszModname || !phmod) return ERROR_INVALID_PARAMETER;
  return os2::module_load(pszName, cbName, pszModname, phmod);
}

APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
  OS2_TRACE("DosQueryProcAddr(%u, %u, \"%s\")", (unsigned)hmod, (unsigned)ordinal, pszName ? pszName : "(null)");
  // A null name is allowed, because a procedure can be asked for by ordinal.
  if (!ppfn) return ERROR_INVALID_PARAMETER;
  return os2::module_proc(hmod, ordinal, pszName, ppfn);
}

APIRET DosFreeModule(HMODULE hmod) {
  OS2_TRACE("DosFreeModule(%u)", (unsigned)hmod);
  return os2::module_free(hmod);
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
  OS2_TRACE("DosQueryModuleName(%u)", (unsigned)hmod);
  if (!pch) return ERROR_INVALID_PARAMETER;
  return os2::module_name(hmod, cbName, pch);
}

APIRET DosQueryModuleHandle(PCSZ pszModname, PHMODULE phmod) {
  OS2_TRACE("DosQueryModuleHandle(\"%s\")", pszModname ? pszModname : "(null)");
  if (!phmod) return ERROR_INVALID_PARAMETER;
  return os2::module_handle(pszModname, phmod);
}

}  // extern "C"
