// dlgdemo: shows the sample dialog with every kind of control until OK or
// Cancel.
#include <os2.h>

#include "dlgdemo.h"

int main() {
  HAB hab = WinInitialize(0);
  if (!hab) return 1;
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hmq) {
    WinTerminate(hab);
    return 1;
  }
  ULONG result = WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, DemoDlgProc, 0, DLG_DEMO, nullptr);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return result == DID_ERROR ? 1 : 0;
}
