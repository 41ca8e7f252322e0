// The file records of one group: where each file's image is looked for, the
// diskette prompts while it is missing, and the hand-over to the restore.
#include <os2.h>
#include <stdio.h>
#include <string.h>

#include "run.h"
#include "restore.h"
#include "messages.h"
#include "paths.h"

static USHORT Word(const BYTE* p) { return (USHORT)(p[0] | (p[1] << 8)); }

// The source path of a file on its diskette, upper-cased; 0 when too long.
static int FormSourcePath(PCHAR path, ULONG diskette, PCSZ name) {
  int n;
  if (!Install.have_source) {
    n = snprintf(path, UNPACK_PATH, "A:\\%s", name);
  } else if (Install.disk_form) {
    n = snprintf(path, UNPACK_PATH, "%sDISK_%lu\\%s", Install.source_dir, (unsigned long)diskette, name);
  } else {
    n = snprintf(path, UNPACK_PATH, "%s%s", Install.source_dir, name);
  }
  if (n < 0 || n >= UNPACK_PATH) return 0;
  UpperCase(path);
  return 1;
}

static int DisketteMissing(APIRET rc) {
  return rc == ERROR_OPEN_FAILED || rc == ERROR_NOT_READY || rc == ERROR_PATH_NOT_FOUND;
}

// How the wait for a diskette ended, when the open did not succeed.
enum OpenOutcome { OPEN_TRIED, OPEN_INTERRUPTED, OPEN_NO_KEYS };

// Opens the file's image, asking for its diskette while it is missing.
// Returns the open's result (0 with *file set); *outcome tells whether
// Ctrl+C or the lack of keys ended the asking.
static APIRET OpenImage(PCHAR path, ULONG diskette, PCSZ name, HFILE* file, OpenOutcome* outcome) {
  *outcome = OPEN_TRIED;
  APIRET rc;
  DosError(FERR_DISABLEHARDERR);
  for (;;) {
    ULONG action = 0;
    rc = DosOpen(path, file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                 OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_SEQUENTIAL, NULL);
    if (!DisketteMissing(rc)) break;
    if (Install.disk_form) {
      // Once an image is not in its DISK_<n> directory, all of them are
      // taken from the source directory itself.
      Install.disk_form = 0;
      if (!FormSourcePath(path, diskette, name)) break;
      continue;
    }
    if (Install.silent) {
      Install.go_on = 0;
      break;
    }
    ULONG answer = MSG_NO_KEYS;
    if (!Install.no_keys) {
      DosBeep(1200, 130);
      answer = AskForDiskette(path, diskette);
    }
    if (answer == STATUS_INTERRUPTED) {
      *outcome = OPEN_INTERRUPTED;
      break;
    }
    if (answer == MSG_NO_KEYS) {
      *outcome = OPEN_NO_KEYS;
      Install.no_keys = 1;
      Install.go_on = 0;
      break;
    }
    Install.notice_pending = 1;
  }
  DosError(FERR_ENABLEHARDERR);
  return rc;
}

static void ProcessFile(ULONG diskette, PCSZ name, PCSZ target_dir) {
  CHAR path[UNPACK_PATH];
  if (!FormSourcePath(path, diskette, name)) {
    ShowMessage(MSG_PATH_TOO_LONG, STATUS_FILE_FAILED, NULL);
    return;
  }
  HFILE file = 0;
  OpenOutcome outcome;
  APIRET rc = OpenImage(path, diskette, name, &file, &outcome);
  if (outcome == OPEN_INTERRUPTED || Run.status == STATUS_INTERRUPTED) {
    if (rc == NO_ERROR) DosClose(file);
    return;
  }
  if (rc != NO_ERROR) {
    WriteName(path, 1);
    ShowMessage(outcome == OPEN_NO_KEYS ? (ULONG)MSG_NO_KEYS : rc, STATUS_FILE_FAILED, NULL);
    return;
  }
  if (Install.notice_pending) {
    ShowTransferNotice();
    Install.notice_pending = 0;
  }
  RestoreInstallFile(file, path, target_dir);
}

void ProcessGroupFiles(ULONG entry) {
  const BYTE* e = Install.table + entry;
  ULONG records = Word(e + 2);
  ULONG count = e[4];
  if (records + count * FILE_RECORD_SIZE > Install.table_size) {
    ShowMessage(MSG_TABLE_DAMAGED, STATUS_FATAL, Install.table_name);
    return;
  }
  CHAR dir[GROUP_DIR_FIELD + 1];
  memcpy(dir, e + GROUP_DIR_OFFSET, GROUP_DIR_FIELD);
  dir[GROUP_DIR_FIELD] = 0;
  CHAR target_dir[UNPACK_PATH];
  size_t dir_len = strlen(dir);
  snprintf(target_dir, sizeof target_dir, "%s%s%s", Install.drive, dir,
           dir_len > 0 && dir[dir_len - 1] == '\\' ? "" : "\\");

  int found = 0;
  Install.go_on = 1;
  for (ULONG i = 0; i < count && Install.go_on; i++) {
    if (Run.status == STATUS_INTERRUPTED || Run.status == STATUS_FATAL) break;
    const BYTE* rec = Install.table + records + i * FILE_RECORD_SIZE;
    CHAR name[FILE_NAME_FIELD + 1];
    memcpy(name, rec + 1, FILE_NAME_FIELD);
    name[FILE_NAME_FIELD] = 0;
    if (Run.status > Install.highest) Install.highest = Run.status;
    if (Run.status != STATUS_INTERRUPTED) Run.status = STATUS_OK;
    if (Install.single && CompareNoCase(name, Install.single_name) != 0) continue;
    ProcessFile(rec[0], name, target_dir);
    if (Install.single) {
      found = 1;
      break;
    }
  }
  if (Run.status > Install.highest) Install.highest = Run.status;
  if (Install.single && !found && Run.status != STATUS_INTERRUPTED) {
    ShowMessage(MSG_FILE_NOT_FOUND, STATUS_NOT_FOUND, NULL);
    if (Run.status > Install.highest) Install.highest = Run.status;
  }
}
