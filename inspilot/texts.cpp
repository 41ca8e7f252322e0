/*
 * Turns string numbers into text for the dialog or standard error. FormatText and Report both go
 * through FormatList, which uses the loaded string as a printf format, so the arguments must match
 * its placeholders in type and order.
 */
#include "texts.h"
#include "resources/ids.h"
#include <stdarg.h>
#include <stdio.h>

#define ID_MESSAGE_BOX 256

LONG LoadText(ULONG id, PSZ buf, LONG cbBuf)
{
  if (cbBuf <= 0) return 0;
  buf[0] = 0;
  LONG loaded = WinLoadString(NULLHANDLE, NULLHANDLE, id, cbBuf, buf);
  if (loaded <= 0) buf[0] = 0;
  return loaded > 0 ? loaded : 0;
}

static void FormatList(PSZ buf, LONG cbBuf, ULONG id, va_list args)
{
  CHAR format[CCH_TEXT];
  buf[0] = 0;
  if (LoadText(id, format, sizeof format) == 0) return;
  // Output longer than the buffer is cut, still with its terminating zero.
  vsnprintf(buf, (size_t)cbBuf, format, args);
}

void FormatText(PSZ buf, LONG cbBuf, ULONG id, ...)
{
  va_list args;
  va_start(args, id);
  FormatList(buf, cbBuf, id, args);
  va_end(args);
}

void Report(HWND owner, ULONG id, ...)
{
  CHAR text[CCH_TEXT];
  va_list args;
  va_start(args, id);
  FormatList(text, sizeof text, id, args);
  va_end(args);
  if (owner) {
    CHAR title[CCH_TEXT];
    LoadText(IDS_TITLE, title, sizeof title);
    WinMessageBox(HWND_DESKTOP, owner, text, title, ID_MESSAGE_BOX, MB_OK | MB_WARNING | MB_MOVEABLE);
  } else {
    fprintf(stderr, "inspilot: %s\n", text);
  }
}
