// Both sides sleep on event semaphores when they wait for each other: the
// upkeep when it has no codes, the decoder when the upkeep is behind.
#include "upkeep_thread.h"

#include <os2.h>

namespace {

struct UpkeepThread {
  LzwUpkeep upkeep;
  ULONG looked_at;    // codes emitted at the last look
  ULONG sleeps_then;  // the decoder's sleeps then
  HEV wake;  // codes for the upkeep, or stop
  HEV made;  // entries for the decoder
  int created;
  TID tid;
};

UpkeepThread U;

void Wait(HEV sem) {
  ULONG count;
  DosWaitEventSem(sem, SEM_INDEFINITE_WAIT);
  DosResetEventSem(sem, &count);
}

void Wake(void*) { DosPostEventSem(U.wake); }
void WaitForCodes(void*) { Wait(U.wake); }
void WakeDecoder(void*) { DosPostEventSem(U.made); }
void WaitForEntries(void*) { Wait(U.made); }
void UpkeepMain(ULONG) { LzwUpkeepLoop(&U.upkeep, WaitForCodes); }

}  // namespace

int StartUpkeepThread(LzwDecoder* d) {
  if (!U.created) {
    if (DosCreateEventSem(NULL, &U.wake, 0, FALSE) != NO_ERROR) return 0;
    if (DosCreateEventSem(NULL, &U.made, 0, FALSE) != NO_ERROR) {
      DosCloseEventSem(U.wake);
      return 0;
    }
    U.created = 1;
  }
  ULONG count;
  DosResetEventSem(U.wake, &count);
  DosResetEventSem(U.made, &count);
  LzwUpkeepInit(&U.upkeep, Wake, WakeDecoder, WaitForEntries, NULL);
  if (DosCreateThread(&U.tid, UpkeepMain, 0, CREATE_READY, 65536) != NO_ERROR) {
    U.tid = 0;
    return 0;
  }
  LzwDecoderUseUpkeep(d, &U.upkeep);
  U.looked_at = d->emitted;
  U.sleeps_then = 0;
  return 1;
}

void StopUpkeepThread(LzwDecoder* d) {
  LzwDecoderUseUpkeep(d, NULL);
  if (U.tid == 0) return;
  __atomic_store_n(&U.upkeep.stop, 1, __ATOMIC_RELEASE);
  DosPostEventSem(U.wake);
  DosWaitThread(&U.tid, DCWW_WAIT);
  U.tid = 0;
}

enum {
  LOOK_EVERY = 65536,      // codes between looks at least
  CODES_PER_SLEEP = 16384, // fewer codes per sleep than this: the thread costs more than it gives
};

void KeepUpkeepThreadIfItPays(LzwDecoder* d) {
  if (d->upkeep != &U.upkeep || U.tid == 0) return;
  ULONG codes = d->emitted - U.looked_at;
  if (codes < LOOK_EVERY) return;
  ULONG sleeps = U.upkeep.sleeps - U.sleeps_then;
  U.looked_at = d->emitted;
  U.sleeps_then = U.upkeep.sleeps;
  if ((unsigned long long)sleeps * CODES_PER_SLEEP > codes) StopUpkeepThread(d);
}
