// The arguments of an install-mode command:
//   /KoVrePaLuMiDe table [source] drive group [file] [/SE] [/V]
#include <os2.h>
#include <string.h>

#include "run.h"
#include "messages.h"
#include "paths.h"

// Fills Install from the command line by position: table, optional source, drive, group, optional
// file name, then the switches. A bad argument shows its message and returns the run status at
// once, leaving the fields set so far. Install must be zeroed beforehand, because a repeated
// switch is recognised by its flag being set already.
static int IsDrive(PCSZ arg) { return arg[0] != 0 && arg[1] == ':'; }

static LONG Syntax() {
  ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
  return Run.status;
}

static void CopyBounded(PCHAR dst, PCSZ src, size_t size) {
  strncpy(dst, src, size - 1);
  dst[size - 1] = 0;
}

LONG ParseInstallArgs(int argc, char** argv) {
  int count = argc - 1;  // arguments after the program name
  // The switch, table, drive and group make four; source, file, /SE and /V bring it to eight. Four
  // also guarantees that argv[4] exists below.
  if (count < 4 || count > 8) return Syntax();
  CopyBounded(Install.table_name, argv[2], sizeof Install.table_name);

  int next;
  PCSZ drive;
  // Two drive-like arguments in a row make the first the source: "B: C: 5" restores group 5 from
  // B: to C:.
  if (IsDrive(argv[3]) && !IsDrive(argv[4])) {
    drive = argv[3];
    next = 4;
  } else {
    if (count < 5) return Syntax();
    size_t len = strlen(argv[3]);
    // Leaves room for the added separator and the terminating zero.
    if (len + 2 > sizeof Install.source_dir) return Syntax();
    memcpy(Install.source_dir, argv[3], len + 1);
    // The images' names are appended to the directory: give it its separator.
    if (len > 0 && argv[3][len - 1] != '\\' && argv[3][len - 1] != ':') strcat(Install.source_dir, "\\");
    Install.have_source = 1;
    drive = argv[4];
    next = 5;
  }
  if (strlen(drive) != 2 || drive[1] != ':') return Syntax();
  Install.drive[0] = drive[0];
  Install.drive[1] = ':';
  Install.drive[2] = 0;

  if (next > count) return Syntax();
  PCSZ code = argv[next++];
  if (*code == 0) return Syntax();
  ULONG value = 0;
  for (PCSZ p = code; *p; p++) {
    if (*p < '0' || *p > '9') return Syntax();
    // Growth stops once the value passes 255, so long digit strings cannot overflow: "2560" stays
    // at 256 and is still refused. The remaining characters are still checked, so "300x" is a
    // syntax error.
    if (value <= 255) value = value * 10 + (ULONG)(*p - '0');
  }
  if (value > 255) {
    ShowMessage(MSG_GROUP_TOO_BIG, STATUS_FATAL, NULL);
    return Run.status;
  }
  Install.group = value;

  if (next <= count && argv[next][0] != '/') {
    CopyBounded(Install.single_name, argv[next], sizeof Install.single_name);
    Install.single = 1;
    next++;
  }
  for (; next <= count; next++) {
    if (strcmp(argv[next], "/SE") == 0 && !Install.silent) {
      Install.silent = 1;
    } else if (CompareNoCase(argv[next], "/V") == 0 && !Install.verify) {
      Install.verify = 1;
    } else {
      return Syntax();
    }
  }
  return 0;
}
