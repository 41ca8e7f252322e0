// The target path of an entry, from the run's target and the stored name.
#pragma once
#include <os2.h>

#include "pack_header.h"

// Forms Run.entry_target for entry h (ENTRY_PACKED) or the plain file
// found as name. Sets *requested when the entry is the one named with
// /N:. Returns 0, or the status after its message (1003, 1694, or 1226
// for a stored name that would leave the target directory).
LONG FormTarget(const pack_header* h, int kind, PCSZ plain_name, int* requested);
