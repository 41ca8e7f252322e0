// The state of one translation run, shared by the worker, the progress
// dialog, its gauges and the prompts, and the commands the worker sends to
// the progress dialog. Nothing here is locked: the dialog changes the
// counters only while it handles a command that the worker thread sent and
// waits for, the worker only between such sends.
#pragma once
#include <os2.h>
#include "contract.h"

#define CMD_RUN_DONE 103
#define CMD_ASK_REPLACE 310

#define CCH_RUN_PATH 512

// FileOutcome: what became of the current file. The error dialog's results
// are the same numbers; any other value (a dialog that did not open) counts
// as done and the run goes on.
#define OUTCOME_TRANSLATED 0
#define OUTCOME_SKIPPED 1
#define OUTCOME_CANCELLED 2
#define OUTCOME_RETRY 3
#define OUTCOME_QUIT 4

// ReplaceReply: the replace answer in force.
#define REPLY_NONE 0
#define REPLY_YES 1
#define REPLY_YES_TO_ALL 2
#define REPLY_NO 3
#define REPLY_CANCEL 4

// Progress units: a file counts twice its size in bytes. The counters are
// 64-bit, so that a run of 1 GiB and more still gives the right fractions.
struct RUNPROGRESS {
  HWND ProgressWindow;
  HWND FileGauge;
  HWND TotalGauge;
  TID WorkerThread;
  long long FileDone;
  long long FileTotal;
  long long OverallDone;
  long long OverallTotal;
  ULONG CancelRequested;
  ULONG SetupFailed;  // the worker could not be started or set up: message 11 at the end
  LONG Outcome;
  BYTE Reply;
  CHAR SourcePath[CCH_RUN_PATH];
  CHAR TargetPath[CCH_RUN_PATH];
};

extern RUNPROGRESS RunProgress;

// The amount that a progress report of d units adds to the current file
// (done of total): d = -1 is the rest of the file; any other report is cut
// so that it neither takes the file past 99 per cent nor moves it back.
long long ProgressAmount(long long done, long long total, LONG d);

// The distance between the intermediate frames of a large report: 2 per
// cent of the file, or 0 when the file is too small for any (under 50
// units), so that the stepped repaint always ends.
long long ProgressStep(long long total);

// The gauge's figures for done of total: the percentage (truncated) and the
// bar's length in pels for a gauge window width pels wide. Nothing done or
// no total gives 0, more done than the total counts as the total.
void GaugeFigures(long long done, long long total, LONG width, LONG* percent, LONG* barLength);
