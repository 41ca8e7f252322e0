// The progress dialog: it starts the worker, serves its commands on the main
// thread and closes itself when the worker has ended the run. The user
// cannot close it: Cancel, Escape and the close request only ask the library
// to stop, which it learns from the answer to its next progress report.
#include "progress.h"
#include "gauge.h"
#include "prompts.h"
#include "results.h"
#include "runstate.h"
#include "worker.h"
#include "../resources/ids.h"
#include "../shell/messages.h"
#include "../shell/pathrules.h"
#include "../shell/request.h"

#define IDC_SOURCE_DIR 505
#define IDC_TARGET_DIR 507
#define IDC_FILE_GAUGE 509
#define IDC_TOTAL_GAUGE 510
#define DIR_DISPLAY_WIDTH 35
#define WORKER_STACK 5000
#define FRAME_MS 16

static void InitProgress(HWND hwnd)
{
  RunProgress.ProgressWindow = hwnd;
  RunProgress.FileGauge = WinWindowFromID(hwnd, IDC_FILE_GAUGE);
  RunProgress.TotalGauge = WinWindowFromID(hwnd, IDC_TOTAL_GAUGE);
  RunProgress.OverallDone = 0;
  RunProgress.FileDone = 0;
  RunProgress.SetupFailed = 0;
  RunProgress.OverallTotal = 0;
  RunProgress.FileTotal = 0;
  RunProgress.Outcome = OUTCOME_TRANSLATED;
  ResetGauges();
  ShowShortPath(hwnd, IDC_SOURCE_DIR, RunRequest.SrcDir, DIR_DISPLAY_WIDTH);
  ShowShortPath(hwnd, IDC_TARGET_DIR, RunRequest.DstDir, DIR_DISPLAY_WIDTH);
  RunProgress.WorkerThread = 0;
  TID tid = 0;
  if (DosCreateThread(&tid, TranslationWorker, 0, CREATE_READY, WORKER_STACK) != NO_ERROR) {
    // No worker, so nobody would end the run: the dialog ends it itself.
    RunProgress.SetupFailed = 1;
    WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(CMD_RUN_DONE), MPVOID);
    return;
  }
  RunProgress.WorkerThread = tid;
}

static void PaintBoth(void)
{
  UpdateGauge(RunProgress.FileGauge, RunProgress.FileDone, RunProgress.FileTotal);
  UpdateGauge(RunProgress.TotalGauge, RunProgress.OverallDone, RunProgress.OverallTotal);
}

static ULONG Milliseconds(void)
{
  ULONG ms = 0;
  DosQuerySysInfo(QSV_MS_COUNT, QSV_MS_COUNT, &ms, sizeof ms);
  return ms;
}

// A large report moves both bars in steps of 2 per cent of the file. The
// frames of one report are drawn back to back inside this one message, so
// a frame drawn less than a display frame after the previous one could
// never be seen: those are left out (on a fast machine, all of them).
static void SteppedRepaint(long long a, long long step)
{
  ULONG last = Milliseconds();
  for (long long k = step; k < a; k += step) {
    ULONG now = Milliseconds();
    if (now - last < FRAME_MS) continue;
    last = now;
    UpdateGauge(RunProgress.FileGauge, RunProgress.FileDone + k, RunProgress.FileTotal);
    UpdateGauge(RunProgress.TotalGauge, RunProgress.OverallDone + k, RunProgress.OverallTotal);
  }
}

// Answers the progress command being handled at once, when it came from
// the worker thread, so that the worker goes on while this thread paints.
static void AnswerNow(HWND hwnd, LONG d, LONG answer)
{
  QMSG sent;
  HAB hab = WinQueryAnchorBlock(hwnd);
  HMQ sender = WinQuerySendMsg(hab, NULLHANDLE, HMQ_CURRENT, &sent);
  if (sender && sent.hwnd == hwnd && sent.msg == WM_COMMAND && SHORT1FROMMP(sent.mp1) == CMD_PROGRESS &&
      (LONG)LONGFROMMP(sent.mp2) == d)
    WinReplyMsg(hab, sender, HMQ_CURRENT, MRFROMLONG(answer));
}

// The counters change before the answer; the gauges are then painted with
// the figures taken here, whatever the worker does meanwhile.
static MRESULT Progress(HWND hwnd, LONG d)
{
  long long a = ProgressAmount(RunProgress.FileDone, RunProgress.FileTotal, d);
  long long step = ProgressStep(RunProgress.FileTotal);
  if (step > 0 && a > step && RunProgress.FileDone != 0 && d != -1) SteppedRepaint(a, step);
  RunProgress.FileDone += a;
  RunProgress.OverallDone += a;
  BOOL paintFile = RunProgress.Outcome != OUTCOME_SKIPPED;
  long long fileDone = RunProgress.FileDone, fileTotal = RunProgress.FileTotal;
  long long overallDone = RunProgress.OverallDone, overallTotal = RunProgress.OverallTotal;
  LONG answer = RunProgress.CancelRequested;
  AnswerNow(hwnd, d, answer);
  if (paintFile) UpdateGauge(RunProgress.FileGauge, fileDone, fileTotal);
  UpdateGauge(RunProgress.TotalGauge, overallDone, overallTotal);
  return MRFROMLONG(answer);
}

static void RunDone(HWND hwnd)
{
  RunProgress.ProgressWindow = NULLHANDLE;
  if (RunProgress.WorkerThread) {
    TID tid = RunProgress.WorkerThread;
    DosWaitThread(&tid, DCWW_WAIT);
  }
  RunProgress.OverallDone = RunProgress.OverallTotal;
  if (RunProgress.Outcome != OUTCOME_CANCELLED) PaintBoth();
  if (RunProgress.SetupFailed) ShowMessage(hwnd, IDS_CREATE_THREAD_FAILED);
  WinDismissDlg(hwnd, 1);
}

MRESULT EXPENTRY ProgressDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG:
    InitProgress(hwnd);
    return 0;
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case DID_CANCEL:
      RunProgress.CancelRequested = 1;
      return 0;
    case CMD_PROGRESS:
      return Progress(hwnd, LONGFROMMP(mp2));
    case CMD_ASK_REPLACE:
      WinDlgBox(HWND_DESKTOP, hwnd, ReplaceDlgProc, NULLHANDLE, DLG_REPLACE, NULL);
      WinSetActiveWindow(HWND_DESKTOP, hwnd);
      return 0;
    case CMD_RUN_DONE:
      RunDone(hwnd);
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  case WM_CLOSE:
    RunProgress.CancelRequested = 1;
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG RunProgressDialog(HWND owner)
{
  return WinDlgBox(HWND_DESKTOP, owner, ProgressDlgProc, NULLHANDLE, DLG_PROGRESS, NULL);
}
