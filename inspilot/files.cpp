/*
 * These helpers query, read, hash, copy and write files through the Dos calls and hand back the
 * system's return code. Reads and writes go through two open helpers that fix the sharing and
 * create rules. The copying and hashing loops work in chunks and carry the CRC from one chunk to
 * the next.
 */
#include "files.h"
#include "crc.h"
#include <string.h>

#define COPY_CHUNK (64 * 1024)

// A failed query of any kind counts as PATH_MISSING, not just a path that does not exist.
int PathKind(PCSZ path)
{
  FILESTATUS3 info;
  if (DosQueryPathInfo(path, FIL_STANDARD, &info, sizeof info) != NO_ERROR) return PATH_MISSING;
  return (info.attrFile & FILE_DIRECTORY) ? PATH_FOLDER : PATH_FILE;
}

static APIRET OpenForReading(PCSZ path, PHFILE file)
{
  ULONG action = 0;
  return DosOpen(path, file, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                 OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY, NULL);
}

static APIRET OpenForWriting(PCSZ path, PHFILE file)
{
  ULONG action = 0;
  return DosOpen(path, file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                 OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYREADWRITE | OPEN_ACCESS_WRITEONLY,
                 NULL);
}

APIRET ReadWholeFile(PCSZ path, PVOID buf, ULONG cbBuf, PULONG length)
{
  HFILE file;
  APIRET rc = OpenForReading(path, &file);
  if (rc) return rc;
  ULONG total = 0;
  for (;;) {
    ULONG got = 0;
    CHAR probe;
    // Once buf is full, one more byte is read into probe to tell an exact fit from an overflow.
    // With cbBuf 10, a 10-byte file gives got 0 and succeeds; an 11-byte file gives got 1 and
    // overflows.
    PVOID at = total < cbBuf ? (PCHAR)buf + total : &probe;
    rc = DosRead(file, at, total < cbBuf ? cbBuf - total : 1, &got);
    if (rc || got == 0) break;
    if (total >= cbBuf) {
      rc = ERROR_BUFFER_OVERFLOW;
      break;
    }
    total += got;
  }
  DosClose(file);
  *length = total;
  return rc;
}

APIRET FileSizeAndCrc(PCSZ path, PULONG size, PULONG crc)
{
  static CHAR chunk[COPY_CHUNK];
  HFILE file;
  APIRET rc = OpenForReading(path, &file);
  if (rc) return rc;
  *size = 0;
  *crc = 0;
  for (;;) {
    ULONG got = 0;
    rc = DosRead(file, chunk, sizeof chunk, &got);
    if (rc || got == 0) break;
    *crc = Crc32(*crc, chunk, got);
    *size += got;
  }
  DosClose(file);
  return rc;
}

static APIRET WriteAll(HFILE file, const void* data, ULONG length)
{
  ULONG written = 0;
  APIRET rc = DosWrite(file, data, length, &written);
  // DosWrite can report success and still write fewer bytes than asked, so the count is compared
  // as well.
  if (rc == NO_ERROR && written != length) rc = ERROR_DISK_FULL;
  return rc;
}

APIRET CopyFileWithCrc(PCSZ source, PCSZ target, PULONG size, PULONG crc)
{
  static CHAR chunk[COPY_CHUNK];
  HFILE in;
  APIRET rc = OpenForReading(source, &in);
  if (rc) return rc;
  HFILE out;
  rc = OpenForWriting(target, &out);
  if (rc) {
    DosClose(in);
    return rc;
  }
  *size = 0;
  *crc = 0;
  for (;;) {
    ULONG got = 0;
    rc = DosRead(in, chunk, sizeof chunk, &got);
    if (rc || got == 0) break;
    rc = WriteAll(out, chunk, got);
    if (rc) break;
    *crc = Crc32(*crc, chunk, got);
    *size += got;
  }
  // Closing can fail too, and that makes the copy fail, but an earlier error keeps its code. The
  // target is closed before DosDelete because it was opened with all sharing denied.
  APIRET closeRc = DosClose(out);
  if (rc == NO_ERROR) rc = closeRc;
  DosClose(in);
  if (rc) DosDelete(target);
  return rc;
}

APIRET WriteTextFile(PCSZ path, PCSZ text, PULONG size, PULONG crc)
{
  HFILE out;
  APIRET rc = OpenForWriting(path, &out);
  if (rc) return rc;
  ULONG length = (ULONG)strlen(text);
  rc = WriteAll(out, text, length);
  APIRET closeRc = DosClose(out);
  if (rc == NO_ERROR) rc = closeRc;
  if (rc) {
    DosDelete(path);
    return rc;
  }
  *size = length;
  *crc = Crc32(0, text, length);
  return NO_ERROR;
}
