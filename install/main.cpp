// The bootstrap's main thread: options, the progress window, the worker,
// the message loop until the window has gone, and the end of the process.
// Ctrl+C and SIGTERM stop the run; the worker then removes its temporary
// files as at a normal end.
#include "install.h"
#include "sequence.h"
#include "sharedvars.h"
#include "resources/ids.h"
#include <stdio.h>
#include <string.h>

static void APIENTRY OnSignal(USHORT, USHORT signal)
{
  if (Interrupted.load()) return;
  Interrupted.store(signal == SIG_CTRLC ? 130 : 143);
  StopRunningChild();
}

// The program's own name in the system's form: the first word of the
// command block. The host's argv[0] is a host path.
static void FindSourceDir(char* argv0)
{
  CHAR name[CCHMAXPATH] = "";
  PTIB tib = NULL;
  PPIB pib = NULL;
  PCSZ given = argv0;
  if (DosGetInfoBlocks(&tib, &pib) == NO_ERROR && pib && pib->pib_pchcmd && pib->pib_pchcmd[0])
    given = pib->pib_pchcmd;
  if (!given || !given[0]) {
    StartError = IERR_NOT_FOUND;
    return;
  }
  if (strlen(given) >= sizeof name) {
    StartError = IERR_NAME_TOO_LONG;
    return;
  }
  strcpy(name, given);
  MakeFullPath(name, ProgramFullPath, sizeof ProgramFullPath);
  if (!ProgramFullPath[0] || !SourceDirFromPath(ProgramFullPath, SourceDir, sizeof SourceDir))
    StartError = ProgramFullPath[0] ? IERR_NOT_FOUND : IERR_NAME_TOO_LONG;
}

// A host exit status has 8 bits: a larger code ends as 255, never as its
// low byte (5636 would be 4, 256 would be success), and is told in full.
static ULONG HostExitCode(ULONG code)
{
  if (code <= 255) return code;
  CHAR prefix[32], text[32], number[16];
  LoadText(IDS_STEP_PREFIX, prefix, sizeof prefix);
  LoadText(IDS_EXIT_CODE, text, sizeof text);
  snprintf(number, sizeof number, "%lu\n", (unsigned long)code);
  ULONG written = 0;
  DosWrite((HFILE)2, prefix, (ULONG)strlen(prefix), &written);
  DosWrite((HFILE)2, text, (ULONG)strlen(text), &written);
  DosWrite((HFILE)2, number, (ULONG)strlen(number), &written);
  return 255;
}

static BOOL AskedForHelp(int argc, char** argv)
{
  return argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "/?") == 0);
}

static void ShowUsage(HAB hab)
{
  CHAR text[1024] = "";
  WinLoadString(hab, NULLHANDLE, IDS_USAGE, sizeof text, text);
  ULONG written = 0;
  DosWrite((HFILE)1, text, (ULONG)strlen(text), &written);
}

int main(int argc, char** argv)
{
  ParseCommandLine(argc, argv, &InstallOptions);
  if (InstallOptions.tooLong) StartError = IERR_NAME_TOO_LONG;
  done = 0;
  InstallAnchor = WinInitialize(0);
  if (!InstallAnchor) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    DosExit(EXIT_PROCESS, HostExitCode(INSTALL_FAILED_CODE));
  }
  if (AskedForHelp(argc, argv)) {
    ShowUsage(InstallAnchor);
    WinTerminate(InstallAnchor);
    DosExit(EXIT_PROCESS, 0);
  }
  HMQ queue = WinCreateMsgQueue(InstallAnchor, 0);
  if (!queue) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    DosExit(EXIT_PROCESS, HostExitCode(INSTALL_FAILED_CODE));
  }

  PROGRESSPARAMS params;
  memset(&params, 0, sizeof params);
  params.size = sizeof params;
  params.anchorBlock = InstallAnchor;
  params.helpInstance = NULLHANDLE;
  params.reserved1 = 1;
  LoadText(IDS_LOADING, params.statusText, sizeof params.statusText);
  LoadText(IDS_STEP, params.stepText, sizeof params.stepText);
  params.showButtons = 0;
  ProgressWindow = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, InstallProgressDlgProc, NULLHANDLE, DLG_PROGRESS, &params);
  if (!ProgressWindow) {
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    DosExit(EXIT_PROCESS, HostExitCode(INSTALL_FAILED_CODE));
  }
  CenterWindow(ProgressWindow);
  if (!Unattended()) WinSetWindowPos(ProgressWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW);

  FindSourceDir(argc > 0 ? argv[0] : NULL);
  ArgCount = argc;
  ArgVector = argv;
  DosSetSigHandler(OnSignal, NULL, NULL, SIGA_ACCEPT, SIG_CTRLC);
  DosSetSigHandler(OnSignal, NULL, NULL, SIGA_ACCEPT, SIG_KILLPROCESS);
  TID worker = 0;
  if (DosCreateThread(&worker, InstallThread, 0, 0, 4096) != NO_ERROR) {
    // Without the worker nothing would end the loop: the error is reported
    // at once.
    ShowInstallError(ProgressWindow, IERR_NO_MEMORY);
    WinDestroyWindow(ProgressWindow);
    done = 1;
  }
  QMSG qmsg;
  while (!done) {
    WinGetMsg(InstallAnchor, &qmsg, NULLHANDLE, 0, 0);
    WinDispatchMsg(InstallAnchor, &qmsg);
  }
  if (worker) DosWaitThread(&worker, DCWW_WAIT);
  SetSharedVar("QZXIBORG", NULL);
  if (Interrupted.load()) {
    ReportStep(IDS_STEP_INTERRUPTED, NULL);
    DosExit(EXIT_PROCESS, (ULONG)Interrupted.load());
  }
  DosExit(EXIT_PROCESS, HostExitCode(result.load()));
  return 0;
}
