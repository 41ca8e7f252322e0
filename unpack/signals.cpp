#include "signals.h"

#include <os2.h>

#include "unpack_run.h"

static PFNSIGHANDLER PreviousHandler;
static USHORT PreviousAction;
static int Installed;

static VOID CtrlCHandler(USHORT, USHORT) {
  ULONG written;
  DosWrite(1, "^C\r\n", 4, &written);
  Run.status = STATUS_INTERRUPTED;
}

void InstallCtrlCHandler() {
  Installed = DosSetSigHandler(CtrlCHandler, &PreviousHandler, &PreviousAction, SIGA_ACCEPT, SIG_CTRLC) == 0;
}

void RestoreCtrlCHandler() {
  if (!Installed) return;
  DosSetSigHandler(PreviousHandler, NULL, NULL, PreviousAction, SIG_CTRLC);
  Installed = 0;
}
