// Event and mutex semaphores (private and named within the process).
#pragma once
#include <os2.h>

namespace os2 {

APIRET event_create(PCSZ name, PHEV phev, ULONG attr, BOOL32 state);
APIRET event_open(PCSZ name, PHEV phev);
APIRET event_close(HEV h);
APIRET event_post(HEV h);
APIRET event_reset(HEV h, PULONG count);
APIRET event_wait(HEV h, ULONG timeout);
APIRET event_query(HEV h, PULONG count);
APIRET mutex_create(PCSZ name, PHMTX phmtx, ULONG attr, BOOL32 state);
APIRET mutex_close(HMTX h);
APIRET mutex_request(HMTX h, ULONG timeout);
APIRET mutex_release(HMTX h);

}  // namespace os2
