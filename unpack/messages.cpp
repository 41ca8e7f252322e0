// The texts the utility carries for its own message numbers and for the
// system errors it reports; any other number comes from the platform's
// message file of the same name.
#include "messages.h"

#include <stdio.h>
#include <string.h>

#include "unpack_run.h"

// Holds message texts keyed by number, and the routines that write messages and output lines to
// the standard handles. ShowMessage records the exit status in Run, fetches the text for a number,
// puts the escaped insertion in place of %1 and writes the result to handle 1 or 2. WriteName and
// WriteNameLine pass names through EscapeName first, while WriteOut sends its text unchanged. A
// text containing %1 depends on the caller of ShowMessage supplying an insertion.
static const MSGBINDENTRY Messages[] = {
    {0, 'I', "Y N A R I%0"},
    {2, 'E', "The system cannot find the file specified.\r\n"},
    {3, 'E', "The system cannot find the path specified.\r\n"},
    {4, 'E', "The system cannot open the file.\r\n"},
    {5, 'E', "Access is denied.\r\n"},
    {8, 'E', "There is not enough storage available to\r\nprocess this command. All available storage is in use.\r\n"},
    {12, 'I', "The access code is invalid.\r\n"},
    {15, 'E', "The system cannot find the drive specified.\r\n"},
    {18, 'I', "There are no more files.\r\n"},
    {19, 'E', "The drive is currently write-protected.\r\n"},
    {20, 'E', "The system cannot find the device specified.\r\n"},
    {21, 'E', "The drive is not ready.\r\n"},
    {23, 'E', "Data error (cyclic redundancy check)\r\n"},
    {24, 'I', "The program issued a command but the\r\ncommand length is incorrect.\r\n"},
    {25, 'E', "The drive cannot locate a specific\r\narea or track on the disk.\r\n"},
    {26, 'E', "The specified disk or diskette cannot be accessed.\r\n"},
    {27, 'E', "The drive cannot find the sector(area) requested.\r\n"},
    {28, 'E', "The printer is out of paper, or there is not enough\r\nspace to create a spool file.\r\n"},
    {29, 'E', "The system cannot write to the specified device.\r\n"},
    {30, 'E', "The system cannot read from the specified device.\r\n"},
    {31, 'E', "A device attached to the system is not functioning.\r\n"},
    {32, 'E', "The process cannot access the file because\r\nit is being used by another process.\r\n"},
    {33, 'E', "The process cannot access the file because\r\nanother process has locked a portion of the file.\r\n"},
    {36, 'E', "The system has detected an overflow in the\r\nsharing buffer.\r\n"},
    {82, 'E', "The directory or file cannot be created.\r\n"},
    {108, 'E', "The disk is in use or locked by\r\nanother process.\r\n"},
    {110, 'I', "The system cannot open the\r\ndevice or file specified.\r\n"},
    {112, 'E', "There is not enough space on the disk.\r\n"},
    {113, 'I', "No more internal file identifiers available.\r\n"},
    {206, 'E', "The file name or extension is too long.\r\n"},
    {208, 'I', "The global file name characters, * or ? are entered\r\nincorrectly or too many global file name characters are specified.\r\n"},
    {284, 'I', "The extended attributes for the file or directory\r\nwere discarded because the target file system does not\r\nsupport extended attributes.\r\n"},
    {396, 'E', "The system cannot find the COUNTRY.SYS file.\r\n"},
    {397, 'E', "OS/2 cannot open the COUNTRY.SYS file.\r\n"},
    {401, 'I', "Record this message number and contact your\r\nService Representative.\r\n"},
    {1003, 'E', "The syntax of the command is incorrect.\r\n"},
    {1049, 'I', "%1 file(s) copied.\r\n"},
    {1078, 'E', "The file cannot be copied onto itself.\r\n"},
    {1216, 'I', "%1 file(s) unpacked.\r\n"},
    {1217, 'E', "The file cannot be decompressed with this version\r\nof the OS/2 UNPACK command.\r\n"},
    {1223, 'E', "The group code was not found in the group code table.\r\n"},
    {1224, 'E', "The group code exceeds the maximum value.\r\n"},
    {1225, 'E', "The packed file %1 is damaged: its contents cannot be decompressed.\r\n"},
    {1226, 'E', "The stored name %1 leads outside the target directory; the file is not restored.\r\n"},
    {1240, 'E', "The target directory %1 is no longer there; nothing more is restored.\r\n"},
    {1241, 'W', "%1 differs only in case from a file restored before it and replaces that file.\r\n"},
    {1242, 'I', "The extended attribute %1 is too large for the target file system;\r\nthe file is restored without its extended attributes.\r\n"},
    {1243, 'E', "The extended attribute %1 is too large for the target file system;\r\nthe file needs its extended attributes and is not restored.\r\n"},
    {1244, 'I', "Host paths reach the program through drive letters: set OS2_DRIVES,\r\nfor example OS2_DRIVES=\"C:=$HOME\", and name C:\\dir\\file.\r\n"},
    {1245, 'E', "The directory %1 does not exist. unpack creates no directories\r\n(with /P, every directory of a stored path must exist): create it first.\r\n"},
    {1246, 'E', "The option %1 is not known; unpack --help lists the options.\r\n"},
    {1247, 'E', "The path %1 cannot be reached through the drive table: name it with\r\na drive letter (C:\\dir\\file) or from the current directory.\r\n"},
    {1248, 'E', "The system reported error %1.\r\n"},
    {1694, 'E', "The path name is too long.\r\n"},
};
// The name given here has to stay equal to MessageFile below, which ShowMessage passes to
// DosGetMessage.
OS2_BIND_MESSAGES("oso001.msg", Messages);

static const char MessageFile[] = "oso001.msg";

// Control characters in text reach the output as they are, so names from outside go through
// WriteName instead. With line_end set, the CR LF is a second write; WriteNameLine avoids that
// split.
void WriteOut(PCSZ text, int line_end) {
  ULONG written;
  DosWrite(1, text, (ULONG)strlen(text), &written);
  if (line_end) DosWrite(1, "\r\n", 2, &written);
}

// A name too long for out is cut without notice, and out is always terminated, so size must be at
// least 1. A literal '^' is copied unchanged, so the result is for display and cannot be turned
// back into the name.
void EscapeName(PCSZ name, PCHAR out, ULONG size) {
  ULONG at = 0;
  // One pass adds up to two bytes and the terminator needs one more. With size 16 the last pass
  // starts at 12 at the latest, and the terminator lands at 14 or before.
  for (; *name != 0 && at + 3 < size; name++) {
    // The unsigned copy matters where CHAR is signed: a byte of 0x80 or above would otherwise be
    // negative and pass the test for control characters.
    BYTE b = (BYTE)*name;
    if (b < 0x20 || b == 0x7F) {
      out[at++] = '^';
      // Adding 0x40 gives the matching letter: a tab, 0x09, becomes 0x49, 'I'. DEL would leave the
      // ASCII range that way, so it gets '?'.
      out[at++] = b == 0x7F ? '?' : (CHAR)(b + 0x40);
    } else {
      out[at++] = (CHAR)b;
    }
  }
  out[at] = 0;
}

void WriteName(PCSZ name, int line_end) {
  CHAR escaped[UNPACK_PATH * 2 + 8];
  EscapeName(name, escaped, sizeof escaped);
  WriteOut(escaped, line_end);
}

// At most 8 bytes of prefix are kept, which leaves room for a name of UNPACK_PATH bytes even if
// every one is doubled by escaping.
void WriteNameLine(PCSZ prefix, PCSZ name) {
  CHAR line[UNPACK_PATH * 2 + 16];
  size_t n = strlen(prefix);
  if (n > 8) n = 8;
  memcpy(line, prefix, n);
  // The two bytes held back from EscapeName are for the CR LF.
  EscapeName(name, line + n, (ULONG)(sizeof line - n - 2));
  n += strlen(line + n);
  // Overwrites the terminator, so from here on only n tells where the line ends.
  line[n++] = '\r';
  line[n++] = '\n';
  ULONG written;
  DosWrite(1, line, (ULONG)n, &written);
}

void ShowMessage(ULONG msg, LONG exit_code, PCSZ insertion) {
  // Set before the lookup, so the status counts even when no text can be shown. Otherwise the
  // latest call decides, whatever code an earlier one left.
  if (Run.status != STATUS_INTERRUPTED) Run.status = exit_code;
  CHAR buf[1024];
  CHAR escaped[UNPACK_PATH * 2 + 8];
  if (insertion != NULL) EscapeName(insertion, escaped, sizeof escaped);
  // Without an insertion escaped stays unset; the count of 0 passed below keeps it from being
  // used.
  PCHAR table[1] = {escaped};
  ULONG len = 0;
  APIRET rc = DosGetMessage(table, insertion != NULL ? 1 : 0, buf, sizeof buf, msg, MessageFile, &len);
  // Excluding MSG_SYSTEM_ERROR avoids repeating a lookup that has just failed. The caller's
  // insertion is dropped here: if 999 has no text, the output is "The system reported error 999."
  if (rc == ERROR_MR_MID_NOT_FOUND && msg != MSG_SYSTEM_ERROR) {
    // A system error without a text anywhere: say which it was.
    CHAR number[16];
    snprintf(number, sizeof number, "%lu", (unsigned long)msg);
    PCHAR by_number[1] = {number};
    // Cleared so that the test after the retry cannot see a length left by the first call.
    len = 0;
    rc = DosGetMessage(by_number, 1, buf, sizeof buf, MSG_SYSTEM_ERROR, MessageFile, &len);
  }
  // An error that still delivered some text does not stop the output; what arrived is written.
  if (rc != NO_ERROR && len == 0) return;
  HFILE out = (msg == MSG_FILES_COPIED || msg == MSG_FILES_UNPACKED) ? 1 : 2;
  DosPutMessage(out, len, buf);
}
