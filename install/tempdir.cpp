// The temporary directory T and the files written into it. T has a fixed
// name, so it is checked before use: it must be a directory of its own (not
// a file, not a link to somewhere else), the user's, kept to the user for
// the run (no one else may read or change what is unpacked), and one in
// which the user can write; and a
// run holds a lock file in it from the check to the clean-up, so that a
// second bootstrap neither uses nor removes the files of the first. Files
// left by an earlier run are removed before anything is unpacked.
#include "sequence.h"
#include <os2/hostowner.h>
#include <string.h>

#define MAX_DEPTH 16

static int CompareNoCase(PCSZ a, PCSZ b)
{
  for (;; a++, b++) {
    CHAR ca = (*a >= 'a' && *a <= 'z') ? (CHAR)(*a - 32) : *a;
    CHAR cb = (*b >= 'a' && *b <= 'z') ? (CHAR)(*b - 32) : *b;
    if (ca != cb) return ca < cb ? -1 : 1;
    if (!ca) return 0;
  }
}

static BOOL JoinPath(PSZ out, ULONG cbOut, PCSZ dir, PCSZ name)
{
  size_t dirLength = strlen(dir);
  BOOL slash = dirLength > 0 && dir[dirLength - 1] != '\\';
  if (dirLength + (slash ? 1 : 0) + strlen(name) + 1 > cbOut) return FALSE;
  strcpy(out, dir);
  if (slash) strcat(out, "\\");
  strcat(out, name);
  return TRUE;
}

static void LockFileName(PSZ out, PCSZ prefix)
{
  strcpy(out, prefix);
  strcat(out, "RUN.LCK");
}

// TRUE when the path names itself, not a link to another place.
static BOOL IsOwnPath(PCSZ path)
{
  CHAR full[CCHMAXPATH];
  if (DosQueryPathInfo(path, FIL_QUERYFULLNAME, full, sizeof full) != NO_ERROR) return FALSE;
  return CompareNoCase(full, path) == 0;
}

ULONG SetPathAttributes(PCSZ path, ULONG attributes)
{
  CHAR full[CCHMAXPATH];
  APIRET rc = DosQueryPathInfo(path, FIL_QUERYFULLNAME, full, sizeof full);
  if (rc) return rc;
  FILESTATUS3 status;
  rc = DosQueryPathInfo(full, FIL_STANDARD, &status, sizeof status);
  if (rc) return rc;
  status.attrFile = attributes;
  return DosSetPathInfo(full, FIL_STANDARD, &status, sizeof status, DSPI_WRTTHRU);
}

// Deletes what dir holds, subdirectories too (never through a link), but
// not the file named keep. A delete that fails because the disk or the file
// is not ours to change ends the loop, as the files behind it would fail
// alike.
static void DeleteContents(PCSZ dir, PCSZ keep, int depth)
{
  CHAR pattern[PATH_SIZE];
  if (!JoinPath(pattern, sizeof pattern, dir, "*.*")) return;
  HDIR search = HDIR_CREATE;
  FILEFINDBUF3 found;
  ULONG count = 1;
  ULONG attributes = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED | FILE_DIRECTORY;
  if (DosFindFirst(pattern, &search, attributes, &found, sizeof found, &count, FIL_STANDARD) != NO_ERROR) return;
  do {
    if (strcmp(found.achName, ".") == 0 || strcmp(found.achName, "..") == 0) continue;
    if (keep && CompareNoCase(found.achName, keep) == 0) continue;
    CHAR path[PATH_SIZE];
    if (!JoinPath(path, sizeof path, dir, found.achName)) continue;
    if (found.attrFile & FILE_DIRECTORY) {
      if (depth < MAX_DEPTH && IsOwnPath(path)) {
        DeleteContents(path, NULL, depth + 1);
        DosDeleteDir(path);
      } else {
        DosDelete(path);
      }
      continue;
    }
    SetPathAttributes(path, 0);
    APIRET rc = DosDelete(path);
    if (rc == 26 || rc == ERROR_ACCESS_DENIED || rc == 108 || rc == ERROR_SHARING_VIOLATION || rc == 36) break;
  } while (count = 1, DosFindNext(search, &found, sizeof found, &count) == NO_ERROR);
  DosFindClose(search);
}

ULONG PrepareTempDir(PCSZ dir, PCSZ prefix, HFILE* lock)
{
  *lock = NULLHANDLE;
  APIRET rc = DosCreateDir(dir, NULL);
  if (rc != NO_ERROR && rc != ERROR_ACCESS_DENIED) return IERR_CREATE_DIR;
  FILESTATUS3 status;
  if (DosQueryPathInfo(dir, FIL_STANDARD, &status, sizeof status) != NO_ERROR ||
      !(status.attrFile & FILE_DIRECTORY) || !IsOwnPath(dir) || DosSetOwnerOnly(dir) != NO_ERROR)
    return IERR_CREATE_DIR;
  CHAR name[PREFIX_SIZE + 8], path[PATH_SIZE];
  LockFileName(name, prefix);
  if (!JoinPath(path, sizeof path, dir, name)) return IERR_NAME_TOO_LONG;
  ULONG action = 0;
  rc = DosOpen(path, lock, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
               OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_NOINHERIT | OPEN_FLAGS_FAIL_ON_ERROR,
               NULL);
  if (rc == ERROR_SHARING_VIOLATION || rc == 36 || rc == 33) {
    *lock = NULLHANDLE;
    return IERR_FILE_IN_USE;
  }
  if (rc != NO_ERROR) {
    *lock = NULLHANDLE;
    return IERR_CREATE_DIR;
  }
  DeleteContents(dir, name, 0);
  return 0;
}

void RemoveTempDir(PCSZ dir, PCSZ prefix, HFILE lock)
{
  CHAR name[PREFIX_SIZE + 8], path[PATH_SIZE];
  LockFileName(name, prefix);
  DeleteContents(dir, name, 0);
  if (lock) DosClose(lock);
  if (JoinPath(path, sizeof path, dir, name)) DosDelete(path);
  DosDeleteDir(dir);
}

ULONG MapWriteError(ULONG rc)
{
  switch (rc) {
    case NO_ERROR: return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return IERR_NOT_FOUND;
    case ERROR_SHARING_VIOLATION:
    case 36:
    case 108: return IERR_FILE_IN_USE;
    case ERROR_DISK_FULL: return IERR_DISK_FULL;
    default: return IERR_WRITE_FAILED;
  }
}

// Writes the resource whole or not at all: a short write (a full disk) or
// a failed close removes the file, so a cut program never runs.
ULONG WriteResourceFile(ULONG resourceId, PCSZ path)
{
  PVOID data = NULL;
  ULONG size = 0;
  APIRET rc = DosQueryResourceSize(NULLHANDLE, 300, resourceId, &size);
  if (rc == NO_ERROR) rc = DosGetResource(NULLHANDLE, 300, resourceId, &data);
  if (rc) return rc;
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  rc = DosOpen(path, &file, &action, size, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
               OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_FAIL_ON_ERROR |
                   OPEN_FLAGS_NOINHERIT,
               NULL);
  if (rc == NO_ERROR) {
    ULONG written = 0;
    rc = DosWrite(file, data, size, &written);
    if (rc == NO_ERROR && written != size) rc = ERROR_DISK_FULL;
    APIRET closed = DosClose(file);
    if (rc == NO_ERROR) rc = closed;
    if (rc != NO_ERROR) DosDelete(path);
  }
  DosFreeResource(data);
  return rc;
}
