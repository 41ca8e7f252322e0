// The bootstrap's process-wide records, shared by its main thread and its
// worker: the options, the paths worked out at start-up, the progress
// window, and the vocabulary between the two threads.
#pragma once
#define INCL_DOS
#define INCL_WIN
#include <os2.h>
#include <atomic>

// Private messages of the progress window.
#define WM_INSTALL_ERROR (WM_USER + 1)
// Posted by the worker at its end (success or interruption): only the thread
// that made the window may destroy it.
#define WM_INSTALL_DONE (WM_USER + 2)
// Sent to the status line; second parameter: the step text, or NULL.
#define WM_PROGRESS_START 2501
#define ID_PROGRESS_TIMER 2500

// Installer error codes, reported by the worker; 0 is success.
#define IERR_NO_TARGET_DRIVE 103
#define IERR_CREATE_DIR 132
#define IERR_NOT_FOUND 114
#define IERR_PACKED_FILE_MISSING 200
#define IERR_FILE_IN_USE 112
#define IERR_DISK_FULL 129
#define IERR_WRITE_FAILED 142
#define IERR_NO_MEMORY 163
#define IERR_EXEC_FAILED 165
#define IERR_UNPACK_ABENDED 196
#define IERR_UNPACK_FAILED 197
#define IERR_START_FAILED 227
// A path or option that does not fit its buffer (the system's "file name
// exceeds range").
#define IERR_NAME_TOO_LONG 206

#define OPTION_UNATTENDED 0x0001
#define INSTALL_FAILED_CODE 5636
#define FREE_SPACE_THRESHOLD 1000000UL

typedef struct _INSTALLOPTIONS {
  USHORT optionFlags;
  CHAR stateFile[256];
  // Set when an option's value did not fit: the run reports
  // IERR_NAME_TOO_LONG instead of installing.
  USHORT tooLong;
} INSTALLOPTIONS;

typedef struct _PROGRESSPARAMS {
  ULONG size;
  HAB anchorBlock;
  HWND helpInstance;
  ULONG reserved1;
  CHAR spareText[256];
  CHAR statusText[61];
  CHAR stepText[2];
  ULONG showButtons;
  ULONG reserved2;
} PROGRESSPARAMS;

extern INSTALLOPTIONS InstallOptions;
extern HAB InstallAnchor;
extern HWND ProgressWindow;
extern LONG done;                       // main thread only
extern std::atomic<ULONG> result;       // the process exit code
extern std::atomic<int> Interrupted;    // set by Ctrl+C or SIGTERM
extern CHAR ProgramFullPath[288];
extern CHAR SourceDir[264];
// An installer error found at start-up (the program's own path unknown or
// too long, an option too long), reported by the worker as its first step.
extern ULONG StartError;
extern int ArgCount;
extern char** ArgVector;

static inline BOOL Unattended() { return (InstallOptions.optionFlags & OPTION_UNATTENDED) != 0; }

// options.cpp
void ParseCommandLine(int argc, char** argv, INSTALLOPTIONS* options);
void MakeFullPath(PCSZ path, PSZ out, ULONG cbOut);
PCSZ FindLastChar(PCSZ text, CHAR wanted);
BOOL SourceDirFromPath(PCSZ fullPath, PSZ dir, ULONG cbDir);

// progress.cpp
void CenterWindow(HWND hwnd);
MRESULT EXPENTRY InstallProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY StatusTextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// report.cpp
ULONG ErrorStringId(ULONG code);
void ShowInstallError(HWND hwndOwner, ULONG code);
ULONG ApplyMessageSeverity(ULONG result, PCSZ messageText);
void LoadText(ULONG id, PSZ buffer, LONG size);
void ReportStep(ULONG id, PCSZ detail);

// sequence.cpp
void APIENTRY InstallThread(ULONG unused);
void StopRunningChild();
