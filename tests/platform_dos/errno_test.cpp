// The errno tables, row by row: every row maps as listed, and the families
// differ from the general table where the platform's calls do.
#include <gtest/gtest.h>

#include <os2.h>

#include <cerrno>
#include <vector>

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

// Every code the tables can produce, and the few the layer returns of its
// own, has a text in the shipped message file: no program ever shows
// "cannot find message N" for an error of the platform.
TEST(ErrnoMap, EveryCodeHasAText) {
  std::vector<APIRET> codes = {ERROR_MAX_THRDS_REACHED, ERROR_EAS_DIDNT_FIT, ERROR_BUFFER_OVERFLOW,
                               ERROR_INVALID_NAME, ERROR_EAS_NOT_SUPPORTED, ERROR_EA_LIST_INCONSISTENT};
  for (ErrFamily f : {ErrFamily::General, ErrFamily::Open, ErrFamily::Io, ErrFamily::Find, ErrFamily::Delete,
                      ErrFamily::Dir, ErrFamily::Move, ErrFamily::Attr, ErrFamily::Ea, ErrFamily::Exec}) {
    size_t n = 0;
    const os2::ErrnoRow* rows = os2::errno_table(f, &n);
    for (size_t i = 0; i < n; ++i) codes.push_back(rows[i].rc);
    for (int err = 1; err < 134; ++err) codes.push_back(os2::map_errno(f, err));
  }
  for (APIRET code : codes) {
    char buf[512];
    ULONG len = 0;
    EXPECT_EQ(DosGetMessage(nullptr, 0, buf, sizeof buf, code, "oso001.msg", &len), (APIRET)NO_ERROR)
        << "message " << code;
  }
}
