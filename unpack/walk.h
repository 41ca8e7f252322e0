// Processing the files that match the source, and the walk over the
// entries of one of them.
#pragma once
#include <os2.h>

// Every file matching Run.source: prints its path, walks its entries.
void ProcessSourceFiles();

// Walks the entries of the file at path (packed or plain).
void WalkEntries(PCSZ path);
