/*
 * Copies a plain file's bytes block by block, then its EAs where the target holds them, and
 * finally its date, time and attributes. CopyPlainFile closes both handles on every path; a read
 * or write error goes through Fail, which also deletes the partial target. Name, date and
 * attributes come from the globals Run and FoundFile, which must still describe this file.
 */
#include "copy.h"

#include <string.h>

#include "entry.h"
#include "messages.h"
#include "unpack_run.h"

static BYTE CopyBuffer[4096];
static BYTE EaBuffer[65536 + 1024];

// Copies the source's EAs one at a time; failures here are not reported.
static void CopyEas(HFILE src, HFILE dst) {
  for (ULONG index = 1;; index++) {
    ULONG count = 1;
    if (DosEnumAttribute(ENUMEA_REFTYPE_FHANDLE, &src, index, EaBuffer, sizeof EaBuffer, &count,
                         ENUMEA_LEVEL_NO_VALUE) != NO_ERROR || count == 0)
      return;
    DENA2* found = (DENA2*)EaBuffer;
    BYTE gea[4 + 4 + 1 + 256];
    GEA2LIST* names = (GEA2LIST*)gea;
    names->list[0].oNextEntryOffset = 0;
    names->list[0].cbName = found->cbName;
    memcpy(names->list[0].szName, found->szName, found->cbName + 1u);
    // A five-character name gives 4 + 5 + 5 + 1 = 15 bytes.
    names->cbList = (ULONG)(offsetof(GEA2LIST, list) + offsetof(GEA2, szName) + found->cbName + 1);
    // The value overwrites the enumerated entry in the same buffer, so the name had to be copied
    // out first.
    FEA2LIST* values = (FEA2LIST*)EaBuffer;
    values->cbList = sizeof EaBuffer;
    EAOP2 op = {names, values, 0};
    if (DosQueryFileInfo(src, FIL_QUERYEASFROMLIST, &op, sizeof op) != NO_ERROR) continue;
    EAOP2 set = {NULL, values, 0};
    DosSetFileInfo(dst, FIL_QUERYEASIZE, &set, sizeof set);
  }
}

static LONG Fail(HFILE src, HFILE dst, ULONG msg, LONG status) {
  DosClose(src);
  // Closed before the delete, which an open target would refuse.
  DosClose(dst);
  DosDelete(Run.entry_target);
  ShowMessage(msg, status, NULL);
  return Run.status;
}

LONG CopyPlainFile(HFILE src, HFILE dst) {
  for (;;) {
    ULONG got = 0, written = 0;
    APIRET rc = DosRead(src, CopyBuffer, sizeof CopyBuffer, &got);
    if (rc != NO_ERROR) return Fail(src, dst, rc, STATUS_FILE_FAILED);
    if (got == 0) break;
    rc = DosWrite(dst, CopyBuffer, got, &written);
    // The host reports a full disk as an error once a short write has
    // taken the last space: that is the full disk all the same.
    if (rc == ERROR_DISK_FULL || (rc == NO_ERROR && written < got))
      return Fail(src, dst, MSG_DISK_FULL, STATUS_FATAL);
    if (rc != NO_ERROR) return Fail(src, dst, rc, STATUS_FILE_FAILED);
  }
  if (Run.ea_support == EA_SUPPORT_YES) CopyEas(src, dst);
  DosClose(src);
  Run.copied++;
  FILESTATUS3 fs;
  memset(&fs, 0, sizeof fs);
  fs.fdateLastWrite = FoundFile.fdateLastWrite;
  fs.ftimeLastWrite = FoundFile.ftimeLastWrite;
  fs.attrFile = FoundFile.attrFile;
  // Set after the last write, which would otherwise stamp the file with the current time.
  DosSetFileInfo(dst, FIL_STANDARD, &fs, sizeof fs);
  DosClose(dst);
  return Run.status;
}
