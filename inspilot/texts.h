// The utility's texts and its one way of reporting: a message box owned by
// the dialog when there is one, else a line on standard error.
#pragma once
#include "inspilot.h"

// Loads string id into buf; returns its length, 0 when it is missing.
LONG LoadText(ULONG id, PSZ buf, LONG cbBuf);
// Formats string id with the arguments into buf (a missing entry gives an
// empty text).
void FormatText(PSZ buf, LONG cbBuf, ULONG id, ...);
// Reports string id formatted with the arguments: a warning box owned by
// owner, or "inspilot: <text>" on standard error when owner is NULLHANDLE.
void Report(HWND owner, ULONG id, ...);
