// The state of one install-mode command and the steps that share it.
#pragma once
#include <os2.h>

#include "unpack_run.h"

enum {
  GROUP_TABLE_MAX = 65535,
  GROUP_TITLE_FIELD = 144,  // title field at the start of the table
  GROUP_TITLE_MAX = 63,
  GROUP_ENTRY_SIZE = 77,
  GROUP_DIR_OFFSET = 13,
  GROUP_DIR_FIELD = 64,
  FILE_RECORD_SIZE = 14,
  FILE_NAME_FIELD = 13,
  PROMPT_MONO = 0x70,
  PROMPT_COLOUR = 0x71,
  MSG_PROMPT_INSTALL_DISK = 1218,
  MSG_PROMPT_DISK = 1220,
  MSG_TRANSFER_NOTICE = 1222,
  MSG_GROUP_NOT_FOUND = 1223,
  MSG_GROUP_TOO_BIG = 1224,
  // Our own: a diskette prompt that no key can ever answer, and a table
  // whose file records lie beyond its end (%1: the table).
  MSG_NO_KEYS = 1227,
  MSG_TABLE_DAMAGED = 1228,
};

struct InstallRun {
  CHAR table_name[UNPACK_PATH];
  CHAR title[GROUP_TITLE_MAX + 1];
  CHAR source_dir[UNPACK_PATH + 2];  // ends in "\" when given
  int have_source;
  int disk_form;  // the "DISK_<n>" subdirectories are still in use
  CHAR drive[3];  // target drive, "X:"
  ULONG group;
  int single;  // a single file was named
  CHAR single_name[UNPACK_PATH];
  int silent;  // /SE: no screen, no prompts
  int verify;  // /V
  BYTE prompt_attr;
  int notice_pending;
  int go_on;      // cleared when a file is missing under /SE: the group ends
  int no_keys;    // standard input has ended: no prompt can be answered any more
  LONG highest;   // highest status of the command's files
  BYTE* table;
  ULONG table_size;
  ULONG entries_end;  // end of the group entry area
  int cursor_saved;
  VIOCURSORINFO cursor;
};

extern InstallRun Install;

// Reads the arguments into Install; 0, or the status after message 1003
// (status 5) or 1224 (status 4).
LONG ParseInstallArgs(int argc, char** argv);

// Reads the table file whole; 0 or the status after its message.
LONG ReadGroupTable();
void FreeGroupTable();
// The offset of the first group entry with this code at or after *pos (an
// offset into the table), moving pos past it; 0 when there is none before
// the end of the entry area.
ULONG FindGroupEntry(ULONG code, ULONG* pos);
// Processes the file records of the group entry at entry (offset).
void ProcessGroupFiles(ULONG entry);

// The screens.
BYTE PromptColour();
void HideCursor();
void RestoreCursor();
void ShowTransferNotice();
// Draws the diskette prompt for the source path and diskette number and
// waits for Enter: 0, STATUS_INTERRUPTED after Ctrl+C, or MSG_NO_KEYS when
// no key can ever come.
ULONG AskForDiskette(PCSZ source_path, ULONG diskette);
