// Creating a target. The first target that may need extended attributes
// probes whether the target file system holds them (by creating it with a
// one-attribute list); the answer holds for the rest of the program's run.
#include <string.h>

#include "collisions.h"
#include "entry.h"
#include "messages.h"
#include "naming.h"
#include "paths.h"
#include "unpack_run.h"

static const ULONG CreateFlags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
static const ULONG CreateMode =
    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NO_CACHE;

// Creates the target with a list holding one attribute "@" of no value.
static APIRET ProbeCreate(HFILE* out) {
  ULONG list[4];
  memset(list, 0, sizeof list);
  FEA2LIST* fea2 = (FEA2LIST*)list;
  fea2->list[0].oNextEntryOffset = 0;
  fea2->list[0].fEA = 0;
  fea2->list[0].cbName = 1;
  fea2->list[0].cbValue = 0;
  fea2->list[0].szName[0] = '@';
  fea2->list[0].szName[1] = 0;
  fea2->cbList = (ULONG)(offsetof(FEA2LIST, list) + offsetof(FEA2, szName) + 2);
  EAOP2 op = {NULL, fea2, 0};
  ULONG action;
  return DosOpen(Run.entry_target, out, &action, 0, FILE_NORMAL, CreateFlags, CreateMode, &op);
}

// A plain file's EAs: whether it has any, and whether one is needed.
static void PlainFileEas(int* has, int* needs) {
  *has = 0;
  *needs = 0;
  FILESTATUS4 fs;
  if (DosQueryFileInfo(Run.packed, FIL_QUERYEASIZE, &fs, sizeof fs) != NO_ERROR) return;
  *has = fs.cbList > 4;
  if (!*has) return;
  static BYTE buf[65536];
  for (ULONG index = 1;; index++) {
    ULONG count = 1;
    if (DosEnumAttribute(ENUMEA_REFTYPE_FHANDLE, &Run.packed, index, buf, sizeof buf, &count,
                         ENUMEA_LEVEL_NO_VALUE) != NO_ERROR || count == 0)
      break;
    if (((DENA2*)buf)->fEA & FEA_NEEDEA) {
      *needs = 1;
      break;
    }
  }
}

// On a target that cannot hold EAs: refuse the file (status 2) when it
// needs them, or with /F when it has any; else note that they are dropped.
static LONG JudgeWithoutEas(const pack_header* h, int kind) {
  int has, needs;
  if (kind == ENTRY_PACKED) {
    has = h->ea_offset != 0;
    needs = (h->flags & PACK_NEED_EAS) != 0;
  } else {
    PlainFileEas(&has, &needs);
  }
  if (needs || (Run.strict_eas && has)) {
    ShowMessage(MSG_EAS_NOT_SUPPORTED, STATUS_FILE_FAILED, NULL);
    if (kind == ENTRY_PLAIN) ClosePacked();
    else ClosePackedUnlessMulti();
    return Run.status;
  }
  if (has) ShowMessage(MSG_EAS_DISCARDED, STATUS_OK, NULL);
  return STATUS_OK;
}

static int SameFile(PCSZ a, PCSZ b) {
  CHAR fa[UNPACK_PATH * 2], fb[UNPACK_PATH * 2];
  if (DosQueryPathInfo(a, FIL_QUERYFULLNAME, fa, sizeof fa) != NO_ERROR) return 0;
  if (DosQueryPathInfo(b, FIL_QUERYFULLNAME, fb, sizeof fb) != NO_ERROR) return 0;
  return CompareNoCase(fa, fb) == 0;
}

// The directory part of the entry's target ("" for none).
static void TargetDirectory(PCHAR dir) {
  strcpy(dir, Run.entry_target);
  dir[LastComponent(dir)] = 0;
}

static LONG CreateFailed(APIRET rc, int kind) {
  if (kind == ENTRY_PLAIN) ClosePacked();
  else ClosePackedUnlessMulti();
  if (SameFile(Run.source_path, Run.entry_target)) {
    ShowMessage(MSG_COPY_ONTO_ITSELF, STATUS_FATAL, NULL);
  } else if (rc == ERROR_PATH_NOT_FOUND && TargetGone()) {
    StopTargetGone();
  } else {
    ShowMessage(rc, STATUS_FILE_FAILED, NULL);
    if (rc == ERROR_PATH_NOT_FOUND) {
      CHAR dir[UNPACK_PATH + 4];
      TargetDirectory(dir);
      if (dir[0] != 0 && !Run.dir_hint_shown) ShowMessage(MSG_NO_TARGET_DIR, STATUS_FILE_FAILED, dir);
      Run.dir_hint_shown = 1;
    }
  }
  return Run.status;
}

LONG CreateTarget(const pack_header* h, int kind, HFILE* out) {
  int check = kind == ENTRY_PLAIN || h->ver == PACK_VER_13 || h->ver == PACK_VER_20;
  if (kind == ENTRY_PACKED && !Run.strict_eas && h->ea_offset == 0) check = 0;
  if (check && Run.ea_support == EA_SUPPORT_UNKNOWN) {
    HFILE probe = 0;
    APIRET rc = ProbeCreate(&probe);
    if (rc == NO_ERROR) {
      Run.ea_support = EA_SUPPORT_YES;
      DosClose(probe);
    } else if (rc == ERROR_EAS_NOT_SUPPORTED || (rc == ERROR_INVALID_PARAMETER && Run.real_mode)) {
      Run.ea_support = EA_SUPPORT_NONE;
    } else {
      return CreateFailed(rc, kind);
    }
  }
  if (check && Run.ea_support == EA_SUPPORT_NONE) {
    LONG st = JudgeWithoutEas(h, kind);
    if (st != STATUS_OK) return st;
  }
  ULONG action;
  APIRET rc = DosOpen(Run.entry_target, out, &action, 0, FILE_NORMAL, CreateFlags, CreateMode, NULL);
  if (rc != NO_ERROR) return CreateFailed(rc, kind);
  NoteTarget(Run.entry_target);
  return STATUS_OK;
}
