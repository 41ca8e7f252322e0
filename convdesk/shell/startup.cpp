// Start-up and shutdown of the translator: texts, settings, icon, main
// window, switch-list entry, help instance and the message loop. Shutdown
// releases, in a fixed order, only what was acquired; the settings are saved
// only after a normal end.
#include "startup.h"
#include "mainwin.h"
#include "messages.h"
#include "pathrules.h"
#include "settings.h"
#include "../resources/ids.h"
#include <string.h>

HAB MainAnchor;
HMQ MainQueue;
HPOINTER ProgramIcon;
CHAR SummaryFormat[50];

#define HELP_TABLE_ID 1000

// The program's own full file name as the system passes it: the first word
// of the command block. The host's argv[0] is in host form, so it serves only
// when the system gives none.
static void CopyProgramPath(PCSZ argv0)
{
  CopyText(RunRequest.ProgramPath, sizeof RunRequest.ProgramPath, argv0 ? argv0 : "");
  PTIB tib = NULL;
  PPIB pib = NULL;
  if (DosGetInfoBlocks(&tib, &pib) == NO_ERROR && pib && pib->pib_pchcmd && pib->pib_pchcmd[0])
    CopyText(RunRequest.ProgramPath, sizeof RunRequest.ProgramPath, pib->pib_pchcmd);
}

static HSWITCH AddSwitchEntry(HWND hwnd)
{
  SWCNTRL entry;
  memset(&entry, 0, sizeof entry);
  PID pid = 0;
  TID tid = 0;
  WinQueryWindowProcess(hwnd, &pid, &tid);
  entry.hwnd = hwnd;
  entry.hwndIcon = ProgramIcon;
  entry.hprog = NULLHANDLE;
  entry.idProcess = pid;
  entry.idSession = 0;
  entry.uchVisibility = SWL_VISIBLE;
  entry.fbJump = SWL_JUMPABLE;
  CopyText(entry.szSwtitle, sizeof entry.szSwtitle, ProgramTitle);
  entry.bProgType = PROG_PM;
  return WinAddSwitchEntry(&entry);
}

static HWND CreateHelp(HWND hwnd)
{
  CHAR library[CCH_HELP_LIBRARY];
  HelpLibraryPath(library);
  HELPINIT init;
  memset(&init, 0, sizeof init);
  init.cb = sizeof init;
  init.pszTutorialName = NULL;
  init.phtHelpTable = (PHELPTABLE)(uintptr_t)MAKEULONG(HELP_TABLE_ID, 0xFFFF);
  init.hmodHelpTableModule = NULLHANDLE;
  init.hmodAccelActionBarModule = NULLHANDLE;
  init.idAccelTable = 0;
  init.idActionBar = 0;
  init.pszHelpWindowTitle = ProgramTitle;
  init.fShowPanelId = CMIC_HIDE_PANEL_ID;
  init.pszHelpLibraryName = library;
  HWND help = WinCreateHelpInstance(MainAnchor, &init);
  if (help && init.ulReturnCode != 0) {
    WinDestroyHelpInstance(help);
    help = NULLHANDLE;
  }
  if (help) WinAssociateHelpInstance(help, hwnd);
  return help;
}

int ProgramMain(int argc, char** argv)
{
  MainAnchor = WinInitialize(0);
  if (!MainAnchor) return 1;
  LoadText(IDS_PROGRAM_TITLE, ProgramTitle, sizeof ProgramTitle);

  int exitCode = 1;
  HWND mainWindow = NULLHANDLE;
  HWND help = NULLHANDLE;
  HSWITCH switchEntry = NULLHANDLE;
  MainQueue = WinCreateMsgQueue(MainAnchor, 0);
  if (MainQueue) {
    CopyProgramPath(argc > 0 ? argv[0] : NULL);
    LoadText(IDS_SUMMARY_FORMAT, SummaryFormat, sizeof SummaryFormat);
    LoadSettings();
    ProgramIcon = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ID_PROGRAM_ICON);
    mainWindow = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, MainDlgProc, NULLHANDLE, DLG_MAIN, NULL);
    if (!mainWindow) {
      ShowMessage(HWND_DESKTOP, IDS_CREATE_MAIN_FAILED);
    } else {
      switchEntry = AddSwitchEntry(mainWindow);
      help = CreateHelp(mainWindow);
      QMSG qmsg;
      while (WinGetMsg(MainAnchor, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(MainAnchor, &qmsg);
      SaveSettings();
      exitCode = 0;
    }
  }

  if (ProgramIcon) WinDestroyPointer(ProgramIcon);
  ProgramIcon = NULLHANDLE;
  if (help) WinDestroyHelpInstance(help);
  if (switchEntry) WinRemoveSwitchEntry(switchEntry);
  if (mainWindow) WinDestroyWindow(mainWindow);
  if (MainQueue) WinDestroyMsgQueue(MainQueue);
  MainQueue = NULLHANDLE;
  WinTerminate(MainAnchor);
  MainAnchor = NULLHANDLE;
  return exitCode;
}
