// Progress reports to the run's progress window, gathered into steps so a
// large file costs a few dozen messages and a small one at least one.
#pragma once
#include <os2.h>

typedef struct _PROGRESS {
  HWND Window;
  unsigned long long Step;     // units gathered before a report goes out
  unsigned long long Pending;  // units not reported yet
  BOOL Cancelled;              // the window answered 1
} PROGRESS;

void ProgressStart(PROGRESS* p, HWND window, unsigned long long fileUnits);
// Reports what has gathered. FALSE once cancelled.
BOOL ProgressFlush(PROGRESS* p);
// Adds units; reports when a step has gathered. FALSE once cancelled. Called
// once a record, so the common case stays in line.
static inline BOOL ProgressAdd(PROGRESS* p, unsigned long long units) {
  p->Pending += units;
  if (p->Pending >= p->Step) return ProgressFlush(p);
  return !p->Cancelled;
}
