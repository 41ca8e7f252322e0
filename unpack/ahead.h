// Decoding the entries of a 2.0 chain ahead, on worker threads, while the
// walk still takes them strictly in order. The dictionary starts afresh
// with every stream and next_file_offset leads from header to header, so
// a large entry can be decoded on its own: a worker restores it into a
// file of its own beside its target, and when the walk reaches the entry
// it commits that file (the entry's messages, the rename over the target,
// the attributes, the count) instead of decoding it. Anything unusual
// about an entry (a decode error, an end that is not where the chain says,
// a target that exists or needs a question, EAs the target may not keep)
// ends the decoding ahead there: the other files are discarded, and the
// walk goes on in line, which then gives exactly its own output.
#pragma once
#include <os2.h>

#include "pack_header.h"

// At the first header of a multi-entry packed file (Run.packed, found as
// path, size bytes): starts decoding ahead when the run allows it (no
// listing, dump, /N: or /V, protected mode, two processors or more).
// first_data: the first stream's offset.
void AheadStart(PCSZ path, ULONG size, ULONG first_data);

// The walk is at the entry h whose header is at header_at: 1 when the
// entry was decoded ahead and is now committed, all its output given as
// the entry processing would have given it; 0 when the walk processes the
// entry itself.
int AheadCommit(ULONG header_at, const pack_header* h);

// A run in line meets the following header at header_at: 1 when that entry
// is decoded ahead (the run stops there and the walk commits it).
int AheadStopsBefore(ULONG header_at);

// Ends decoding ahead: the workers stop, every file of an entry not yet
// committed is removed. Nothing when it is not running.
void AheadEnd();
