// The gauge control. Its painting is not built yet: until it is, a gauge
// window is left to the default window procedure (it stays blank). Nothing
// creates one before the progress dialog is built.
#include "gauge.h"

MRESULT EXPENTRY GaugeWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
