// The calling thread's WinGetLastError value, set by the shell, dialog,
// control and help calls.
#pragma once
#include <os2.h>

namespace os2 {

// Records PMERR_* code (severity error) for WinGetLastError.
void pm_set_error(ULONG code);

}  // namespace os2
