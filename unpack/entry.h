// Processing one entry of a packed file, or a whole plain file: target
// name, listing and header dump, the target's creation (with the check of
// its extended-attribute support), then decompression or copy.
#pragma once
#include <os2.h>

#include "pack_header.h"

// Runs for the entry h of kind ENTRY_PACKED or ENTRY_PLAIN (then h is
// unused and the plain file is Run.packed, found as Run.found). With
// prepare_only the target is only created and its handle put in *out (the
// decompressor's call for a following 2.0 entry). Returns the status.
LONG ProcessEntry(const pack_header* h, int kind, int prepare_only, HFILE* out);

// Creates the target Run.entry_target for the entry (EA support probe and
// the judgement of a file whose EAs cannot be kept included). Returns the
// status; *out is valid only for 0.
LONG CreateTarget(const pack_header* h, int kind, HFILE* out);

// The plain file's directory entry, from the search that found it.
extern FILEFINDBUF3 FoundFile;

// Closes the packed (or plain source) file unless it is a multi-entry file.
void ClosePackedUnlessMulti();
void ClosePacked();
