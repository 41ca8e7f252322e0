// The target path of an entry, from the run's target and the stored name.
#pragma once
#include <os2.h>

#include "pack_header.h"

// Forms Run.entry_target for entry h (ENTRY_PACKED) or the plain file
// found as name. Sets *requested when the entry is the one named with
// /N:. Returns 0, or the status after its message (1003, 1694, or 1226
// for a stored name that would leave the target directory).
LONG FormTarget(const pack_header* h, int kind, PCSZ plain_name, int* requested);
// The target path FormTarget would form for packed entry h, into out,
// without any message: 1 when FormTarget would accept it.
int PlanTargetName(const pack_header* h, PCHAR out);

// After a creation found no path, or a name led outside the target: whether
// the run's target directory has gone (removed, renamed, or replaced by
// something the drive will not write through). It existed when the command
// began, so an entry that goes straight into it and meets this says so;
// otherwise the target is looked up again.
int TargetGone();
// Says once that the target has gone and stops the run (status 4).
LONG StopTargetGone();
// Forgets the directories checked by the previous command.
void ForgetCheckedDirs();
