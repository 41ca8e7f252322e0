// The walk's side of decoding ahead. The walk's own thread plans: it looks
// at the headers ahead of the entry it is at (through a handle of its own,
// in reads of 16 KiB), and every large entry that it can restore without
// a question goes into the ring for the workers. Small entries are not
// worth a worker; the run in line decodes them. Entries are committed in
// the order they were planned, which is the chain's.
#include "ahead.h"

#include <os2/hostmove.h>
#include <string.h>

#include "ahead_state.h"
#include "collisions.h"
#include "decompress.h"
#include "entry.h"
#include "messages.h"
#include "naming.h"
#include "paths.h"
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

// Whether the commit may find target replaceable: missing, or neither a
// directory nor read-only (the commit checks the rest).
int TargetMayBeReplaced(PCSZ target) {
  FILESTATUS3 fs;
  APIRET rc = DosQueryPathInfo(target, FIL_STANDARD, &fs, sizeof fs);
  if (rc == ERROR_FILE_NOT_FOUND) return 1;
  return rc == NO_ERROR && !(fs.attrFile & (FILE_DIRECTORY | FILE_READONLY));
}

// Whether the EAs of entry h need a judgement or a probe at its creation.
int EasNeedAQuestion(const pack_header* h) {
  return (h->ea_offset != 0 || Run.strict_eas) && Run.ea_support != EA_SUPPORT_YES;
}

enum { PLANNED, LEFT_IN_LINE, WAIT_FOR_WALK, UNUSUAL };

// A large entry goes to the workers when the entry processing would create
// or replace its target without a word; any other is left to the walk,
// and planning goes on behind it. Whether the target keeps EAs is found
// once, at the first entry that has them: planning waits until the walk
// has asked, and the entry the walk asks at is left to it.
int PlanEntry(ULONG header_at, const pack_header* h) {
  ULONG data_at = header_at + PACK_FIXED_20 + h->filename_length;
  if (h->ea_offset != 0 && h->ea_offset == data_at) return LEFT_IN_LINE;
  if (EasNeedAQuestion(h)) {
    if (Run.ea_support != EA_SUPPORT_UNKNOWN) return LEFT_IN_LINE;
    return header_at <= A.walk_at ? LEFT_IN_LINE : WAIT_FOR_WALK;
  }
  if (header_at < A.walk_at) return LEFT_IN_LINE;
  AheadEntry* e = &Shared.slot[Shared.planned % AHEAD_SLOTS];
  if (!PlanTargetName(h, e->target) || !TargetMayBeReplaced(e->target)) return LEFT_IN_LINE;
  if (!StartWorkers()) return UNUSUAL;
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

// A stored name whose last component a worker's file may bear
// (~Unnnnnn.TMP, in any case): restored, it could meet a worker's file that
// the restore in line would never have met, so decoding ahead ends before it.
int NamesAWorkersFile(PCSZ name) {
  PCSZ last = name + LastComponent(name);
  if (strlen(last) != 12 || last[0] != '~' || (last[1] & ~0x20) != 'U') return 0;
  for (int k = 2; k < 8; k++) {
    char c = last[k];
    if (!((c >= '0' && c <= '9') || ((c & ~0x20) >= 'A' && (c & ~0x20) <= 'F'))) return 0;
  }
  CHAR tail[8];
  strcpy(tail, last + 8);
  UpperCase(tail);
  return strcmp(tail, ".TMP") == 0;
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
  if ((next != 0 && (next <= at || next >= A.size)) || NamesAWorkersFile(h.file_name)) {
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

enum { COMMITTED, ENTRY_IN_LINE, ENDS_HERE };

// Commits e as the entry processing would restore h. ENTRY_IN_LINE: the
// target is not what the plan saw (nothing shown yet), the walk restores
// this entry itself; ENDS_HERE: the worker found the entry unusual.
int Commit(AheadEntry* e, const pack_header* h) {
  if (e->result != 0 || !e->temp_made || Run.status != STATUS_OK || !SameHeader(&e->h, h)) return ENDS_HERE;
  if (EasNeedAQuestion(h) || (e->had_eas && Run.ea_support != EA_SUPPORT_YES)) return ENTRY_IN_LINE;
  // The names restored since the plan, and the files they made, may have
  // changed what this name leads to: it is formed again.
  CHAR name[UNPACK_PATH + 4];
  if (!PlanTargetName(h, name) || strcmp(name, e->target) != 0) return ENTRY_IN_LINE;
  int requested = 0;
  if (FormTarget(h, ENTRY_PACKED, FoundFile.achName, &requested) != STATUS_OK) return COMMITTED;  // refused, as in line
  // A target that exists is replaced by the move only where that leaves
  // exactly what the replace in line leaves.
  APIRET moved = e->unnamed ? DosNameReplacing(e->file, Run.entry_target) : DosMoveReplacing(e->temp, Run.entry_target);
  if (moved != NO_ERROR) return ENTRY_IN_LINE;
  if (e->unnamed) DosClose(e->file);
  e->temp_made = 0;
  WriteNameLine("- ", Run.entry_target);
  NoteTarget(Run.entry_target);
  SetTargetAttribute(h->attribute);
  Run.unpacked++;
  return COMMITTED;
}

}  // namespace

void AheadStart(PCSZ path, ULONG size, ULONG first_data) {
  if (A.active || Run.list || Run.header_dump || Run.single_file || Run.verify || Run.real_mode) return;
  if (UsableProcessors() < 2 || strlen(path) >= sizeof Shared.path || !MakeSemaphores()) return;
  ULONG action;
  if (DosOpen(path, &A.file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NULL) != NO_ERROR)
    return;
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

void AheadNewRun(ULONG origin) {
  if (!A.active) return;
  Run.run_origin = origin;
  // Padding depends on the origin only by its remainder modulo four; the
  // packer aligns every entry's first stream, so the remainder is the same
  // but for a chain made elsewhere.
  if ((origin - Shared.align_origin) % 4 != 0) AheadEnd();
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
  int c = Commit(e, h);
  if (c == ENDS_HERE) {
    AheadEnd();
    return 0;
  }
  DiscardTemp(e);
  A.committed++;
  A.passed++;
  return c == COMMITTED;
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
    DiscardTemp(&Shared.slot[k % AHEAD_SLOTS]);
  }
  A.committed = Shared.planned;
  DosClose(A.file);
}
