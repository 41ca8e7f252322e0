// Ctrl+C and termination requests during an install: they stop it at the
// next file as Cancel does, so that what was written is removed again.
#pragma once
#include "inspilot.h"

// Takes Ctrl+C and the termination signal from now on; when window is not
// NULLHANDLE, a request also posts Cancel to it.
void CatchStopRequests(HWND window);
// Whether a request came.
BOOL StopRequested(void);
