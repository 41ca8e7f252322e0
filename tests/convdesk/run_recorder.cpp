// The translation run replaced by a recorder of what it would get, for the
// tests of the main window.
#include "gui_fixture.h"
#include "../../convdesk/run/progress.h"
#include "../../convdesk/shell/request.h"

ULONG RunProgressDialog(HWND)
{
  RecordedRun run;
  run.srcDir = RunRequest.SrcDir;
  run.dstDir = RunRequest.DstDir;
  for (LONG i = 0; i < RunRequest.FileCount; i++) run.names.push_back(RunRequest.FileNames[i]);
  run.fileCount = RunRequest.FileCount;
  run.totalBytes = RunRequest.TotalBytes;
  run.tranType = RunRequest.TranType;
  run.targetExt = RunRequest.TranslatorRow.TargetExt;
  run.library = RunRequest.TranslatorRow.Library;
  run.entryPoint = RunRequest.TranslatorRow.EntryPoint;
  RecordedRuns.push_back(run);
  return 1;
}
