// The translator's texts and message boxes. Both message functions keep no
// state and own their buffers, so the translation worker may call them from
// its own thread.
#include "messages.h"
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

CHAR ProgramTitle[CCH_TITLE];

#define ID_MESSAGE_BOX 256
#define MESSAGE_BOX_STYLE (MB_OK | MB_WARNING | MB_MOVEABLE)

LONG LoadText(ULONG id, PSZ buf, LONG cbBuf)
{
  if (cbBuf <= 0) return 0;
  buf[0] = 0;
  LONG loaded = WinLoadString(WinQueryAnchorBlock(HWND_DESKTOP), NULLHANDLE, id, cbBuf, buf);
  if (loaded <= 0) {
    buf[0] = 0;
    return 0;
  }
  return loaded;
}

// Loads id, formats it with args into text and shows it; a missing entry
// shows "Load string failed" and formats nothing.
static ULONG ShowFormatted(HWND owner, ULONG id, PCSZ caption, BOOL ownerCaption, va_list args)
{
  CHAR format[CCH_MESSAGE];
  if (LoadText(id, format, sizeof format) == 0)
    return WinMessageBox(HWND_DESKTOP, owner, "Load string failed", ProgramTitle, ID_MESSAGE_BOX,
                         MESSAGE_BOX_STYLE);
  CHAR text[CCH_MESSAGE];
  vsnprintf(text, sizeof text, format, args);
  CHAR ownText[CCH_MESSAGE];
  if (ownerCaption) {
    ownText[0] = 0;
    WinQueryWindowText(owner, sizeof ownText, ownText);
    caption = ownText;
  }
  return WinMessageBox(HWND_DESKTOP, owner, text, caption, ID_MESSAGE_BOX, MESSAGE_BOX_STYLE);
}

ULONG ShowMessage(HWND owner, ULONG id, ...)
{
  va_list args;
  va_start(args, id);
  ULONG result = ShowFormatted(owner, id, ProgramTitle, FALSE, args);
  va_end(args);
  return result;
}

ULONG ShowMessageOwnerCaption(HWND owner, ULONG id, ...)
{
  va_list args;
  va_start(args, id);
  ULONG result = ShowFormatted(owner, id, NULL, TRUE, args);
  va_end(args);
  return result;
}
