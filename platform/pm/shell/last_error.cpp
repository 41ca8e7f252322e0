// Forwards to the window manager core, which keeps the per-thread error.
#include "pm/shell/last_error.h"

namespace os2::wm {
// Defined by the window manager core; weak so that the shell's calls also
// work in a layer built without it.
void set_error(ULONG code) __attribute__((weak));
}  // namespace os2::wm

namespace os2 {

void pm_set_error(ULONG code) {
  if (&wm::set_error) wm::set_error(code);
}

}  // namespace os2
