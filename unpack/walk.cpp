// The entry walk follows next_file_offset from header to header; an
// offset that does not move forward, or does not lead to a 2.0 header, is
// a damaged packed file and stops the walk instead of looping.
#include "walk.h"

#include <string.h>

#include "ahead.h"
#include "entry.h"
#include "messages.h"
#include "pack_header.h"
#include "paths.h"
#include "unpack_run.h"

static ULONG ReadFromHandle(void* ctx, BYTE* buf, ULONG want, ULONG* got) {
  return DosRead(*(HFILE*)ctx, buf, want, got);
}

static LONG CombineStatus(LONG a, LONG b) {
  if (a == STATUS_INTERRUPTED || b == STATUS_INTERRUPTED) return STATUS_INTERRUPTED;
  return a > b ? a : b;
}

void RaiseStatus(LONG s) { Run.status = CombineStatus(Run.status, s); }

void NextItemStatus() {
  Run.highest = CombineStatus(Run.highest, Run.status);
  if (Run.status != STATUS_INTERRUPTED) Run.status = STATUS_OK;
}

static void DataError() {
  ShowMessage(MSG_DATA_ERROR, STATUS_FATAL, Run.source_path);
  ClosePacked();
}

void WalkEntries(PCSZ path) {
  ULONG action;
  APIRET rc = DosOpen(path, &Run.packed, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_SEQUENTIAL, NULL);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_FILE_FAILED, NULL);
    return;
  }
  Run.packed_open = 1;
  ULONG size = 0;
  DosSetFilePtr(Run.packed, 0, FILE_END, &size);
  ULONG header_at = 0;
  int in_run = 0;  // the entry lies within the decompressor's run begun before it
  for (int first = 1;; first = 0) {
    ULONG actual;
    if (!first) NextItemStatus();
    if (DosSetFilePtr(Run.packed, (LONG)header_at, FILE_BEGIN, &actual) != NO_ERROR) {
      DataError();
      break;
    }
    pack_header h;
    ULONG data_offset = 0, error = 0;
    ByteSource src = {ReadFromHandle, &Run.packed};
    int kind = ENTRY_PACKED;
    int r = ReadPackHeader(&src, &h, &data_offset, &error);
    if (!first && r != HDR_CORRUPT && r != HDR_READ_FAILED && (r != HDR_PACKED || h.ver != PACK_VER_20)) {
      DataError();  // next_file_offset does not lead to a following header
      break;
    }
    if (r == HDR_READ_FAILED) {
      ShowMessage(error, STATUS_FILE_FAILED, NULL);
      ClosePacked();
      break;
    }
    if (r == HDR_CORRUPT) {
      DataError();
      break;
    }
    if (r == HDR_BAD_VERSION) {
      ShowMessage(MSG_BAD_VERSION, STATUS_FILE_FAILED, NULL);
      break;
    }
    if (r == HDR_PLAIN) {
      kind = ENTRY_PLAIN;
      DosSetFilePtr(Run.packed, 0, FILE_BEGIN, &actual);
    } else {
      DosSetFilePtr(Run.packed, (LONG)(header_at + data_offset), FILE_BEGIN, &actual);
      if (h.ver == PACK_VER_20 && h.next_file_offset != 0 && Run.first_header) Run.multi_entry = 1;
      Run.first_header = 0;
    }
    Run.walk_next_offset = h.next_file_offset;
    Run.walk_resume = 0;
    if (first && kind == ENTRY_PACKED && Run.multi_entry) AheadStart(path, size, header_at + data_offset);
    if (kind == ENTRY_PACKED && AheadCommit(header_at, &h)) {
      in_run = Run.status == STATUS_OK;  // else refused: the walk goes on behind it with a run of its own
    } else {
      Run.run_continues = in_run;
      Run.walk_stopped = 0;
      ProcessEntry(&h, kind, 0, NULL);
      in_run = Run.walk_stopped;
      Run.walk_stopped = Run.run_continues = 0;
      // The run went to the chain's end, or ended in a failure after which
      // the walk starts a run of its own: nothing decoded ahead fits it.
      if (!in_run) AheadEnd();
    }
    ULONG next = Run.walk_next_offset;
    if (next == 0 || !Run.packed_open) break;
    if (Run.status == STATUS_INTERRUPTED || Run.status == STATUS_FATAL) break;
    if (!(Run.list || Run.header_dump || Run.multi_entry || Run.walk_resume ||
          (Run.single_file && !Run.single_found)))
      break;
    if (next <= header_at || next >= size) {
      DataError();
      break;
    }
    header_at = next;
  }
  AheadEnd();
  ClosePacked();
}

static void SourceDirectory(PCHAR dir) {
  strcpy(dir, Run.source);
  dir[LastComponent(dir)] = 0;
  if (dir[0] == 0 && HasDrive(Run.source)) {
    dir[0] = Run.source[0];
    dir[1] = ':';
    dir[2] = 0;
  }
}

void ProcessSourceFiles() {
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc = DosFindFirst(Run.source, &hdir, FILE_NORMAL, &FoundFile, sizeof FoundFile, &count, FIL_STANDARD);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_NOT_FOUND, NULL);
    return;
  }
  CHAR dir[UNPACK_PATH + 4];
  SourceDirectory(dir);
  Run.highest = STATUS_OK;
  while (rc == NO_ERROR && count > 0) {
    Run.multi_entry = 0;
    Run.first_header = 1;
    strcpy(Run.source_path, dir);
    NextItemStatus();
    if (!AppendPath(Run.source_path, FoundFile.achName)) {
      ShowMessage(MSG_PATH_TOO_LONG, STATUS_FILE_FAILED, NULL);
    } else {
      WriteName(Run.source_path, 1);
      WalkEntries(Run.source_path);
    }
    if (Run.status == STATUS_INTERRUPTED || Run.status == STATUS_FATAL) break;
    count = 1;
    rc = DosFindNext(hdir, &FoundFile, sizeof FoundFile, &count);
  }
  DosFindClose(hdir);
  Run.status = CombineStatus(Run.highest, Run.status);
}
