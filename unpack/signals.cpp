#include "signals.h"

#include <os2.h>

#include "unpack_run.h"

static PFNSIGHANDLER PreviousHandler, PreviousKillHandler;
static USHORT PreviousAction, PreviousKillAction;
static int Installed, KillInstalled;

static VOID CtrlCHandler(USHORT, USHORT) {
  ULONG written;
  DosWrite(1, "^C\r\n", 4, &written);
  Run.status = STATUS_INTERRUPTED;
}

// A request to end the process stops the restore as Ctrl+C does, so the
// file being written and the files decoded ahead are removed, not left.
static VOID KillHandler(USHORT, USHORT) { Run.status = STATUS_INTERRUPTED; }

void InstallCtrlCHandler() {
  Installed = DosSetSigHandler(CtrlCHandler, &PreviousHandler, &PreviousAction, SIGA_ACCEPT, SIG_CTRLC) == 0;
  KillInstalled =
      DosSetSigHandler(KillHandler, &PreviousKillHandler, &PreviousKillAction, SIGA_ACCEPT, SIG_KILLPROCESS) == 0;
}

void RestoreCtrlCHandler() {
  if (KillInstalled) DosSetSigHandler(PreviousKillHandler, NULL, NULL, PreviousKillAction, SIG_KILLPROCESS);
  KillInstalled = 0;
  if (!Installed) return;
  DosSetSigHandler(PreviousHandler, NULL, NULL, PreviousAction, SIG_CTRLC);
  Installed = 0;
}
