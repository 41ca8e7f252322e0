// Copying a file that is not packed, unchanged, with its EAs, date, time
// and attributes.
#pragma once
#include <os2.h>

// Copies src (the found plain file, Run.source_path) into dst
// (Run.entry_target); closes both. Returns the status.
LONG CopyPlainFile(HFILE src, HFILE dst);
