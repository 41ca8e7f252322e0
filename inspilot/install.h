// The install itself, in steps, so that the dialog can show progress and
// take Cancel between files and the unattended run can loop over them.
//
// PrepareInstall checks everything and writes nothing. CopyNextItem creates
// the folders (first call) and writes one file under a temporary name beside
// its place. FinishInstall moves every file into place, removes files of an
// earlier installation that this one no longer has, and writes the
// installation list. AbandonInstall removes what the steps wrote, so a
// cancelled or failed install leaves an earlier installation as it was.
#pragma once
#include "inspilot.h"
#include "manifest.h"
#include "payload.h"

#define MAX_ITEMS (MAX_PAYLOAD + 2)
#define MAX_FOLDERS 24
#define STAGED_SUFFIX ".inspilot-new"

typedef struct {
  CHAR Final[CCHMAXPATH];
  CHAR Staged[CCHMAXPATH];
  CHAR Host[CCH_HOST];         // host path of Final
  CHAR Source[CCHMAXPATH];     // installation file, "" for a generated text
  PCSZ Text;                   // the generated text
  BOOL Executable;
  ULONG SourceSize;
  ULONG Size;                  // what was written
  ULONG Crc;
  BOOL IsStaged;
  BOOL IsCommitted;
} PlanItem;

typedef struct {
  CHAR Target[CCHMAXPATH];
  CHAR ManifestPath[CCHMAXPATH];
  CHAR LauncherHost[CCH_HOST];
  PlanItem Items[MAX_ITEMS];
  int ItemCount;
  int NextItem;
  CHAR Folders[MAX_FOLDERS][CCHMAXPATH];  // where the files go
  int FolderCount;
  BOOL FoldersMade;
  CHAR Created[MAX_FOLDERS * 4][CCHMAXPATH];  // made by this run, parents first
  int CreatedCount;
  Manifest Old;                // the earlier installation's list (Count 0 for none)
  Manifest New;
  ULONG TotalBytes;
  ULONG DoneBytes;
  CHAR LauncherText[3 * CCH_HOST];
  CHAR DesktopText[4 * CCH_HOST];
} InstallJob;

extern InstallJob Job;

// Plans the install into the folder as the user gave it (Options.Target
// form; "" for the default), with the installation files in Places.OwnDir.
// Returns RC_DONE or, after reporting to owner, RC_PAYLOAD, RC_TARGET or
// RC_MANIFEST (an earlier list that cannot be read).
int PrepareInstall(HWND owner, PCSZ folder);

// Writes the next file. Returns RC_DONE (*finished tells whether that was
// the last) or, after reporting and abandoning, RC_WRITE.
int CopyNextItem(HWND owner, BOOL* finished);

// Puts the written files in place and writes the list. RC_DONE or RC_WRITE.
int FinishInstall(HWND owner);

void AbandonInstall(void);

// The installed name of the file CopyNextItem writes next ("" at the end).
PCSZ NextItemName(void);
