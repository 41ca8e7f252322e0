// One file of a group: the header decides between decompression and a plain
// copy; the target is named by the utility's rules with the group's
// directory as target and created directly (no attribute-support probe, no
// same-file check), as the installation media are known to the installer.
#include "restore.h"

#include <stdio.h>
#include <string.h>

#include "copy.h"
#include "decompress.h"
#include "entry.h"
#include "run.h"
#include "messages.h"
#include "naming.h"
#include "pack_header.h"
#include "paths.h"
#include "unpack_run.h"

static ULONG ReadFromHandle(void* ctx, BYTE* buf, ULONG want, ULONG* got) {
  return DosRead(*(HFILE*)ctx, buf, want, got);
}

// Reads the header and positions the file at its data; the entry kind, or 0
// after the failure's message.
static int ReadInstallHeader(pack_header* h) {
  ULONG data_offset = 0, error = 0, actual = 0;
  ByteSource src = {ReadFromHandle, &Run.packed};
  int r = ReadPackHeader(&src, h, &data_offset, &error);
  switch (r) {
    case HDR_PACKED:
      DosSetFilePtr(Run.packed, (LONG)data_offset, FILE_BEGIN, &actual);
      return ENTRY_PACKED;
    case HDR_PLAIN:
      DosSetFilePtr(Run.packed, 0, FILE_BEGIN, &actual);
      return ENTRY_PLAIN;
    case HDR_BAD_VERSION:
      ShowMessage(MSG_BAD_VERSION, STATUS_FILE_FAILED, NULL);
      return 0;
    case HDR_READ_FAILED:
      ShowMessage(error, STATUS_FILE_FAILED, NULL);
      return 0;
    default:
      ShowMessage(MSG_DATA_ERROR, STATUS_FATAL, Run.source_path);
      return 0;
  }
}

// The plain file's directory entry, for its name, date, time and attributes.
static int FindPlainEntry(PCSZ path) {
  HDIR hdir = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc = DosFindFirst(path, &hdir, FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED, &FoundFile,
                           sizeof FoundFile, &count, FIL_STANDARD);
  if (rc == NO_ERROR) DosFindClose(hdir);
  if (rc != NO_ERROR || count == 0) {
    ShowMessage(rc != NO_ERROR ? rc : ERROR_FILE_NOT_FOUND, STATUS_FILE_FAILED, NULL);
    return 0;
  }
  return 1;
}

void RestoreInstallFile(HFILE file, PCSZ source_path, PCSZ target_dir) {
  Run.packed = file;
  Run.packed_open = 1;
  Run.multi_entry = 0;
  Run.first_header = 1;
  Run.keep_paths = 0;
  Run.single_file = 0;
  Run.target_given = 1;
  snprintf(Run.source_path, sizeof Run.source_path, "%s", source_path);
  snprintf(Run.target, sizeof Run.target, "%s", target_dir);

  pack_header h;
  memset(&h, 0, sizeof h);
  int kind = ReadInstallHeader(&h);
  if (kind == ENTRY_PLAIN && !FindPlainEntry(source_path)) kind = 0;
  int requested = 0;
  if (kind == 0 || FormTarget(&h, kind, FoundFile.achName, &requested) != STATUS_OK) {
    ClosePacked();
    return;
  }
  UpperCase(Run.entry_target);
  WriteName(Run.entry_target, 1);

  HFILE target = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(Run.entry_target, &target, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL |
                          OPEN_FLAGS_NO_CACHE,
                      NULL);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_FILE_FAILED, NULL);
    ClosePacked();
    return;
  }
  if (kind == ENTRY_PACKED) {
    ULONG next = h.next_file_offset;
    int resume = 0;
    DecompressEntry(Run.packed, target, 0, 1, &h, &next, &resume, &Run.unpacked);
    ClosePacked();
  } else {
    CopyPlainFile(Run.packed, target);
    Run.packed_open = 0;
  }
}

void ShowInstallCounts() {
  CHAR count[16];
  snprintf(count, sizeof count, "%8lu", (unsigned long)Run.copied);
  ShowMessage(MSG_FILES_COPIED, Run.status, count);
  snprintf(count, sizeof count, "%8lu", (unsigned long)Run.unpacked);
  ShowMessage(MSG_FILES_UNPACKED, Run.status, count);
}
