// The interactive install: dialog 100 asks for the target folder, shows the
// progress and ends with OK (done) or Cancel.
#pragma once
#include "inspilot.h"

// Runs the dialog and returns the result code.
int RunInteractive(void);
