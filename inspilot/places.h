// Where things go: the user's home, the default target folder, the launcher
// and desktop entry folders, and the folder the utility runs from (its
// installation files lie beside it). All platform paths, full, without a
// trailing backslash except for a drive root.
#pragma once
#include "inspilot.h"

typedef struct {
  CHAR Home[CCHMAXPATH];
  CHAR DefaultTarget[CCHMAXPATH];    // $XDG_DATA_HOME/os2desk, or ~/.local/share/os2desk
  CHAR LauncherDir[CCHMAXPATH];      // ~/.local/bin
  CHAR ApplicationsDir[CCHMAXPATH];  // $XDG_DATA_HOME/applications, or ~/.local/share/applications
  CHAR OwnDir[CCHMAXPATH];
} InstallPlaces;

extern InstallPlaces Places;

// Fills Places. Returns RC_DONE, or RC_TARGET when HOME is unset, not
// absolute or on no drive (reported to owner).
int FindPlaces(HWND owner);

// dir + "\" + name into out; FALSE (out empty) when it does not fit.
BOOL JoinPath(PSZ out, ULONG cbOut, PCSZ dir, PCSZ name);

// The full platform path of a folder as the user gives it: a platform path
// (absolute or relative to the current directory) or a host path starting
// with '/'. Returns 0 or the system's code.
APIRET ResolveFolder(PCSZ text, PSZ out, ULONG cbOut);

// The file name part of a path.
PCSZ LeafName(PCSZ path);
