// The translation worker: the thread of a run.
#pragma once
#include <os2.h>

// Thread procedure (argument unused), started by the progress dialog. It
// translates RunRequest's files one after another and ends the run by
// posting CMD_RUN_DONE to the dialog, after which it touches no window of
// the main thread again.
VOID TranslationWorker(ULONG unused);
