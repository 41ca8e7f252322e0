// A worker of decoding ahead: restores one planned entry into a file of its
// own beside the entry's target, with a handle of its own on the packed
// file. It touches nothing of the process-wide run: it shows no message,
// and whatever goes wrong it only reports, for the walk to take the entry
// in line. The file has no name where the drive allows that (it is kept
// open until the commit names it, so nothing of it can be left behind,
// whatever happens to its directory); otherwise it is created under a name
// that did not exist (the creation fails rather than replace one). It is
// removed again unless the entry came out whole, dated, its end exactly
// where the chain says the next header is.
#include <string.h>

#include <os2/hostmove.h>

#include "ahead_state.h"
#include "lzw_decode.h"
#include "paths.h"
#include "restore.h"
#include "stream_run.h"

namespace {

// A following header met where the entry's streams end: the run stops there.
enum { FOLLOWER_MET = 0xFFFFFFFDu, WORKER_QUIT = 0xFFFFFFFCu, NOT_FOR_A_WORKER = 0xFFFFFFFBu };

struct AheadWorker {
  BYTE input[INPUT_BUFFER_SIZE];
  BYTE window[WINDOW_SIZE + LZW_WINDOW_SLACK];
  LzwWindow w;
  StreamRun run;
  HFILE packed;
  int packed_open;
  HFILE out;
  AheadEntry* e;
  int ea_mode;
};

AheadWorker Workers[AHEAD_MAX_WORKERS];

// One buffer for the rare EA list, taken in turn (Shared.ea_lock).
BYTE Fea2[FEA2_BUFFER_SIZE];

ULONG TempNumber;

ULONG ReadInput(void* ctx, const BYTE** next, const BYTE** end) {
  AheadWorker* k = (AheadWorker*)ctx;
  if (__atomic_load_n(&Shared.quit, __ATOMIC_ACQUIRE)) return WORKER_QUIT;
  return ReadInputSpan(k->packed, k->input, next, end);
}

ULONG WindowFull(void* ctx) {
  AheadWorker* k = (AheadWorker*)ctx;
  if (k->ea_mode) return LZW_DATA_ERROR;
  ULONG rc = WriteBlock(k->out, k->window, k->w.pos);
  RestartWindow(&k->w, EA_LIMIT);
  return rc;
}

// Sets the list on the file where the in-line restore would set it without
// a word; anything else is not for a worker.
ULONG SetEas(AheadWorker* k, ULONG count) {
  k->e->had_eas = 1;
  DosRequestMutexSem(Shared.ea_lock, SEM_INDEFINITE_WAIT);
  FEA2LIST* list = (FEA2LIST*)Fea2;
  LONG n = ConvertEaList(k->window, count, list);
  ULONG rc = n < 0 ? (ULONG)NOT_FOR_A_WORKER : 0;
  if (n > 0) {
    EAOP2 op = {NULL, list, 0};
    if (DosSetFileInfo(k->out, FIL_QUERYEASIZE, &op, sizeof op) != NO_ERROR) rc = NOT_FOR_A_WORKER;
  }
  DosReleaseMutexSem(Shared.ea_lock);
  return rc;
}

ULONG StreamEnded(void* ctx, int, int) {
  AheadWorker* k = (AheadWorker*)ctx;
  ULONG rc = 0;
  if (k->w.pos > 0) rc = k->ea_mode ? SetEas(k, k->w.pos) : WriteBlock(k->out, k->window, k->w.pos);
  RestartWindow(&k->w, EA_LIMIT);
  return rc;
}

ULONG NothingToWait(void*) { return 0; }

ULONG NextStream(void* ctx, const pack_header* hdr, int) {
  AheadWorker* k = (AheadWorker*)ctx;
  if (hdr != NULL) return FOLLOWER_MET;
  if (!k->e->eas_allowed) return NOT_FOR_A_WORKER;
  k->ea_mode = 1;
  return 0;
}

// Creates the worker's file in the target's directory.
ULONG CreateTemp(AheadWorker* k) {
  AheadEntry* e = k->e;
  APIRET unnamed = DosOpenUnnamed(e->target, &k->out);
  e->unnamed = unnamed == NO_ERROR;
  e->file = k->out;
  if (unnamed != ERROR_NOT_SUPPORTED) return unnamed;
  strcpy(e->temp, e->target);
  ULONG dir = LastComponent(e->temp);
  if (dir < 2 && HasDrive(e->temp)) dir = 2;  // "X:name": beside it on that drive
  if (dir + 13 > UNPACK_PATH) return ERROR_FILENAME_EXCED_RANGE;
  static const char hex[] = "0123456789ABCDEF";
  for (int attempt = 0; attempt < 64; attempt++) {
    ULONG n = __atomic_fetch_add(&TempNumber, 1, __ATOMIC_RELAXED);
    PCHAR p = e->temp + dir;
    *p++ = '~';
    *p++ = 'U';
    for (int d = 5; d >= 0; d--) *p++ = hex[(n >> (4 * d)) & 15];
    strcpy(p, ".TMP");
    ULONG action;
    APIRET rc = DosOpen(e->temp, &k->out, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                        OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NO_CACHE,
                        NULL);
    if (rc == NO_ERROR) return 0;
    if (rc != ERROR_OPEN_FAILED && rc != ERROR_FILE_EXISTS && rc != ERROR_ACCESS_DENIED) return rc;
  }
  return ERROR_CANNOT_MAKE;
}

ULONG Decode(AheadWorker* k) {
  AheadEntry* e = k->e;
  if (!k->packed_open) {
    ULONG action;
    APIRET rc = DosOpen(Shared.path, &k->packed, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_SEQUENTIAL, NULL);
    if (rc != NO_ERROR) return rc;
    k->packed_open = 1;
  }
  ULONG actual;
  APIRET rc = DosSetFilePtr(k->packed, (LONG)e->data_at, FILE_BEGIN, &actual);
  if (rc != NO_ERROR) return rc;
  rc = CreateTemp(k);
  if (rc != 0) return rc;
  e->temp_made = 1;
  k->ea_mode = 0;
  k->w.base = k->window;
  k->w.full = WindowFull;
  k->w.ctx = k;
  k->w.gen = 0;
  RestartWindow(&k->w, EA_LIMIT);
  StreamRunIo io = {k, ReadInput, StreamEnded, NothingToWait, NextStream};
  ULONG run = StreamRunDecodeAt(&k->run, &e->h, 0, 0, &k->w, &io, e->data_at, Shared.align_origin);
  int whole = (run == FOLLOWER_MET && k->run.header_at == e->h.next_file_offset) ||
              (run == 0 && e->h.next_file_offset == 0);
  if (whole) DateFile(k->out, e->h.date, e->h.time);
  rc = e->unnamed ? NO_ERROR : DosClose(k->out);
  if (!whole) return run != 0 ? run : (ULONG)LZW_DATA_ERROR;
  return rc;
}

}  // namespace

void DiscardTemp(AheadEntry* e) {
  if (!e->temp_made) return;
  if (e->unnamed) DosClose(e->file);
  else DosDelete(e->temp);
  e->temp_made = 0;
}

void AheadWorkerMain(ULONG index) {
  AheadWorker* k = &Workers[index];
  for (;;) {
    DosRequestMutexSem(Shared.lock, SEM_INDEFINITE_WAIT);
    if (Shared.quit) {
      DosReleaseMutexSem(Shared.lock);
      break;
    }
    if (Shared.taken == Shared.planned) {
      ULONG count;
      DosResetEventSem(Shared.work, &count);
      DosReleaseMutexSem(Shared.lock);
      DosWaitEventSem(Shared.work, SEM_INDEFINITE_WAIT);
      continue;
    }
    k->e = &Shared.slot[Shared.taken % AHEAD_SLOTS];
    Shared.taken++;
    DosReleaseMutexSem(Shared.lock);
    ULONG rc = Decode(k);
    if (rc != 0) DiscardTemp(k->e);
    k->e->result = rc;
    DosPostEventSem(k->e->done);
  }
  if (k->packed_open) DosClose(k->packed);
  k->packed_open = 0;
}
