// The two prompts of a run: the replace question (template 600) and the
// error dialog (template 700).
#pragma once
#include <os2.h>

// Opened on the main thread inside CMD_ASK_REPLACE; leaves its answer in
// RunProgress.Reply (Cancel when closed in any other way than its buttons).
MRESULT EXPENTRY ReplaceDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Opened on the worker thread with the address of the reason's string id as
// creation data. Results: 1 Skip, 3 Retry, 4 Quit.
MRESULT EXPENTRY ErrorDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Shows the error dialog for the current file with the reason, owned by the
// progress dialog, and returns its result. A dialog that cannot be shown
// still reports the failure, in a message box with the reason; its result
// is then neither Skip, Retry nor Quit, and the run goes on.
LONG ShowFileError(HWND progress, ULONG reasonId);
