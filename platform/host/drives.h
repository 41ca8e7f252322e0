// The drive table (OS2_DRIVES) and the per-process current drive and
// per-drive current directories. Drive numbers are 1 = A ... 26 = Z.
//
// OS2_DRIVES: entries "X:=/host/dir[,option...]" separated by ';'. Options:
// fixed (default), removable, remote, noea (no extended attributes),
// free=BYTES (cap on the free space reported). Default: C: = the home
// directory, Z: = /. At start (and on reload_settings) the current drive and
// its directory follow the process's working directory: the most specific
// drive whose host directory contains it.
#pragma once
#include <os2.h>

#include <cstdint>
#include <string>

namespace os2 {

enum class DriveKind { Fixed, Removable, Remote };

struct DriveInfo {
  std::string root;  // host directory, absolute, no trailing '/' except "/"
  DriveKind kind = DriveKind::Fixed;
  bool noea = false;
  bool free_capped = false;
  uint64_t free_cap = 0;
};

// Re-reads OS2_DRIVES and OS2_CODEPAGE and resets the current drive and
// directories from the process working directory. Tests call it after
// changing the environment.
void reload_settings();

bool drive_present(int drive);
bool drive_info(int drive, DriveInfo* out);
ULONG drive_map();  // bit 0 = A
int current_drive();
void set_current_drive(int drive);
// Current directory of a drive in the platform's form: code page bytes,
// components separated by '\', no leading '\' ("" for the root).
std::string drive_cwd(int drive);
void set_drive_cwd(int drive, const std::string& dir);

}  // namespace os2
