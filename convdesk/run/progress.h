// The translation run as the main window sees it: the progress dialog
// (template 300), opened modally once RunRequest is filled.
#pragma once
#include <os2.h>

// Runs the translation of RunRequest's files in the progress dialog, owned by
// owner; returns when the run is over, with the dialog's result.
ULONG RunProgressDialog(HWND owner);
