// The platform runs signal handlers on a thread of their own, so the flag
// is atomic and the window learns of it by a posted message.
#include "stop.h"
#include <atomic>

static std::atomic<int> StopFlag;
static std::atomic<HWND> StopWindow;

static VOID StopHandler(USHORT, USHORT)
{
  StopFlag = 1;
  HWND window = StopWindow;
  if (window) WinPostMsg(window, WM_COMMAND, MPFROMSHORT(DID_CANCEL), 0);
}

void CatchStopRequests(HWND window)
{
  StopWindow = window;
  DosSetSigHandler(StopHandler, NULL, NULL, SIGA_ACCEPT, SIG_CTRLC);
  DosSetSigHandler(StopHandler, NULL, NULL, SIGA_ACCEPT, SIG_KILLPROCESS);
}

BOOL StopRequested(void)
{
  return StopFlag != 0;
}
