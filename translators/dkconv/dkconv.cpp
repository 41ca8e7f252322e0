// The Deckster translator library: converts presentations between the
// Windows edition (.dkw) and the OS/2 edition (.dko). Its one export is
// DKS_Translate.
#include "contract.h"
#include "convert.h"

// A translation code this library does not convert; the run shows it as
// "Invalid file".
#define DKS_BAD_CODE 99

// A slide: layout (one byte) and duration (two) on Windows, duration first
// on OS/2; then the text.
static const PRODUCTFORMAT DecksterFormat = {
    {'D', 'K', 'S', 'T'}, FORMAT_DECKSTER_WIN, FORMAT_DECKSTER_OS2, 0, 0, 3, 65535, 3, {1, 2, 0, 0}, {2, 0, 1, 0}};

extern "C" __attribute__((visibility("default"))) TRANSLATOR_ENTRY DKS_Translate;

ULONG APIENTRY DKS_Translate(HWND progress, PCSZ source, PCSZ target, ULONG code, PCHAR reserved) {
  (void)reserved;
  USHORT translation = (USHORT)code;
  BOOL toOs2;
  if (translation == TRANSLATION_CODE(FORMAT_DECKSTER_WIN, FORMAT_DECKSTER_OS2))
    toOs2 = TRUE;
  else if (translation == TRANSLATION_CODE(FORMAT_DECKSTER_OS2, FORMAT_DECKSTER_WIN))
    toOs2 = FALSE;
  else
    return DKS_BAD_CODE;
  CONVERTRESULT r = ConvertFile(progress, source, target, &DecksterFormat, toOs2);
  switch (r.Status) {
    case CV_DONE: return TRC_DONE;
    case CV_CANCELLED: return TRC_CANCELLED;
    case CV_NO_MEMORY: return DKS_NO_MEMORY;
    case CV_SOURCE_OPEN: return NotFoundError(r.Rc) ? DKS_SOURCE_MISSING : DKS_SOURCE_UNREADABLE;
    case CV_SOURCE_READ: return DKS_SOURCE_UNREADABLE;
    case CV_BAD_SOURCE: return toOs2 ? DKS_BAD_DKW : DKS_BAD_DKO;
    case CV_PASSWORD: return DKS_PASSWORD;
    case CV_RECORD_SIZE: return DKS_RECORD_SIZE;
    case CV_TARGET_OPEN:
      return r.Rc == ERROR_ACCESS_DENIED || SharingError(r.Rc) ? DKS_TARGET_ACCESS : DKS_TARGET_CREATE;
    case CV_TARGET_WRITE: return DKS_TARGET_WRITE;
  }
  return DKS_BAD_CODE;
}
