// The library call for one file, with the same-file test before it and the
// old target kept aside around it.
#include "translatefile.h"
#include "binding.h"
#include "contract.h"
#include "pathrules.h"
#include "prompts.h"
#include "results.h"
#include "runstate.h"
#include <stdio.h>
#include <string.h>

#define ASIDE_ATTEMPTS 100

BOOL SameFile(PCSZ a, PCSZ b)
{
  if (SameIgnoringCase(a, b)) return TRUE;
  CHAR fullA[CCH_RUN_PATH], fullB[CCH_RUN_PATH];
  if (DosQueryPathInfo((PSZ)a, FIL_QUERYFULLNAME, fullA, sizeof fullA) != NO_ERROR) return FALSE;
  if (DosQueryPathInfo((PSZ)b, FIL_QUERYFULLNAME, fullB, sizeof fullB) != NO_ERROR) return FALSE;
  return SameIgnoringCase(fullA, fullB);
}

// Moves an existing, replaceable target file to a free name beside it.
// Returns 1 when it was moved (aside holds the name), 0 when there is
// nothing to keep (no such file, a directory, a read-only file: the library
// fails on those as it would without this), -1 when it cannot be moved.
static LONG PutTargetAside(PCSZ target, PSZ aside, ULONG cbAside)
{
  FILESTATUS3 status;
  if (DosQueryPathInfo((PSZ)target, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return 0;
  if (status.attrFile & (FILE_DIRECTORY | FILE_READONLY)) return 0;
  for (int n = 1; n < ASIDE_ATTEMPTS; n++) {
    if (snprintf(aside, cbAside, "%s.~%02d", target, n) >= (int)cbAside) return -1;
    APIRET rc = DosMove((PSZ)target, aside);
    if (rc == NO_ERROR) return 1;
    if (rc != ERROR_ACCESS_DENIED) return -1;  // anything but a name already taken
  }
  return -1;
}

// After a failed or cancelled call: the partial target goes, the old one
// comes back. Should it not come back, it stays where it was kept.
static void PutTargetBack(PCSZ target, PCSZ aside)
{
  DosDelete((PSZ)target);
  DosMove((PSZ)aside, (PSZ)target);
}

LONG TranslateFile(HWND progress, PCSZ source, PCSZ target, USHORT code, LONG base, BOOL mayExist)
{
  if (mayExist ? SameFile(source, target) : SameIgnoringCase(source, target))
    return ShowFileError(progress, IDS_REASON_SAME_FILE);

  CHAR aside[CCH_RUN_PATH];
  LONG kept = mayExist ? PutTargetAside(target, aside, sizeof aside) : 0;
  if (kept < 0) return ShowFileError(progress, IDS_REASON_TARGET_CREATE);

  CHAR reserved[TRANSLATOR_RESERVED_SIZE];
  reserved[0] = 0;
  USHORT result = (USHORT)(Translator.Entry(progress, source, target, code, reserved) & 0xFFFF);
  if (result == TRC_DONE) {
    if (kept) DosDelete(aside);
    return OUTCOME_TRANSLATED;
  }
  if (kept) PutTargetBack(target, aside);
  else DosDelete((PSZ)target);
  if (result == TRC_CANCELLED) return OUTCOME_CANCELLED;
  return ShowFileError(progress, ResultReasonId(result, base));
}
