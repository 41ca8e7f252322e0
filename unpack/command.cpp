// The normal command: options, the checks of source and target, the
// source files, the two counts.
#include "command.h"

#include <stdio.h>
#include <string.h>

#include "collisions.h"
#include "install/mode.h"
#include "messages.h"
#include "naming.h"
#include "paths.h"
#include "signals.h"
#include "unpack_run.h"
#include "walk.h"

// Run outlives a command, so what the previous one set is wiped here. Run.ea_support is left
// alone, and one probe of the target file system then serves the commands after it.
static void ClearSettings() {
  Run.keep_paths = Run.strict_eas = Run.verify = 0;
  Run.single_file = Run.single_found = 0;
  Run.list = Run.header_dump = Run.target_given = 0;
  Run.target_existed = Run.dir_hint_shown = 0;
  Run.single_name[0] = 0;
  Run.source[0] = Run.target[0] = 0;
}

static int AnySetting() {
  return Run.keep_paths || Run.strict_eas || Run.verify || Run.single_file || Run.list || Run.header_dump;
}

static int IsOption(PCSZ arg, PCSZ name) { return CompareNoCase(arg, name) == 0; }

// An option of the normal command (misplaced or repeated, it is still known).
static int IsKnownOption(PCSZ a) {
  // "/headerINFO" counts only in exactly this spelling, the other options in either case.
  return IsOption(a, "/P") || IsOption(a, "/F") || IsOption(a, "/V") || IsOption(a, "/show") ||
         strcmp(a, "/headerINFO") == 0 || (a[0] == '/' && (a[1] == 'N' || a[1] == 'n') && a[2] == ':');
}

// Whether the checked target names a directory now (a drive only counts).
static int TargetIsThere() {
  if (EndsWithChar(Run.target, ':')) return 1;
  CHAR dir[UNPACK_PATH + 4];
  strcpy(dir, Run.target);
  size_t n = strlen(dir);
  // CheckTarget leaves a backslash at the end. "C:\OUT\" is queried as "C:\OUT", but "C:\", three
  // characters long, keeps its backslash, because without it the root would become a bare drive.
  if (n > 3 && EndsWithChar(dir, '\\')) dir[n - 1] = 0;
  FILESTATUS3 fs;
  return DosQueryPathInfo(dir, FIL_STANDARD, &fs, sizeof fs) == NO_ERROR && (fs.attrFile & FILE_DIRECTORY);
}

// Reads the options from the second argument on; the target is the second
// argument when it is none of them. Returns 0 or the status.
static LONG ReadOptions(int argc, char** argv) {
  for (int i = 2; i < argc; i++) {
    PCSZ a = argv[i];
    // After /show or /headerINFO no further option is taken: "/show /P" falls through to the last
    // branch and is a syntax error, without the unknown-option message because /P is known.
    int free_to_set = !Run.list && !Run.header_dump;
    if (IsOption(a, "/P") && !Run.keep_paths && free_to_set) {
      Run.keep_paths = 1;
    } else if (IsOption(a, "/F") && !Run.strict_eas && free_to_set) {
      Run.strict_eas = 1;
    } else if (IsOption(a, "/V") && !Run.verify && free_to_set) {
      Run.verify = 1;
    } else if (strlen(a) >= 3 && a[0] == '/' && (a[1] == 'N' || a[1] == 'n') && a[2] == ':' &&
               !Run.single_file && free_to_set) {
      // Entries are selected by bare name, so a directory or drive in NAME is refused.
      if (HoldsChar(a + 3, '\\') || HoldsChar(a + 3, ':')) {
        ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
        return Run.status;
      }
      strcpy(Run.single_name, a + 3);
      Run.single_file = 1;
    } else if (i == 2 && IsOption(a, "/show") && !AnySetting()) {
      Run.list = 1;
    } else if (i == 2 && strcmp(a, "/headerINFO") == 0 && !AnySetting()) {
      Run.header_dump = 1;
    } else if (i == 2) {
      // Whatever else stands second becomes the target, even a mistyped option such as "/Q";
      // CheckTarget then turns it down when no such directory exists.
      strcpy(Run.target, a);
      Run.target_given = 1;
    } else {
      ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
      if ((a[0] == '/' || a[0] == '-') && !IsKnownOption(a)) ShowMessage(MSG_UNKNOWN_OPTION, STATUS_SYNTAX, a);
      return Run.status;
    }
  }
  return STATUS_OK;
}

// A path given in the host's form (no drive letter, "/" separators) that
// failed: the drive table is how such paths reach the program.
static void HintHostPath(PCSZ path) {
  // The search starts at the second character, so "/Q" alone gives no hint while "/home/me" and
  // "dir/x" do. The test for an empty path keeps path + 1 inside the string.
  if (!HasDrive(path) && path[0] != 0 && HoldsChar(path + 1, '/')) ShowMessage(MSG_DRIVES_HINT, Run.status, NULL);
}

// A relative path whose ".." climbs above its drive's root.
static int Unreachable(PCSZ path) {
  if (!ClimbsAboveDrive(path)) return 0;
  ShowMessage(MSG_NOT_A_DRIVE_PATH, STATUS_FATAL, path);
  ShowMessage(MSG_DRIVES_HINT, STATUS_FATAL, NULL);
  return 1;
}

static int DriveExists(CHAR letter) {
  ULONG current = 0, map = 0;
  if (DosQueryCurrentDisk(&current, &map) != NO_ERROR) return 0;
  // Bit 0 of the map is drive A, so 'C' tests bit 2. The letter must already be within 'A' to 'Z',
  // or the shift count would be out of range.
  return (map >> (letter - 'A')) & 1;
}

// A leading drive letter must name an existing drive (upper-cased).
static int CheckDrive(PCHAR path) {
  if (!HasDrive(path)) return 1;
  // Changed in place, before the range test and DriveExists, which both expect upper case.
  if (path[0] >= 'a' && path[0] <= 'z') path[0] = (CHAR)(path[0] - 'a' + 'A');
  if (path[0] < 'A' || path[0] > 'Z' || !DriveExists(path[0])) {
    ShowMessage(MSG_INVALID_DRIVE, STATUS_FATAL, NULL);
    return 0;
  }
  return 1;
}

// Callers may ignore the result: a path that grew too long also leaves STATUS_FATAL in Run.status,
// which NormalCommand tests.
static int Append(PCHAR path, PCSZ tail) {
  if (AppendPath(path, tail)) return 1;
  ShowMessage(MSG_PATH_TOO_LONG, STATUS_FATAL, NULL);
  return 0;
}

// Leaves in path a pattern or a file for the walk: "C:\DIR" and "C:\DIR\" both become "C:\DIR\*",
// while a last component with wildcards stays as given, without a query. Failure shows only in
// Run.status.
static void CheckSource(PCHAR path) {
  if (!CheckDrive(path) || Unreachable(path)) return;
  if (HasDrive(path) && path[2] == 0) {
    ShowMessage(MSG_PATH_NOT_FOUND, STATUS_FATAL, NULL);
    return;
  }
  if (EndsWithChar(path, '\\')) {
    Append(path, "*");
    return;
  }
  if (LastHasWildcard(path)) return;
  FILESTATUS3 fs;
  APIRET rc = DosQueryPathInfo(path, FIL_STANDARD, &fs, sizeof fs);
  if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_NOT_FOUND, NULL);
    HintHostPath(path);
  } else if (fs.attrFile & (FILE_HIDDEN | FILE_SYSTEM)) {
    // Tested ahead of the directory bit, so a hidden or system directory is reported as not found
    // too.
    ShowMessage(MSG_FILE_NOT_FOUND, STATUS_NOT_FOUND, NULL);
  } else if (fs.attrFile & FILE_DIRECTORY) {
    Append(path, "\\*");
  }
}

// An accepted target ends in ':' or '\', so a name can be put directly behind it.
static void CheckTarget(PCHAR path) {
  if (!CheckDrive(path) || Unreachable(path)) return;
  if (HasDrive(path) && path[2] == 0) return;
  // Accepted without asking the drive; whether the directory is there is settled afterwards by
  // TargetIsThere.
  if (EndsWithChar(path, '\\')) return;
  if (LastHasWildcard(path)) {
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
    return;
  }
  FILESTATUS3 fs;
  APIRET rc = DosQueryPathInfo(path, FIL_STANDARD, &fs, sizeof fs);
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) {
    // The target must exist: say so, and how host paths are named.
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
    // A lone "/Q" was more likely meant as an option than as a directory, so it gets the syntax
    // message only.
    if (path[0] != '/' || HoldsChar(path + 1, '/')) ShowMessage(MSG_NO_TARGET_DIR, STATUS_SYNTAX, path);
    HintHostPath(path);
  } else if (rc != NO_ERROR) {
    ShowMessage(rc, STATUS_FATAL, NULL);
  } else if (!(fs.attrFile & FILE_DIRECTORY)) {
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
  } else {
    Append(path, "\\");
  }
}

static void ShowCount(ULONG msg, ULONG count) {
  CHAR number[16];
  // Right-aligned in eight columns: 12 gives six blanks and "12". The largest 32-bit count has ten
  // digits and still fits the buffer.
  snprintf(number, sizeof number, "%8lu", (unsigned long)count);
  ShowMessage(msg, Run.status, number);
}

static void NormalCommand(int argc, char** argv) {
  // Six is the fullest command: source, target, /P, /F, /V and /N:.
  if (argc - 1 > 6) {
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
    return;
  }
  ClearSettings();
  ForgetTargets();
  ForgetCheckedDirs();
  if (ReadOptions(argc, argv) != STATUS_OK) return;
  strcpy(Run.source, argv[1]);
  CheckSource(Run.source);
  if (Run.status == STATUS_OK && Run.target_given) CheckTarget(Run.target);
  // Has to follow CheckTarget, which may have corrected the drive letter and added the backslash.
  if (Run.status == STATUS_OK && Run.target_given) Run.target_existed = TargetIsThere();
  if (Run.status == STATUS_OK) {
    if (Run.verify) DosSetVerify(TRUE);
    ProcessSourceFiles();
    // After Ctrl+C or a fatal error the walk may have stopped short of the entry, so not having
    // met it proves nothing.
    if (Run.single_file && !Run.single_found && Run.status != STATUS_INTERRUPTED &&
        Run.status != STATUS_FATAL)
      ShowMessage(MSG_FILE_NOT_FOUND, STATUS_NOT_FOUND, NULL);
    // Verification is switched for the process, not for one file, and would otherwise stay on for
    // the next command.
    if (Run.verify) DosSetVerify(FALSE);
  }
  // Other failures still print both counts, so a source that does not exist ends with two zero
  // counts if none were carried in.
  if (Run.status == STATUS_INTERRUPTED || Run.status == STATUS_SYNTAX || Run.list || Run.header_dump)
    return;
  ShowCount(MSG_FILES_COPIED, Run.copied);
  ShowCount(MSG_FILES_UNPACKED, Run.unpacked);
}

void RunCommand(int argc, char** argv) {
  // Later code copies arguments with strcpy, so this length check must come first. It also returns
  // before the Ctrl+C handler is installed, which keeps installing and restoring paired.
  for (int i = 1; i < argc; i++) {
    if (strlen(argv[i]) > UNPACK_PATH - 1) {
      ShowMessage(MSG_PATH_TOO_LONG, STATUS_FATAL, NULL);
      return;
    }
  }
  InstallCtrlCHandler();
  // argv[1] must exist. This exact match has to precede the test for a leading slash, which would
  // reject it; a single '-' is let through as the start of a source name.
  if (strcmp(argv[1], "/KoVrePaLuMiDe") == 0) {
    InstallModeCommand(argc, argv);
  } else if (argv[1][0] == '/' || (argv[1][0] == '-' && argv[1][1] == '-')) {
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
    // "/home/me/x.pak" is a host path, not an option.
    if (argv[1][0] == '/' && HoldsChar(argv[1] + 1, '/'))
      ShowMessage(MSG_DRIVES_HINT, STATUS_SYNTAX, NULL);
    else if (!IsKnownOption(argv[1]))
      ShowMessage(MSG_UNKNOWN_OPTION, STATUS_SYNTAX, argv[1]);
  } else {
    NormalCommand(argc, argv);
  }
  RestoreCtrlCHandler();
}

int IsHelpOption(PCSZ arg) { return strcmp(arg, "--help") == 0 || strcmp(arg, "-h") == 0 || strcmp(arg, "/?") == 0; }

void ShowUsage() {
  // RunCommand has no branch for /stdin and would call it an unknown option, so it must be
  // recognised before that call.
  static const char* const Lines[] = {
      "Restores files, with their dates, attributes and extended attributes, from packed files.",
      "",
      "usage: unpack SOURCE [TARGET] [/P] [/F] [/V] [/N:NAME]",
      "       unpack SOURCE /show            list the target names; nothing is written",
      "       unpack SOURCE /headerINFO      print every entry header",
      "       unpack /stdin                  one command per line of standard input",
      "       unpack /KoVrePaLuMiDe TABLE [SOURCE] DRIVE GROUP [FILE] [/SE] [/V]   install mode",
      "",
      "  SOURCE  packed or plain files (wildcards allowed), TARGET an existing directory;",
      "          paths are OS/2 paths (C:\\dir\\file) reached through OS2_DRIVES,",
      "          for example OS2_DRIVES=\"C:=$HOME\"",
      "  /P      keep the stored directory paths below TARGET (the directories must exist:",
      "          unpack creates none)",
      "  /F      refuse every file with extended attributes the target cannot hold",
      "  /V      verify every write",
      "  /N:NAME restore only the entry NAME",
      "",
      "Exit codes: 0 success, 1 nothing found, 2 a file failed, 3 Ctrl+C,",
      "4 a decompression, disk-full, path or syntax error. See docs/unpack.md.",
  };
  for (PCSZ line : Lines) WriteOut(line, 1);
}
