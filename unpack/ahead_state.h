// What the walk's side of decoding ahead shares with its workers: the ring
// of planned entries and the lock that guards who takes which.
#pragma once
#include <os2.h>

#include "pack_header.h"
#include "unpack_run.h"

enum {
  AHEAD_MAX_WORKERS = 8,
  AHEAD_SLOTS = 16,  // entries planned and not yet committed, at most
};

// One entry planned for a worker. The walk fills it before it is taken;
// the worker writes result, temp and the flags, then posts done; the walk
// reads them only after done.
struct AheadEntry {
  ULONG header_at;
  ULONG data_at;  // its first stream
  pack_header h;
  CHAR target[UNPACK_PATH + 4];
  CHAR temp[UNPACK_PATH + 16];  // the worker's named file beside the target
  int eas_allowed;  // the target keeps EAs: an EA stream may be applied
  ULONG result;     // 0: temp holds the whole entry, dated; else why not
  int temp_made;    // the worker's file exists (until committed or removed)
  // The worker's file has no name: file stays open until the commit names
  // it, and closing it removes it wherever its directory has gone.
  int unnamed;
  HFILE file;
  int had_eas;
  HEV done;
};

struct AheadShared {
  CHAR path[UNPACK_PATH + 4];  // the packed file, which each worker opens itself
  ULONG align_origin;          // padding counts from here
  AheadEntry slot[AHEAD_SLOTS];
  ULONG planned;  // entries planned so far; slot index: count % AHEAD_SLOTS
  ULONG taken;    // entries taken by workers
  ULONG quit;     // the workers end; one that decodes gives up
  HMTX lock;      // guards taken and quit against planned
  HEV work;       // posted when something was planned, or at quit
  HMTX ea_lock;   // the workers' buffer for EA lists
};

extern AheadShared Shared;

// A worker's thread: takes planned entries in order until quit.
void AheadWorkerMain(ULONG index);

// Removes the worker's file of e, if it has one.
void DiscardTemp(AheadEntry* e);
