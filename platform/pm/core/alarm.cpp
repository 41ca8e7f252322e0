// WinAlarm: the display records every alarm (tests read them) and sounds it
// where it can. SV_ALARM off silences alarms as on the platform.
#include "display/display.h"
#include "host/trace.h"
#include "pm/core/internal.h"

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType) {
  (void)hwndDesktop;
  OS2_TRACE("WinAlarm(%u)", rgfType);
  if (rgfType > WA_ERROR) {
    set_error(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  if (WinQuerySysValue(HWND_DESKTOP, SV_ALARM)) os2::play_alarm(rgfType);
  return TRUE;
}
