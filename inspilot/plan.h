// The generated texts of an install: the launcher script and the desktop
// entry, whose host paths are quoted for the shell and for desktop entries.
#pragma once
#include "inspilot.h"

// Whether a host path can be written into both texts: no control characters.
BOOL HostPathIsSafe(PCSZ host);

// The launcher: a shell script that starts the program at programHost with
// the launcher's arguments. FALSE when it does not fit.
BOOL MakeLauncherText(PSZ out, size_t cbOut, PCSZ programHost, PCSZ targetHost, PCSZ uninstallHost);

// The desktop entry that starts the launcher; iconHost may be "".
BOOL MakeDesktopText(PSZ out, size_t cbOut, PCSZ launcherHost, PCSZ iconHost);
