// The wait pointer shown around slow directory work.
#include "busy.h"

HPOINTER ShowWaitPointer(void)
{
  HPOINTER previous = WinQueryPointer(HWND_DESKTOP);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  return previous;
}

void RestorePointer(HPOINTER pointer)
{
  WinSetPointer(HWND_DESKTOP, pointer);
}
