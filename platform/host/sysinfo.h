// System values, the clock and handle types.
#pragma once
#include <os2.h>

namespace os2 {

// Value of DosQuerySysInfo index i (1 to QSV_MAX).
ULONG sys_value(ULONG index);
void date_time(DATETIME* out);
APIRET handle_type(HFILE h, ULONG* type, ULONG* attr);

}  // namespace os2
