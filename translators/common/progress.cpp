// Progress reports: WM_COMMAND / CMD_PROGRESS with the units in the second
// parameter; an answer of 1 means the user pressed Cancel.
#include "progress.h"

#include "contract.h"

// A step is 1/40 of the file, at least 128 Ki units: enough reports to move
// the gauge smoothly, few enough to cost nothing beside the copying.
#define PROGRESS_MIN_STEP (128ULL * 1024)
#define PROGRESS_STEPS 40
// Units go out as a signed 32-bit count; more is split into several reports.
#define PROGRESS_MAX_REPORT 0x40000000ULL

void ProgressStart(PROGRESS* p, HWND window, unsigned long long fileUnits) {
  p->Window = window;
  p->Step = fileUnits / PROGRESS_STEPS;
  if (p->Step < PROGRESS_MIN_STEP) p->Step = PROGRESS_MIN_STEP;
  p->Pending = 0;
  p->Cancelled = FALSE;
}

BOOL ProgressFlush(PROGRESS* p) {
  while (p->Pending && !p->Cancelled) {
    unsigned long long units = p->Pending < PROGRESS_MAX_REPORT ? p->Pending : PROGRESS_MAX_REPORT;
    p->Pending -= units;
    MRESULT answer = WinSendMsg(p->Window, WM_COMMAND, MPFROMSHORT(CMD_PROGRESS), MPFROMLONG((ULONG)units));
    if (LONGFROMMR(answer) == 1) p->Cancelled = TRUE;
  }
  return !p->Cancelled;
}
