// The errno tables, row by row: every row maps as listed, and the families
// differ from the general table where the platform's calls do.
#include <gtest/gtest.h>

#include <cerrno>

#include "host/errno_map.h"

using os2::ErrFamily;

TEST(ErrnoMap, EveryRowOfEveryFamilyMapsAsListed) {
  for (ErrFamily f : {ErrFamily::General, ErrFamily::Open, ErrFamily::Io, ErrFamily::Find, ErrFamily::Delete,
                      ErrFamily::Dir, ErrFamily::Move, ErrFamily::Attr, ErrFamily::Ea, ErrFamily::Exec}) {
    size_t n = 0;
    const os2::ErrnoRow* rows = os2::errno_table(f, &n);
    ASSERT_NE(rows, nullptr);
    ASSERT_GT(n, 0u);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(os2::map_errno(f, rows[i].err), rows[i].rc) << "family " << (int)f << " errno " << rows[i].err;
      EXPECT_NE(rows[i].rc, (APIRET)NO_ERROR) << "a failure must never map to success";
    }
  }
}

TEST(ErrnoMap, TheCodesCallersRelyOn) {
  struct Case {
    ErrFamily family;
    int err;
    APIRET rc;
  } cases[] = {
      {ErrFamily::General, ENOENT, ERROR_FILE_NOT_FOUND},
      {ErrFamily::Find, ENOENT, ERROR_PATH_NOT_FOUND},
      {ErrFamily::General, EACCES, ERROR_ACCESS_DENIED},
      {ErrFamily::General, ETXTBSY, ERROR_SHARING_VIOLATION},
      {ErrFamily::Io, ENOSPC, ERROR_DISK_FULL},
      {ErrFamily::General, ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
      {ErrFamily::Dir, EEXIST, ERROR_ACCESS_DENIED},
      {ErrFamily::Open, EEXIST, ERROR_OPEN_FAILED},
      {ErrFamily::Move, EXDEV, ERROR_NOT_SAME_DEVICE},
      {ErrFamily::Ea, ENOTSUP, ERROR_EAS_NOT_SUPPORTED},
      {ErrFamily::Ea, E2BIG, ERROR_EAS_DIDNT_FIT},
      {ErrFamily::Exec, ENOEXEC, ERROR_BAD_EXE_FORMAT},
      {ErrFamily::Io, EPIPE, ERROR_BROKEN_PIPE},
  };
  for (const Case& c : cases) EXPECT_EQ(os2::map_errno(c.family, c.err), c.rc) << c.err;
}

TEST(ErrnoMap, AnUnknownErrnoIsAFailure) {
  EXPECT_EQ(os2::map_errno(ErrFamily::Open, 99999), (APIRET)ERROR_GEN_FAILURE);
}
