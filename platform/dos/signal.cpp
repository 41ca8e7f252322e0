// The 16-bit signal handler call.
#include <os2.h>

#include "host/signals.h"
#include "host/trace.h"

extern "C" {

// Passes all five arguments unchanged to set_sig_handler and returns its code as the API result;
// nothing is checked here, only traced beforehand.
APIRET16 DosSetSigHandler(PFNSIGHANDLER pfnSigHandler, PFNSIGHANDLER* ppfnPrev, PUSHORT pfAction, USHORT fAction,
                          USHORT usSigNum) {
  OS2_TRACE("DosSetSigHandler(%p, action %u, signal %u)", (void*)pfnSigHandler, (unsigned)fAction,
            (unsigned)usSigNum);
  return os2::set_sig_handler(pfnSigHandler, ppfnPrev, pfAction, fAction, usSigNum);
}

}  // extern "C"
