// Uninstall: removes what an installation's list names, unchanged files
// only, then the list, then the folders it created that are empty by then.
#pragma once
#include "inspilot.h"

// folder as the user gave it; "" for the installation the utility belongs
// to (it runs from its bin folder) or else the default target. Returns
// RC_DONE, RC_TARGET, RC_NOT_INSTALLED, RC_MANIFEST, or RC_WRITE when a file
// could not be removed (the rest is removed all the same). Reports on
// standard error.
int RunUninstall(PCSZ folder);
