// Memory objects: private allocations and named shared memory.
#pragma once
#include <os2.h>

namespace os2 {

APIRET mem_alloc(PPVOID ppb, ULONG cb, ULONG flags);
APIRET mem_free(PVOID pb);
APIRET mem_set(PVOID pb, ULONG cb, ULONG flags);
APIRET shared_alloc(PPVOID ppb, PCSZ name, ULONG cb, ULONG flags);
APIRET shared_get(PPVOID ppb, PCSZ name, ULONG flags);

}  // namespace os2
