// What both forms of the decompressor share: the job of one run, and the
// operations on the file being restored (data blocks, the EA list, the
// final date, close, attributes and count).
#pragma once
#include <os2.h>

#include "pack_header.h"

struct LzwWindow;

enum {
  INPUT_BUFFER_SIZE = 24576,  // 48 sectors
  SECTOR_SIZE = 512,
  WINDOW_SIZE = 65536,
  HALF_LIMIT = 32767,         // bytes of one output half
  EA_LIMIT = 65535,           // an EA list must stay below this
};

struct RestoreFile {
  HFILE handle;
  int open;
  int refused;  // its EAs could not be kept and it needs them: deleted at the end
};

struct DecompressJob {
  HFILE packed;
  RestoreFile out;
  int ea_pass;
  int single_file;
  ULONG next_file_offset;  // of the last header the run handled
  ULONG* restored;
  LONG prepare_status;     // status of a following entry that could not be prepared
  int file_complete;       // the current file had all its streams written
  ULONG start_offset;      // file offset of the run's first stream
  ULONG align_origin;      // file offset its padding is counted from
  ULONG stop_at;           // the run stopped before the entry there (its result decoded ahead)
};

ULONG RunPipeline(DecompressJob* job, const pack_header* h);
// with_upkeep: the dictionary's upkeep may have a thread of its own; it
// gets one for the entries of SMALL_ENTRY bytes or more only.
ULONG RunSingleThreaded(DecompressJob* job, const pack_header* h, int with_upkeep);

// Below this size an entry is restored in line: the threads' hand-overs at
// every file's end (reader, decoder, writer, and the upkeep's start at
// every stream) cost more than their overlap gives for a small file.
enum { SMALL_ENTRY = 16384 };

// For a following 2.0 entry met in the stream at file offset header_at:
// keeps the status like the entry walk does, then prepares the entry's
// target. Returns 0 with job->out set, or RUN_PREPARE_FAILED with
// job->prepare_status; or RUN_PREPARE_FAILED with job->stop_at set when
// the entry was decoded ahead and the walk commits it (nothing shown).
ULONG PrepareFollowingEntry(DecompressJob* job, const pack_header* h, unsigned long long header_at);

// Threads could not be started: the run took nothing from its input and
// goes in line instead.
enum { RUN_NO_THREADS = 0xFFFFFFFEu };

// Writes count bytes; a short write is error 112.
ULONG WriteBlock(HFILE out, const BYTE* data, ULONG count);
// Sets the file's EAs from a list in the packed form. Returns 0 when done,
// when the list is empty, or when the target cannot hold EAs (known from
// the probe, or found now for this list's size: then the file is refused
// with message 282 when it needs them, or restored without them with
// message 284); LZW_DATA_ERROR for a list that does not hold together;
// otherwise the platform's error.
ULONG ApplyEaList(RestoreFile* f, const BYTE* list, ULONG count, const pack_header* h);
// A packed list of up to EA_LIMIT bytes becomes at most this many bytes
// with offsets and alignment (entries of at least six bytes grow by at most
// seven).
enum { FEA2_BUFFER_SIZE = EA_LIMIT + (EA_LIMIT / 6 + 1) * 8 };
// The packed list rewritten into the platform's form in out (at least
// FEA2_BUFFER_SIZE bytes). Returns the number of EAs, or -1 when the list
// does not hold together.
LONG ConvertEaList(const BYTE* list, ULONG count, FEA2LIST* out);
// Dates the file, closes it, sets its attributes by the entry's target
// name and counts it; a refused file is closed and deleted instead.
ULONG FinalizeFile(RestoreFile* f, USHORT date, USHORT time, USHORT attribute, ULONG* restored);
// FinalizeFile's two halves: the last-write date set on the handle and the
// close; the attribute set by the entry's target name (none for 0).
APIRET DateAndClose(HFILE file, USHORT date, USHORT time);
// The same without the close.
void DateFile(HFILE file, USHORT date, USHORT time);
void SetTargetAttribute(USHORT attribute);
// The next span of input: up to INPUT_BUFFER_SIZE bytes of the packed file
// into buffer; LZW_DATA_ERROR when it has no more.
ULONG ReadInputSpan(HFILE packed, BYTE* buffer, const BYTE** next, const BYTE** end);
// The window starts a new span of limit bytes at its beginning.
void RestartWindow(LzwWindow* w, ULONG limit);
