// Signal handlers of the 16-bit programming interface (DosSetSigHandler).
#pragma once
#include <os2.h>

namespace os2 {

APIRET16 set_sig_handler(PFNSIGHANDLER fn, PFNSIGHANDLER* prev, PUSHORT prev_action, USHORT action, USHORT sig);

}  // namespace os2
