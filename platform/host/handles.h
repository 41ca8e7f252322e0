// The file handle table. A handle is the host descriptor's number, so the
// standard handles 0, 1 and 2 are standard input, output and error; they are
// entered on first use.
//
// Sharing modes are kept as open-file-description locks on four marker
// bytes far beyond any file's end (has read access, denies write, has write
// access, denies read). Such locks belong to the descriptor, so they separate
// two handles of one process just as they separate two processes.
#pragma once
#include <os2.h>

#include <string>

namespace os2 {

struct HandleInfo {
  int fd = -1;
  int lock_fd = -1;    // descriptor holding the sharing markers (fd, a second one, or -1)
  ULONG access = 0;    // OPEN_ACCESS_*
  ULONG share = 0;     // OPEN_SHARE_*
  bool dasd = false;   // a whole drive opened for direct access
  int drive = 0;       // drive of the file, 0 for devices and standard handles
  std::string host;    // host path ("" for devices and standard handles)
  bool regular = false;  // known at open to be a regular file
  // A regular file on a local disk file system, where a read comes back
  // short only at the end of the file.
  bool whole_reads = false;
};

HFILE handle_add(const HandleInfo& info);
// Copies a handle's record; false for a handle that is not open.
bool handle_get(HFILE h, HandleInfo* out);
// What reading and writing need of a handle's record, without copying the
// rest; false for a handle that is not open.
struct HandleIo {
  int fd;
  ULONG access;
  bool dasd;
  bool regular;
  bool whole_reads;
};
bool handle_io(HFILE h, HandleIo* out);
// Removes a handle from the table; false when it is not open.
bool handle_take(HFILE h, HandleInfo* out);

// Checks the wanted access and sharing against every other open of the file
// behind fd and, when compatible, sets this open's markers on lock_fd.
// ERROR_SHARING_VIOLATION on a conflict. Hosts without such locks share freely.
// fresh: the file was just created by this open (O_EXCL); the markers are
// then set without a look, since another open could only have come in during
// that moment, as it could between a look and the setting.
APIRET share_acquire(int lock_fd, ULONG access, ULONG share, bool fresh = false);
// True when some descriptor (of any process) holds the file open through
// the platform's calls.
bool share_in_use(const std::string& host);

}  // namespace os2
