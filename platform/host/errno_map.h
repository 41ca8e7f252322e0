// errno -> the platform's return codes, one table per family of operations.
// A code missing from a family's table falls back to the general table.
#pragma once
#include <os2.h>

namespace os2 {

enum class ErrFamily {
  General,  // anything not listed below
  Open,     // opening or creating a file
  Io,       // read, write, seek, size, sync
  Find,     // directory scans
  Delete,   // removing a file
  Dir,      // creating or removing a directory
  Move,     // renaming
  Attr,     // file information, attributes, times
  Ea,       // extended attributes (xattrs)
  Exec,     // starting programs, loading modules
};

struct ErrnoRow {
  int err;
  APIRET rc;
};

// The platform's code for errno value err in the given family.
APIRET map_errno(ErrFamily family, int err);

// The table of one family (for the tests that check it row by row).
const ErrnoRow* errno_table(ErrFamily family, size_t* count);

}  // namespace os2
