// WinLoadMenu: menu templates are not among the resources the resource
// compiler builds, so there is nothing to load; the call fails loudly.
#include <os2.h>

#include "host/trace.h"
#include "pm/shell/last_error.h"

extern "C" {

HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
  OS2_TRACE("WinLoadMenu(%x, %u, %u)", (unsigned)hwndFrame, (unsigned)hmod, (unsigned)idMenu);
  os2::not_supported("WinLoadMenu");
  os2::pm_set_error(PMERR_RESOURCE_NOT_FOUND);
  return 0;
}

}  // extern "C"
