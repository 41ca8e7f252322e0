// Target naming. The stored name is outside input that decides where a
// file is written: a name with a ".." component is refused whether or not
// a target is given, and with a target nothing may land outside it (a
// leading backslash is dropped, and the directory the file goes to must
// resolve below the target).
#include "naming.h"

#include <string.h>

#include "entry.h"
#include "messages.h"
#include "paths.h"
#include "unpack_run.h"

static LONG FailNaming(ULONG msg, PCSZ insertion) {
  ShowMessage(msg, Run.multi_entry ? STATUS_FILE_FAILED : STATUS_FATAL, insertion);
  ClosePacked();
  return Run.status;
}

static PCSZ SkipLeadingSeparators(PCSZ s) {
  while (*s == '\\' || *s == '/') s++;
  return s;
}

// The last directory found to stay below the target: entries of one
// directory share the answer. The drive itself never writes through a
// link, so this check is there for the clear message about a link that
// leads outside, not for safety; a "yes" kept for the next entry costs
// nothing in safety (a "no" is asked again every time).
static CHAR CheckedDir[UNPACK_PATH];
static CHAR CheckedTarget[UNPACK_PATH + 4];

void ForgetCheckedDirs() { CheckedDir[0] = CheckedTarget[0] = 0; }

// True when the directory that will hold target resolves below the run's
// target directory.
static int StaysBelowTarget(PCSZ target) {
  CHAR root[UNPACK_PATH * 2], dir[UNPACK_PATH * 2], parent[UNPACK_PATH];
  strcpy(parent, target);
  ULONG last = LastComponent(parent);
  if (last == 0) return 1;  // a drive's current directory
  parent[last] = 0;
  if (strcmp(parent, CheckedDir) == 0 && strcmp(Run.target, CheckedTarget) == 0) return 1;
  CHAR base[UNPACK_PATH];
  strcpy(base, Run.target);
  if (DosQueryPathInfo(base, FIL_QUERYFULLNAME, root, sizeof root) != NO_ERROR) return 1;
  // The full name resolves links on the way; one that leads off every
  // drive has no full name at all.
  if (DosQueryPathInfo(parent, FIL_QUERYFULLNAME, dir, sizeof dir) != NO_ERROR) return 0;
  size_t n = strlen(root);
  if (n > 0 && !EndsWithChar(root, '\\')) strcat(root, "\\");
  if (!EndsWithChar(dir, '\\')) strcat(dir, "\\");
  n = strlen(root);
  CHAR head[UNPACK_PATH * 2];
  strncpy(head, dir, n);
  head[n] = 0;
  if (strlen(dir) < n || CompareNoCase(head, root) != 0) return 0;
  strcpy(CheckedDir, parent);
  strcpy(CheckedTarget, Run.target);
  return 1;
}

int TargetGone() {
  if (!Run.target_existed || EndsWithChar(Run.target, ':')) return 0;
  CHAR dir[UNPACK_PATH + 4];
  strcpy(dir, Run.entry_target);
  dir[LastComponent(dir)] = 0;
  if (strcmp(dir, Run.target) == 0) return 1;
  CHAR target[UNPACK_PATH + 4];
  strcpy(target, Run.target);
  size_t n = strlen(target);
  if (n > 3 && EndsWithChar(target, '\\')) target[n - 1] = 0;
  FILESTATUS3 fs;
  return DosQueryPathInfo(target, FIL_STANDARD, &fs, sizeof fs) != NO_ERROR || !(fs.attrFile & FILE_DIRECTORY);
}

LONG StopTargetGone() {
  // Said once: every later entry would meet the same.
  ShowMessage(MSG_TARGET_GONE, STATUS_FATAL, Run.target);
  ClosePacked();
  return Run.status;
}

static int IsRequested(PCSZ name) {
  if (!Run.single_file) return 0;
  PCSZ last = name + LastComponent(name);
  if (CompareNoCase(last, Run.single_name) != 0) return 0;
  Run.single_found = 1;
  Run.multi_entry = 0;  // the walk ends after this entry
  return 1;
}

// The target path of packed entry h in out: 0, or the message that tells
// why there is none (MSG_UNSAFE_NAME, MSG_PATH_TOO_LONG, MSG_SYNTAX).
static ULONG PackedName(const pack_header* h, PCHAR out) {
  PCSZ stored = h->file_name;
  if (HasParentComponent(stored)) return MSG_UNSAFE_NAME;
  if (!Run.target_given) {
    strcpy(out, stored);
    return 0;
  }
  if (EndsWithChar(Run.target, ':')) {
    strcpy(out, Run.target);
    return AppendPath(out, SkipLeadingSeparators(stored)) ? 0 : MSG_PATH_TOO_LONG;
  }
  if (!HoldsChar(Run.target, '\\')) return MSG_SYNTAX;
  strcpy(out, Run.target);
  if (!EndsWithChar(out, '\\') && !AppendPath(out, "\\")) return MSG_PATH_TOO_LONG;
  PCSZ tail = stored;
  // "/" separates too: without /P it never makes a directory.
  if (HoldsChar(stored, '\\') || HoldsChar(stored, '/'))
    tail = Run.keep_paths ? SkipLeadingSeparators(stored) : stored + LastComponent(stored);
  return AppendPath(out, tail) ? 0 : MSG_PATH_TOO_LONG;
}

LONG FormTarget(const pack_header* h, int kind, PCSZ plain_name, int* requested) {
  PCHAR out = Run.entry_target;
  *requested = 0;
  if (kind == ENTRY_PLAIN) {
    strcpy(out, Run.target_given ? Run.target : "");
    if (!AppendPath(out, plain_name)) {
      ShowMessage(MSG_PATH_TOO_LONG, STATUS_FILE_FAILED, NULL);
      return Run.status;
    }
    *requested = IsRequested(plain_name);
    return STATUS_OK;
  }
  PCSZ stored = h->file_name;
  ULONG msg = PackedName(h, out);
  if (msg == MSG_UNSAFE_NAME) {
    ShowMessage(MSG_UNSAFE_NAME, STATUS_FILE_FAILED, stored);
    return Run.status;
  }
  if (msg != 0) return FailNaming(msg, NULL);
  if (Run.target_given && !StaysBelowTarget(out)) {
    // The target itself now leads elsewhere: it has gone.
    if (TargetGone()) return StopTargetGone();
    ShowMessage(MSG_UNSAFE_NAME, STATUS_FILE_FAILED, stored);
    return Run.status;
  }
  *requested = IsRequested(stored);
  return STATUS_OK;
}

int PlanTargetName(const pack_header* h, PCHAR out) {
  if (PackedName(h, out) != 0) return 0;
  return !Run.target_given || StaysBelowTarget(out);
}
