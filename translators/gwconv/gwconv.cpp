// The Gridwork translator library: converts spreadsheets between the Windows
// edition (.gdw) and the OS/2 edition (.gdo). Its one export is Translate.
#include "contract.h"
#include "convert.h"

// A translation code this library does not convert; the run shows it as
// "Invalid file".
#define TRC_BAD_CODE 99

// A cell: row and column (the OS/2 edition has them the other way round),
// then the text.
static const PRODUCTFORMAT GridworkFormat = {
    {'G', 'R', 'D', 'W'}, FORMAT_GRIDWORK_WIN, FORMAT_GRIDWORK_OS2, EDITION_GRIDWORK_DOS, EDITION_GRIDWORK_DOS_FORMULA,
    4, 4096, 4, {2, 3, 0, 1}, {2, 3, 0, 1}};

extern "C" __attribute__((visibility("default"))) TRANSLATOR_ENTRY Translate;

static ULONG SourceOpenCode(APIRET rc) {
  if (NotFoundError(rc)) return TRC_SOURCE_MISSING;
  if (SharingError(rc)) return TRC_SOURCE_SHARING;
  return TRC_SOURCE_UNREADABLE;
}

static ULONG TargetOpenCode(APIRET rc) {
  if (rc == ERROR_PATH_NOT_FOUND || rc == ERROR_INVALID_DRIVE) return TRC_TARGET_PATH;
  if (rc == ERROR_ACCESS_DENIED) return TRC_TARGET_ACCESS;
  if (SharingError(rc)) return TRC_TARGET_SHARING;
  return TRC_TARGET_CREATE;
}

ULONG APIENTRY Translate(HWND progress, PCSZ source, PCSZ target, ULONG code, PCHAR reserved) {
  (void)reserved;
  USHORT translation = (USHORT)code;
  BOOL toOs2;
  if (translation == TRANSLATION_CODE(FORMAT_GRIDWORK_WIN, FORMAT_GRIDWORK_OS2))
    toOs2 = TRUE;
  else if (translation == TRANSLATION_CODE(FORMAT_GRIDWORK_OS2, FORMAT_GRIDWORK_WIN))
    toOs2 = FALSE;
  else
    return TRC_BAD_CODE;
  CONVERTRESULT r = ConvertFile(progress, source, target, &GridworkFormat, toOs2);
  switch (r.Status) {
    case CV_DONE: return TRC_DONE;
    case CV_CANCELLED: return TRC_CANCELLED;
    case CV_NO_MEMORY: return TRC_NO_MEMORY;
    case CV_SOURCE_OPEN: return SourceOpenCode(r.Rc);
    case CV_SOURCE_READ: return TRC_SOURCE_READ;
    case CV_BAD_SOURCE: return toOs2 ? TRC_BAD_GDW : TRC_BAD_GDO;
    case CV_DOS_EDITION: return TRC_BAD_GDD;
    case CV_DOS_FORMULA: return TRC_BAD_GFD;
    case CV_PASSWORD: return TRC_PASSWORD;
    case CV_RECORD_SIZE: return TRC_RECORD_SIZE;
    case CV_TARGET_OPEN: return TargetOpenCode(r.Rc);
    case CV_TARGET_WRITE: return TRC_TARGET_WRITE;
  }
  return TRC_BAD_CODE;
}
