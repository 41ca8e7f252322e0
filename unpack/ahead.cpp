// The walk's side of decoding ahead. The walk's own thread plans: it looks
// at the headers ahead of the entry it is at (through a handle of its own,
// in reads of 16 KiB), and every large entry that it can restore without
// a question goes into the ring for the workers. Small entries are not
// worth a worker; the run in line decodes them. Entries are committed in
// the order they were planned, which is the chain's.
#include "ahead.h"

#include <string.h>

#include "ahead_state.h"
#include "collisions.h"
#include "decompress.h"
#include "entry.h"
#include "messages.h"
#include "naming.h"
#include "restore.h"
#include "unpack_run.h"

AheadShared Shared;

namespace {

enum {
  LOOK_BUFFER = 16384,
  LOOK_AHEAD = 256,  // headers looked at beyond the walk's, at most
};

struct AheadWalk {
  int active;
  int planning_done;  // nothing more will be planned
  ULONG stop_at;      // planning ended at the entry there (0: at the chain's end)
  ULONG cursor;       // the next header to look at
  ULONG size;         // of the packed file
  ULONG committed;    // planned entries the walk is past
  ULONG looked;       // headers looked at
  ULONG passed;       // headers the walk is past
  ULONG walk_at;      // the header the walk is at
  HFILE file;
  int file_open;
  BYTE buf[LOOK_BUFFER];
  ULONG buf_at, buf_len;
  TID tid[AHEAD_MAX_WORKERS];
  int workers;
  int workers_failed;
  int sems_made;
};

AheadWalk A;

int MakeSemaphores() {
  if (A.sems_made) return 1;
  if (DosCreateMutexSem(NULL, &Shared.lock, 0, FALSE) != NO_ERROR) return 0;
  if (DosCreateEventSem(NULL, &Shared.work, 0, FALSE) != NO_ERROR) return 0;
  if (DosCreateMutexSem(NULL, &Shared.ea_lock, 0, FALSE) != NO_ERROR) return 0;
  for (AheadEntry& e : Shared.slot)
    if (DosCreateEventSem(NULL, &e.done, 0, FALSE) != NO_ERROR) return 0;
  A.sems_made = 1;
  return 1;
}

// count bytes of the packed file at offset into out; 0 when they are not there.
int ReadAt(ULONG offset, BYTE* out, ULONG count) {
  if (offset < A.buf_at || offset + count > A.buf_at + A.buf_len) {
    ULONG actual;
    if (DosSetFilePtr(A.file, (LONG)offset, FILE_BEGIN, &actual) != NO_ERROR) return 0;
    ULONG got = 0;
    if (DosRead(A.file, A.buf, LOOK_BUFFER, &got) != NO_ERROR) return 0;
    A.buf_at = offset;
    A.buf_len = got;
    if (count > got) return 0;
  }
  memcpy(out, A.buf + (offset - A.buf_at), count);
  return 1;
}

int StartWorkers() {
  if (A.workers > 0) return 1;
  if (A.workers_failed) return 0;
  ULONG n = UsableProcessors();
  if (n > AHEAD_MAX_WORKERS) n = AHEAD_MAX_WORKERS;
  for (ULONG k = 0; k < n; k++) {
    if (DosCreateThread(&A.tid[A.workers], AheadWorkerMain, k, CREATE_READY, 65536) != NO_ERROR) break;
    A.workers++;
  }
  A.workers_failed = A.workers == 0;
  return A.workers > 0;
}

int TargetAbsent(PCSZ target) {
  FILESTATUS3 fs;
  return DosQueryPathInfo(target, FIL_STANDARD, &fs, sizeof fs) == ERROR_FILE_NOT_FOUND;
}

// Whether the EAs of entry h need a judgement or a probe at its creation.
int EasNeedAQuestion(const pack_header* h) {
  return (h->ea_offset != 0 || Run.strict_eas) && Run.ea_support != EA_SUPPORT_YES;
}

enum { PLANNED, LEFT_IN_LINE, WAIT_FOR_WALK, UNUSUAL };

// A large entry goes to the workers when the entry processing would create
// its target without a word. Whether the target keeps EAs is found once,
// at the first entry that has them: planning waits until the walk has
// asked, and the entry the walk asks at is left to it.
int PlanEntry(ULONG header_at, const pack_header* h) {
  ULONG data_at = header_at + PACK_FIXED_20 + h->filename_length;
  if (h->ea_offset != 0 && h->ea_offset == data_at) return UNUSUAL;
  if (EasNeedAQuestion(h)) {
    if (Run.ea_support != EA_SUPPORT_UNKNOWN) return UNUSUAL;
    return header_at <= A.walk_at ? LEFT_IN_LINE : WAIT_FOR_WALK;
  }
  if (header_at < A.walk_at) return LEFT_IN_LINE;
  AheadEntry* e = &Shared.slot[Shared.planned % AHEAD_SLOTS];
  if (!PlanTargetName(h, e->target) || !TargetAbsent(e->target) || !StartWorkers()) return UNUSUAL;
  e->header_at = header_at;
  e->data_at = data_at;
  e->h = *h;
  e->eas_allowed = h->ea_offset != 0 && Run.ea_support == EA_SUPPORT_YES;
  e->result = 0;
  e->temp_made = 0;
  e->had_eas = 0;
  ULONG count;
  DosResetEventSem(e->done, &count);
  DosRequestMutexSem(Shared.lock, SEM_INDEFINITE_WAIT);
  Shared.planned++;
  DosPostEventSem(Shared.work);
  DosReleaseMutexSem(Shared.lock);
  return PLANNED;
}

void StopPlanning(ULONG at) {
  A.planning_done = 1;
  A.stop_at = at;
}

void LookAt(ULONG at) {
  BYTE fixed[PACK_FIXED_20];
  BYTE name[PACK_NAME_MAX];
  pack_header h;
  memset(&h, 0, sizeof h);
  if (!ReadAt(at, fixed, PACK_FIXED_20) || !IsHeader20Start(fixed) || ParseFixed20(fixed, &h) != HDR_PACKED ||
      !ReadAt(at + PACK_FIXED_20, name, h.filename_length) || TakeName20(name, &h) != HDR_PACKED) {
    StopPlanning(at);
    return;
  }
  ULONG next = h.next_file_offset;
  if (next != 0 && (next <= at || next >= A.size)) {
    StopPlanning(at);
    return;
  }
  int plan = h.file_size >= SMALL_ENTRY ? PlanEntry(at, &h) : LEFT_IN_LINE;
  if (plan == WAIT_FOR_WALK) return;
  if (plan == UNUSUAL) {
    StopPlanning(at);
    return;
  }
  A.looked++;
  if (next == 0) StopPlanning(0);
  A.cursor = next;
}

// Looks at headers until the one at at is decided, then a little further
// while workers could take more.
void Plan(ULONG at) {
  A.walk_at = at;
  while (!A.planning_done) {
    ULONG cursor = A.cursor;
    int decided = cursor > at;
    if (decided && (Shared.planned - A.committed >= AHEAD_SLOTS || A.looked - A.passed >= LOOK_AHEAD)) break;
    if (!decided && Shared.planned - A.committed >= AHEAD_SLOTS) break;
    LookAt(cursor);
    if (A.cursor == cursor && !A.planning_done) break;  // waits for the walk
  }
}

AheadEntry* Head() {
  if (A.committed == Shared.planned) return NULL;
  return &Shared.slot[A.committed % AHEAD_SLOTS];
}

// The walk is at header at and no planned entry is there: when a planned
// entry lies before it (the stream and the chain disagree), or nothing
// more can come, decoding ahead ends.
void PassedUnplanned(ULONG at) {
  AheadEntry* e = Head();
  if ((e != NULL && e->header_at < at) || (e == NULL && A.planning_done && (A.stop_at == 0 || A.stop_at <= at)))
    AheadEnd();
  A.passed++;
}

int SameHeader(const pack_header* a, const pack_header* b) {
  return a->ver == b->ver && a->date == b->date && a->time == b->time && a->attribute == b->attribute &&
         a->flags == b->flags && a->ea_offset == b->ea_offset && a->file_size == b->file_size &&
         a->next_file_offset == b->next_file_offset && a->filename_length == b->filename_length &&
         strcmp(a->file_name, b->file_name) == 0;
}

// Commits e as the entry processing would restore h: 0 when something
// about it is unusual (nothing shown yet), 1 when it is done.
int Commit(AheadEntry* e, const pack_header* h) {
  if (e->result != 0 || !e->temp_made || Run.status != STATUS_OK || !SameHeader(&e->h, h)) return 0;
  if (EasNeedAQuestion(h) || (e->had_eas && Run.ea_support != EA_SUPPORT_YES)) return 0;
  CHAR name[UNPACK_PATH + 4];
  if (!PlanTargetName(h, name) || strcmp(name, e->target) != 0 || !TargetAbsent(name)) return 0;
  int requested = 0;
  if (FormTarget(h, ENTRY_PACKED, FoundFile.achName, &requested) != STATUS_OK) {
    // Refused after all (the target changed meanwhile): as the entry
    // processing refuses it.
    AheadEnd();
    return 1;
  }
  if (DosMove(e->temp, Run.entry_target) != NO_ERROR) return 0;
  e->temp_made = 0;
  WriteNameLine("- ", Run.entry_target);
  NoteTarget(Run.entry_target);
  if (h->attribute != 0) {
    FILESTATUS3 fs;
    memset(&fs, 0, sizeof fs);
    fs.attrFile = h->attribute;
    DosSetPathInfo(Run.entry_target, FIL_STANDARD, &fs, sizeof fs, 0);
  }
  Run.unpacked++;
  return 1;
}

}  // namespace

void AheadStart(PCSZ path, ULONG size, ULONG first_data) {
  if (A.active || Run.list || Run.header_dump || Run.single_file || Run.verify || Run.real_mode) return;
  if (UsableProcessors() < 2 || strlen(path) >= sizeof Shared.path || !MakeSemaphores()) return;
  ULONG action;
  if (DosOpen(path, &A.file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NULL) != NO_ERROR)
    return;
  A.file_open = 1;
  A.active = 1;
  A.planning_done = 0;
  A.stop_at = 0;
  A.cursor = 0;
  A.size = size;
  A.committed = A.looked = A.passed = A.walk_at = 0;
  A.buf_at = A.buf_len = 0;
  A.workers = A.workers_failed = 0;
  strcpy(Shared.path, path);
  Shared.align_origin = first_data;
  Shared.planned = Shared.taken = Shared.quit = 0;
  Run.run_origin = first_data;
}

int AheadCommit(ULONG header_at, const pack_header* h) {
  if (!A.active) return 0;
  Plan(header_at);
  AheadEntry* e = Head();
  if (e == NULL || e->header_at != header_at) {
    PassedUnplanned(header_at);
    return 0;
  }
  DosWaitEventSem(e->done, SEM_INDEFINITE_WAIT);
  if (!Commit(e, h)) {
    AheadEnd();
    return 0;
  }
  if (A.active) {
    A.committed++;
    A.passed++;
  }
  return 1;
}

int AheadStopsBefore(ULONG header_at) {
  if (!A.active) return 0;
  Plan(header_at);
  AheadEntry* e = Head();
  if (e != NULL && e->header_at == header_at) return 1;
  PassedUnplanned(header_at);
  return 0;
}

void AheadEnd() {
  if (!A.active) return;
  A.active = 0;
  if (A.workers > 0) {
    DosRequestMutexSem(Shared.lock, SEM_INDEFINITE_WAIT);
    __atomic_store_n(&Shared.quit, 1, __ATOMIC_RELEASE);
    DosPostEventSem(Shared.work);
    DosReleaseMutexSem(Shared.lock);
    for (int k = 0; k < A.workers; k++) DosWaitThread(&A.tid[k], DCWW_WAIT);
    A.workers = 0;
  }
  for (ULONG k = A.committed; k != Shared.planned; k++) {
    AheadEntry* e = &Shared.slot[k % AHEAD_SLOTS];
    if (e->temp_made) DosDelete(e->temp);
    e->temp_made = 0;
  }
  A.committed = Shared.planned;
  if (A.file_open) DosClose(A.file);
  A.file_open = 0;
}
