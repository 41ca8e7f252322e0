// The process-wide state of the unpack utility: the run settings of the
// current command, its exit status and counters, what is known about the
// target's extended-attribute support, and the packed file being walked.
// Install mode and the decompressor share it with the command line.
#pragma once
#include <os2.h>

#include "pack_header.h"

enum {
  UNPACK_PATH = 260,     // a path with its NUL
  UNPACK_MAX_ARGS = 10,  // the program name and nine more
};

enum UnpackStatus {
  STATUS_OK = 0,
  STATUS_NOT_FOUND = 1,
  STATUS_FILE_FAILED = 2,
  STATUS_INTERRUPTED = 3,  // sticky: no later message changes it
  STATUS_FATAL = 4,
  STATUS_SYNTAX = 5,       // ends the command at once; reported as 4
};

enum EaSupport { EA_SUPPORT_UNKNOWN, EA_SUPPORT_NONE, EA_SUPPORT_YES };

struct UnpackRun {
  volatile LONG status;
  // Run settings, cleared at the start of each command.
  int keep_paths;   // /P
  int strict_eas;   // /F
  int verify;       // /V
  int single_file;  // /N:
  int single_found;
  int list;         // /show
  int header_dump;  // /headerINFO
  int target_given;
  int target_existed;  // the target directory was there when the command began
  int dir_hint_shown;  // "the directory does not exist" said once per command
  CHAR single_name[UNPACK_PATH];
  CHAR source[UNPACK_PATH + 4];  // checked source (may end in "*")
  CHAR target[UNPACK_PATH + 4];  // checked target ("X:", or ending in "\")
  ULONG copied;
  ULONG unpacked;
  int ea_support;  // kept for the whole program run
  // The source file being processed.
  int multi_entry;
  int first_header;
  CHAR source_path[UNPACK_PATH + 4];
  HFILE packed;
  int packed_open;
  LONG highest;                       // highest status of the file's entries so far
  CHAR entry_target[UNPACK_PATH + 4];  // target path of the entry being restored
  ULONG walk_next_offset;              // where the walk goes on (from the decompressor)
  int walk_resume;                     // a following entry failed with status 2: go on behind it
  // The decompressor's run started at run_origin; run_continues: the next
  // entry the walk hands on lies within that run (its padding counts from
  // there), after an entry decoded ahead. walk_stopped: the run stopped
  // before such an entry, where the walk goes on.
  ULONG run_origin;
  int run_continues;
  int walk_stopped;
  BYTE lead_byte[256];                 // double-byte lead bytes of the code page
  int real_mode;
};

extern UnpackRun Run;

// Keeps the higher of the status and s; 3 stays 3.
void RaiseStatus(LONG s);
// Before the next file or entry: remember the highest status, then start
// again from 0 unless interrupted.
void NextItemStatus();
