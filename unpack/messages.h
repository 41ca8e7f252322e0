// The utility's messages by number, shown through the platform's message
// service, and its plain output lines (CR LF line ends).
#pragma once
#include <os2.h>

enum {
  MSG_FILE_NOT_FOUND = 2,
  MSG_PATH_NOT_FOUND = 3,
  MSG_INVALID_DRIVE = 15,
  MSG_DISK_FULL = 112,
  MSG_EAS_NOT_SUPPORTED = 282,
  MSG_EAS_DISCARDED = 284,
  MSG_SYNTAX = 1003,
  MSG_FILES_COPIED = 1049,
  MSG_COPY_ONTO_ITSELF = 1078,
  MSG_FILES_UNPACKED = 1216,
  MSG_BAD_VERSION = 1217,
  MSG_PATH_TOO_LONG = 1694,
  // Our own: a packed file whose contents cannot be decoded (%1: its path),
  // and a stored name that would leave the target directory (%1: the name).
  MSG_DATA_ERROR = 1225,
  MSG_UNSAFE_NAME = 1226,
  MSG_TARGET_GONE = 1240,       // %1: the target directory
  MSG_CASE_COLLISION = 1241,    // %1: the later target name
  MSG_EA_TOO_LARGE = 1242,      // %1: the EA; restored without its EAs
  MSG_EA_TOO_LARGE_NEEDED = 1243,  // %1: the EA; the file is refused
  MSG_DRIVES_HINT = 1244,
  MSG_NO_TARGET_DIR = 1245,     // %1: the directory that does not exist
  MSG_UNKNOWN_OPTION = 1246,    // %1: the option
  MSG_NOT_A_DRIVE_PATH = 1247,  // %1: the path
  MSG_SYSTEM_ERROR = 1248,      // %1: an error number without a text of its own
};

// Sets the status to exit_code unless it is 3, then writes message msg
// (with insertion when not NULL) to standard output for the two count
// messages and to standard error for all others.
void ShowMessage(ULONG msg, LONG exit_code, PCSZ insertion);

// Writes text to standard output, then optionally a CR LF.
void WriteOut(PCSZ text, int line_end);
// The same for a name read from a packed file or a directory: control
// characters are written in caret form (ESC as "^[", CR as "^M", DEL as
// "^?"), so a stored name can never drive the terminal.
void WriteName(PCSZ name, int line_end);
// prefix, then the escaped name and a CR LF, in one write.
void WriteNameLine(PCSZ prefix, PCSZ name);
// Copies name into out (size bytes) in that escaped form.
void EscapeName(PCSZ name, PCHAR out, ULONG size);
