// The errno tables. Each family lists the errno values whose meaning is
// particular to it; everything else comes from the general table, and an
// errno found nowhere becomes ERROR_GEN_FAILURE (never success).
#include "host/errno_map.h"

#include <cerrno>

namespace os2 {
namespace {

// Translates host errno values into platform return codes by searching constant tables. map_errno
// gets the rows of the caller's family from errno_table, scans them with lookup, then scans these
// general rows, and settles on ERROR_GEN_FAILURE if neither has the value. A family row therefore
// overrides the general row for the same errno. The tables are never modified, so no locking is
// needed. A new family needs an ErrFamily value, a row array and an entry in families.
const ErrnoRow general_rows[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EPERM, ERROR_ACCESS_DENIED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EROFS, ERROR_WRITE_PROTECT},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ENOSPC, ERROR_DISK_FULL},
    {EDQUOT, ERROR_DISK_FULL},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ELOOP, ERROR_PATH_NOT_FOUND},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {EDEADLK, ERROR_LOCK_VIOLATION},
    {ENOLCK, ERROR_SHARING_BUFFER_EXCEEDED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EFAULT, ERROR_INVALID_ADDRESS},
    {EEXIST, ERROR_ACCESS_DENIED},
    {ENOTEMPTY, ERROR_ACCESS_DENIED},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EIO, ERROR_GEN_FAILURE},
    {ENXIO, ERROR_NOT_READY},
    {ENODEV, ERROR_NOT_READY},
    {ENOMEDIUM, ERROR_NOT_READY},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ESPIPE, ERROR_SEEK_ON_DEVICE},
    {EOVERFLOW, ERROR_INVALID_PARAMETER},
    {EFBIG, ERROR_DISK_FULL},
    {ENOTSUP, ERROR_NOT_SUPPORTED},
    {ENOSYS, ERROR_NOT_SUPPORTED},
    {EINTR, ERROR_INTERRUPT},
    {ESTALE, ERROR_NOT_READY},
    {ETIMEDOUT, ERROR_NOT_READY},
};

// EEXIST, ENXIO and ENODEV differ from the general table: an exclusive create that meets an
// existing name is a failed open, not a denied access. The other rows repeat the general codes.
const ErrnoRow open_rows[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},  // a missing directory is told apart before the call
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EEXIST, ERROR_OPEN_FAILED},
    {EISDIR, ERROR_ACCESS_DENIED},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {ENOSPC, ERROR_DISK_FULL},
    {ENXIO, ERROR_OPEN_FAILED},
    {ENODEV, ERROR_OPEN_FAILED},
};

// EIO is taken as a write fault, so file_read returns ERROR_READ_FAULT for it before coming here.
// EAGAIN means no data yet rather than a lock conflict.
const ErrnoRow io_rows[] = {
    {EIO, ERROR_WRITE_FAULT},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EAGAIN, ERROR_NO_DATA},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ESPIPE, ERROR_SEEK_ON_DEVICE},
    {EFBIG, ERROR_DISK_FULL},
    {ENOSPC, ERROR_DISK_FULL},
};

// ENOENT concerns the directory being scanned, hence a path error. Running out of descriptors is
// reported as running out of search handles.
const ErrnoRow find_rows[] = {
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EACCES, ERROR_ACCESS_DENIED},
    {EMFILE, ERROR_NO_MORE_SEARCH_HANDLES},
    {ENFILE, ERROR_NO_MORE_SEARCH_HANDLES},
};

// These rows agree with the general table. path_delete handles ENOENT itself, to tell a missing
// file from a missing directory.
const ErrnoRow delete_rows[] = {
    {EISDIR, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_SHARING_VIOLATION},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
};

// EBUSY becomes ERROR_CURRENT_DIRECTORY here instead of a sharing violation. EMLINK has no general
// row and would otherwise end as ERROR_GEN_FAILURE.
const ErrnoRow dir_rows[] = {
    {EEXIST, ERROR_ACCESS_DENIED},
    {ENOTEMPTY, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EBUSY, ERROR_CURRENT_DIRECTORY},
    {EMLINK, ERROR_CANNOT_MAKE},
    {ENOSPC, ERROR_DISK_FULL},
};

// rename reports EINVAL when a directory is moved into its own subtree, hence the circularity
// code.
const ErrnoRow move_rows[] = {
    {EEXIST, ERROR_ACCESS_DENIED},
    {ENOTEMPTY, ERROR_ACCESS_DENIED},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {EINVAL, ERROR_CIRCULARITY_REQUESTED},
    {EBUSY, ERROR_SHARING_VIOLATION},
};

const ErrnoRow attr_rows[] = {
    {EPERM, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_PARAMETER},
};

// ENOSPC means the attributes did not fit, not that the disk is full, and EINVAL points to the
// name. E2BIG and ERANGE have no general row.
const ErrnoRow ea_rows[] = {
    {ENOTSUP, ERROR_EAS_NOT_SUPPORTED},
    {E2BIG, ERROR_EAS_DIDNT_FIT},  // the host cannot hold a value or list of that size
    {ENOSPC, ERROR_EAS_DIDNT_FIT},
    {ERANGE, ERROR_EAS_DIDNT_FIT},
    {EPERM, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_EA_NAME},
};

// E2BIG covers arguments and environment together, and EAGAIN is the process limit; in other
// families the same values mean something else.
const ErrnoRow exec_rows[] = {
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {ENOEXEC, ERROR_BAD_EXE_FORMAT},
    {E2BIG, ERROR_BAD_ENVIRONMENT},
    {EACCES, ERROR_ACCESS_DENIED},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EAGAIN, ERROR_NO_PROC_SLOTS},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {ELIBBAD, ERROR_BAD_EXE_FORMAT},
};

struct Family {
  ErrFamily family;
  const ErrnoRow* rows;
  size_t count;
};

// The count comes from sizeof, so t must be a real array; a pointer would give a wrong count.
#define OS2_ROWS(f, t) {f, t, sizeof(t) / sizeof((t)[0])}
const Family families[] = {
    OS2_ROWS(ErrFamily::General, general_rows), OS2_ROWS(ErrFamily::Open, open_rows),
    OS2_ROWS(ErrFamily::Io, io_rows),           OS2_ROWS(ErrFamily::Find, find_rows),
    OS2_ROWS(ErrFamily::Delete, delete_rows),   OS2_ROWS(ErrFamily::Dir, dir_rows),
    OS2_ROWS(ErrFamily::Move, move_rows),       OS2_ROWS(ErrFamily::Attr, attr_rows),
    OS2_ROWS(ErrFamily::Ea, ea_rows),           OS2_ROWS(ErrFamily::Exec, exec_rows),
};
#undef OS2_ROWS

// The first match wins, so a second row for the same errno in one table would have no effect. On a
// miss *rc is left alone.
bool lookup(const ErrnoRow* rows, size_t count, int err, APIRET* rc) {
  for (size_t i = 0; i < count; ++i) {
    if (rows[i].err == err) {
      *rc = rows[i].rc;
      return true;
    }
  }
  return false;
}

}  // namespace

// The rows have static storage: they stay valid for the whole run and must not be freed. A family
// without an entry gives a null pointer and a count of 0.
const ErrnoRow* errno_table(ErrFamily family, size_t* count) {
  for (const Family& f : families) {
    if (f.family == family) {
      *count = f.count;
      return f.rows;
    }
  }
  *count = 0;
  return nullptr;
}

// With Find and ENOSPC, find_rows has no match and the general table gives ERROR_DISK_FULL; with
// Ea and ENOSPC, ea_rows answers first with ERROR_EAS_DIDNT_FIT. An err of 0 has no row and gives
// ERROR_GEN_FAILURE, so call this only after a failure, with errno saved before any other call can
// change it.
APIRET map_errno(ErrFamily family, int err) {
  APIRET rc = ERROR_GEN_FAILURE;
  size_t count = 0;
  const ErrnoRow* rows = errno_table(family, &count);
  if (rows && lookup(rows, count, err, &rc)) return rc;
  if (lookup(general_rows, sizeof general_rows / sizeof general_rows[0], err, &rc)) return rc;
  return ERROR_GEN_FAILURE;
}

}  // namespace os2
