// Forwards to the window manager core, which keeps the per-thread error.
#include "pm/shell/last_error.h"

#include "pm/core/wm.h"

namespace os2 {

void pm_set_error(ULONG code) { wm::set_last_error(code); }

}  // namespace os2
