// Restoring one packed entry: its data stream, its EA stream, and for a
// 2.0 chain every entry that follows in the stream.
#pragma once
#include <os2.h>

#include "pack_header.h"

// Restores entry h from packed (positioned at the entry's first stream)
// into out, a target the caller created for the path in
// Run.entry_target; following 2.0 entries get their targets through the
// entry processing in prepare-only mode. ea_pass: the stream at the
// position is an EA stream. single_file: stop after this entry.
//
// Returns the exit status: 0; 4 after a failure, whose message it shows
// (message 1225 for damaged contents) and whose partial target it deletes;
// or the status of a following entry that could not be prepared (nothing
// shown, nothing deleted). *next_file_offset receives the next_file_offset
// of the last header the run handled; *resume is set when the walk should
// go on behind a following entry that failed with status 2.
// The processors this process may run on (asked once).
ULONG UsableProcessors();

LONG DecompressEntry(HFILE packed, HFILE out, int ea_pass, int single_file, const pack_header* h,
                     ULONG* next_file_offset, int* resume, ULONG* restored);
