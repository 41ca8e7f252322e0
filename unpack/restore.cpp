// The restored file's operations. EA lists arrive in the packed form
// (entries back to back) and are rewritten into the platform's form with
// next-entry offsets before they are set, all at once.
#include "restore.h"

#include <string.h>

#include "lzw_decode.h"
#include "messages.h"
#include "unpack_run.h"

ULONG WriteBlock(HFILE out, const BYTE* data, ULONG count) {
  if (count == 0) return 0;
  ULONG written = 0;
  APIRET rc = DosWrite(out, data, count, &written);
  if (rc != NO_ERROR) return rc;
  return written < count ? ERROR_DISK_FULL : 0;
}

static ULONG Get16(const BYTE* b) { return (ULONG)b[0] | ((ULONG)b[1] << 8); }
static ULONG Get32(const BYTE* b) { return Get16(b) | (Get16(b + 2) << 16); }

static BYTE Fea2Buffer[FEA2_BUFFER_SIZE];

LONG ConvertEaList(const BYTE* list, ULONG count, FEA2LIST* out) {
  if (count < 4) return -1;
  ULONG total = Get32(list);
  if (total < 4 || total > count) return -1;
  ULONG at = 4, put = 4;
  LONG n = 0;
  FEA2* prev = NULL;
  while (at < total) {
    if (total - at < 4) return -1;
    BYTE flags = list[at];
    ULONG name_len = list[at + 1];
    ULONG value_len = Get16(list + at + 2);
    if (name_len == 0 || total - at - 4 < name_len + 1 + value_len) return -1;
    const BYTE* name = list + at + 4;
    if (memchr(name, 0, name_len) != NULL || name[name_len] != 0) return -1;
    FEA2* e = (FEA2*)((BYTE*)out + put);
    e->oNextEntryOffset = 0;
    e->fEA = flags;
    e->cbName = (BYTE)name_len;
    e->cbValue = (USHORT)value_len;
    memcpy(e->szName, name, name_len + 1 + value_len);
    ULONG size = (ULONG)offsetof(FEA2, szName) + name_len + 1 + value_len;
    size = (size + 3) & ~3u;
    if (prev != NULL) prev->oNextEntryOffset = (ULONG)((BYTE*)e - (BYTE*)prev);
    prev = e;
    put += size;
    at += 4 + name_len + 1 + value_len;
    n++;
  }
  out->cbList = put;
  return n;
}

ULONG ApplyEaList(RestoreFile* f, const BYTE* list, ULONG count, const pack_header* h) {
  if (Run.ea_support == EA_SUPPORT_NONE || count == 0) return 0;
  FEA2LIST* fea2 = (FEA2LIST*)Fea2Buffer;
  LONG n = ConvertEaList(list, count, fea2);
  if (n < 0) return LZW_DATA_ERROR;
  if (n == 0) return 0;
  EAOP2 op;
  op.fpGEA2List = NULL;
  op.fpFEA2List = fea2;
  op.oError = 0;
  APIRET rc = DosSetFileInfo(f->handle, FIL_QUERYEASIZE, &op, sizeof op);
  int needed = (h->flags & PACK_NEED_EAS) || Run.strict_eas;
  if (rc == ERROR_EAS_DIDNT_FIT) {
    // The target holds EAs, but not this one (a value, or the list, too
    // large for it): the rule for a target without them, for this file
    // alone, naming the attribute. Nothing of the list is kept.
    CHAR name[256] = "";
    if (op.oError >= 4 && op.oError + sizeof(FEA2) <= sizeof Fea2Buffer) {
      const FEA2* bad = (const FEA2*)(Fea2Buffer + op.oError);
      memcpy(name, bad->szName, bad->cbName);
      name[bad->cbName] = 0;
    }
    ShowMessage(needed ? MSG_EA_TOO_LARGE_NEEDED : MSG_EA_TOO_LARGE, needed ? STATUS_FILE_FAILED : STATUS_OK, name);
    if (needed) f->refused = 1;
    return 0;
  }
  if (rc == ERROR_EAS_NOT_SUPPORTED) {
    if (needed) {
      ShowMessage(MSG_EAS_NOT_SUPPORTED, STATUS_FILE_FAILED, NULL);
      f->refused = 1;
    } else {
      ShowMessage(MSG_EAS_DISCARDED, STATUS_OK, NULL);
    }
    return 0;
  }
  return rc;
}

ULONG FinalizeFile(RestoreFile* f, USHORT date, USHORT time, USHORT attribute, ULONG* restored) {
  if (!f->open) return 0;
  f->open = 0;
  if (f->refused) {
    DosClose(f->handle);
    DosDelete(Run.entry_target);
    return 0;
  }
  APIRET rc = DateAndClose(f->handle, date, time);
  if (rc != NO_ERROR) return rc;
  SetTargetAttribute(attribute);
  (*restored)++;
  return 0;
}

void DateFile(HFILE file, USHORT date, USHORT time) {
  FILESTATUS3 fs;
  memset(&fs, 0, sizeof fs);
  memcpy(&fs.fdateLastWrite, &date, sizeof date);
  memcpy(&fs.ftimeLastWrite, &time, sizeof time);
  DosSetFileInfo(file, FIL_STANDARD, &fs, sizeof fs);
}

APIRET DateAndClose(HFILE file, USHORT date, USHORT time) {
  DateFile(file, date, time);
  return DosClose(file);
}

void SetTargetAttribute(USHORT attribute) {
  // Attributes the target cannot keep are not worth failing a whole file.
  // The target was created (or replaced) with the normal attribute, so
  // that one needs no second call.
  if (attribute == 0) return;
  FILESTATUS3 fs;
  memset(&fs, 0, sizeof fs);
  fs.attrFile = attribute;
  DosSetPathInfo(Run.entry_target, FIL_STANDARD, &fs, sizeof fs, 0);
}

ULONG ReadInputSpan(HFILE packed, BYTE* buffer, const BYTE** next, const BYTE** end) {
  ULONG got = 0;
  APIRET rc = DosRead(packed, buffer, INPUT_BUFFER_SIZE, &got);
  if (rc != NO_ERROR) return rc;
  if (got == 0) return LZW_DATA_ERROR;
  *next = buffer;
  *end = buffer + got;
  return 0;
}

void RestartWindow(LzwWindow* w, ULONG limit) {
  w->pos = 0;
  w->limit = limit;
  w->gen++;
  w->intact_gen = w->gen;
}
