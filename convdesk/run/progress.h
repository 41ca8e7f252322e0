// The translation run as the main window sees it: the progress dialog
// (template 300), opened modally once RunRequest is filled.
#pragma once
#include <os2.h>

// Runs the translation of RunRequest's files in the progress dialog, owned by
// owner; returns when the run is over (the worker has ended), with the
// dialog's result.
ULONG RunProgressDialog(HWND owner);

MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
