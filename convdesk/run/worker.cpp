// The worker's loop. It talks to the progress dialog only by sent commands
// (progress, the replace question, the two name texts) and by the final
// posted CMD_RUN_DONE; the library and the error dialog run on this thread,
// on its own message queue.
#include "worker.h"
#include "binding.h"
#include "prompts.h"
#include "results.h"
#include "runstate.h"
#include "translatefile.h"
#include "../shell/messages.h"
#include "../shell/pathrules.h"
#include "../shell/request.h"
#include <string.h>

#define IDC_SOURCE_NAME 515
#define IDC_TARGET_NAME 513

static long long SendProgress(HWND progress, LONG units)
{
  return LONGFROMMR(WinSendMsg(progress, WM_COMMAND, MPFROMSHORT(CMD_PROGRESS), MPFROMLONG(units)));
}

// The run's progress units: twice TotalBytes, or, when that total stuck at
// its limit, twice the sizes summed anew in 64 bits.
static long long RunUnits(void)
{
  if (RunRequest.TotalBytes != TOTAL_OVERFLOW) return 2LL * RunRequest.TotalBytes;
  long long total = 0;
  for (LONG i = 0; i < RunRequest.FileCount; i++) {
    CHAR path[CCH_RUN_PATH];
    FILESTATUS3 status;
    path[0] = 0;
    if (AppendText(path, sizeof path, RunRequest.SrcDir) && AppendText(path, sizeof path, RunRequest.FileNames[i]) &&
        DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) == NO_ERROR)
      total += (long long)status.cbFile;
    else
      total -= 1;
  }
  return 2 * total;
}

// The units of one file: twice its size (up to 4 GiB - 1), -2 when it
// cannot be read.
static long long FileUnits(PCSZ path)
{
  FILESTATUS3 status;
  if (DosQueryPathInfo((PSZ)path, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return -2;
  return 2 * (long long)status.cbFile;
}

// Builds the paths of file i. Returns 0, or the reason "Cannot open source
// file" when either path does not fit (or its directory had no room for the
// backslash): the file then fails, without a library call, instead of naming
// another file.
static ULONG PreparePaths(LONG i, BOOL srcDirOk, BOOL dstDirOk)
{
  PCSZ name = RunRequest.FileNames[i];
  RunProgress.SourcePath[0] = 0;
  BOOL sourceFits = AppendText(RunProgress.SourcePath, sizeof RunProgress.SourcePath, RunRequest.SrcDir) &&
                    AppendText(RunProgress.SourcePath, sizeof RunProgress.SourcePath, name);
  RunProgress.TargetPath[0] = 0;
  BOOL targetFits = CopyText(RunProgress.TargetPath, sizeof RunProgress.TargetPath, RunRequest.DstDir) &&
                    MakeTargetName(RunProgress.TargetPath, sizeof RunProgress.TargetPath, name);
  if (!srcDirOk || !sourceFits || !dstDirOk || !targetFits) return IDS_REASON_SOURCE_OPEN;
  return 0;
}

static void AnnounceFile(HWND progress)
{
  size_t src = strlen(RunRequest.SrcDir), dst = strlen(RunRequest.DstDir);
  PCSZ source = RunProgress.SourcePath, target = RunProgress.TargetPath;
  WinSetDlgItemText(progress, IDC_SOURCE_NAME, strlen(source) >= src ? source + src : source);
  WinSetDlgItemText(progress, IDC_TARGET_NAME, strlen(target) >= dst ? target + dst : target);
}

static void TranslateAll(HWND progress, BOOL srcDirOk, BOOL dstDirOk)
{
  RunProgress.CancelRequested = 0;
  RunProgress.Outcome = OUTCOME_TRANSLATED;
  RunProgress.Reply = REPLY_NONE;
  USHORT code = TranslationCodeOf(RunRequest.TranType);
  LONG base = ResultBaseOf(RunRequest.TranType);
  ULONG pathFault = 0;

  LONG i = 0;
  while (i < RunRequest.FileCount) {
    if (RunProgress.Outcome == OUTCOME_RETRY) {
      RunProgress.OverallDone -= RunProgress.FileDone;
      RunProgress.FileDone = 0;
    } else {
      pathFault = PreparePaths(i, srcDirOk, dstDirOk);
      AnnounceFile(progress);
      RunProgress.FileDone = 0;
      RunProgress.FileTotal = FileUnits(RunProgress.SourcePath);
      if (RunProgress.Reply != REPLY_YES_TO_ALL) {
        // A file translated onto itself gets no replace question: it fails
        // before the library is called.
        BOOL exists = !pathFault && PathExists(RunProgress.TargetPath);
        if (exists && SameFile(RunProgress.SourcePath, RunProgress.TargetPath)) pathFault = IDS_REASON_SAME_FILE;
        if (exists && !pathFault) WinSendMsg(progress, WM_COMMAND, MPFROMSHORT(CMD_ASK_REPLACE), MPVOID);
        else RunProgress.Reply = REPLY_NONE;
      }
    }
    RunProgress.Outcome = OUTCOME_TRANSLATED;
    SendProgress(progress, 0);
    if (RunProgress.Reply == REPLY_CANCEL) break;
    if (RunProgress.Reply == REPLY_NO) RunProgress.Outcome = OUTCOME_SKIPPED;
    else if (pathFault) RunProgress.Outcome = ShowFileError(progress, pathFault);
    else
      RunProgress.Outcome = TranslateFile(progress, RunProgress.SourcePath, RunProgress.TargetPath, code, base,
                                          RunProgress.Reply != REPLY_NONE);
    if (RunProgress.Outcome == OUTCOME_QUIT || RunProgress.Outcome == OUTCOME_CANCELLED) break;
    if (RunProgress.Outcome == OUTCOME_RETRY) continue;
    SendProgress(progress, -1);
    i++;
  }
}

VOID TranslationWorker(ULONG)
{
  HWND progress = RunProgress.ProgressWindow;
  BOOL srcDirOk = NormalizeDirSeparator(RunRequest.SrcDir, TRUE, sizeof RunRequest.SrcDir);
  BOOL dstDirOk = NormalizeDirSeparator(RunRequest.DstDir, TRUE, sizeof RunRequest.DstDir);
  // The run's total is known before the library is bound, so that a run
  // that ends there still closes with a full total gauge.
  RunProgress.OverallTotal = RunUnits();
  HAB hab = WinInitialize(0);
  HMQ hmq = hab ? WinCreateMsgQueue(hab, 0) : NULLHANDLE;
  if (!hab || !hmq) {
    // Without a queue this thread can show nothing: the dialog shows the
    // message once the run is over.
    RunProgress.SetupFailed = 1;
  } else if (BindTranslator(progress)) {
    TranslateAll(progress, srcDirOk, dstDirOk);
  }

  WinPostMsg(progress, WM_COMMAND, MPFROMSHORT(CMD_RUN_DONE), MPVOID);
  FreeTranslator();
  if (hmq) WinDestroyMsgQueue(hmq);
  if (hab) WinTerminate(hab);
  NormalizeDirSeparator(RunRequest.SrcDir, FALSE, sizeof RunRequest.SrcDir);
  NormalizeDirSeparator(RunRequest.DstDir, FALSE, sizeof RunRequest.DstDir);
}
