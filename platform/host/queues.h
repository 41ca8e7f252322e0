// Queues (within the process) and sessions: child programs whose end is
// reported to a termination queue.
#pragma once
#include <os2.h>

namespace os2 {

APIRET queue_create(PHQUEUE phq, ULONG priority, PCSZ name);
APIRET queue_open(PPID ppid, PHQUEUE phq, PCSZ name);
APIRET queue_close(HQUEUE hq);
APIRET queue_write(HQUEUE hq, ULONG request, ULONG cb, PVOID data, ULONG priority);
APIRET queue_read(HQUEUE hq, PREQUESTDATA req, PULONG pcb, PPVOID ppbuf, ULONG element, BOOL32 wait,
                  PBYTE ppriority);
APIRET session_start(PSTARTDATA sd, PULONG id, PPID ppid);

}  // namespace os2
