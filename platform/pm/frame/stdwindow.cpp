// WinCreateStdWindow: a frame with the controls its flags ask for and a
// client window of the given class.
#include "host/trace.h"
#include "pm/core/wm.h"
#include "pm/frame/frame.h"
#include "pm/shell/last_error.h"

using namespace os2;

extern "C" {

// Builds the frame hidden and without a size, adds the icon and client, lays everything out and
// shows it last, so a half-built window is not put on screen. Returns the frame, or 0 on failure,
// and then *phwndClient is 0 as well. A null pflCreateFlags counts as no flags.
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                 PCSZ pszClientClass, PCSZ pszTitle, ULONG styleClient,
                                 HMODULE hmod, ULONG idResources, PHWND phwndClient) {
  OS2_TRACE("WinCreateStdWindow(%x, %x, %x, %s)", (unsigned)hwndParent, (unsigned)flStyle,
            pflCreateFlags ? (unsigned)*pflCreateFlags : 0u, pszTitle ? pszTitle : "-");
  if (phwndClient) *phwndClient = 0;
  ULONG flags = pflCreateFlags ? *pflCreateFlags : 0;
  if (flags & (FCF_MENU | FCF_ACCELTABLE)) {
    // Menu and accelerator resources are not compiled by the resource compiler.
    not_supported("WinCreateStdWindow(FCF_MENU/FCF_ACCELTABLE)");
    pm_set_error(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  FRAMECDATA fcd{sizeof(FRAMECDATA), flags, static_cast<USHORT>(hmod), static_cast<USHORT>(idResources)};
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszTitle ? pszTitle : "",
                               flStyle & ~WS_VISIBLE, 0, 0, 0, 0, 0, HWND_TOP, idResources, &fcd,
                               nullptr);
  if (!frame) return 0;
  // An icon that cannot be loaded is skipped and does not fail the creation.
  if (flags & FCF_ICON) {
    if (HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, idResources))
      WinSendMsg(frame, WM_SETICON, MPFROMLONG(icon), 0);
  }
  if (pszClientClass && *pszClientClass) {
    HWND client = WinCreateWindow(frame, pszClientClass, "", styleClient | WS_VISIBLE, 0, 0, 0, 0,
                                  frame, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr);
    // The frame goes too, so a 0 return leaves the caller nothing to destroy.
    if (!client) {
      WinDestroyWindow(frame);
      return 0;
    }
    if (phwndClient) *phwndClient = client;
  }
  // On a 1024 by 768 screen this gives a 768 by 576 frame at 128, 96. Without the flag the frame
  // is still zero-sized here and the caller has to size it.
  if (flags & FCF_SHELLPOSITION) {
    LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(frame, 0, cx / 8, cy / 8, cx * 3 / 4, cy * 3 / 4, SWP_MOVE | SWP_SIZE);
  }
  frame::format(frame);
  if (flStyle & WS_VISIBLE)
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return frame;
}

}  // extern "C"
