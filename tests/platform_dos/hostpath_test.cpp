// The layer's host path calls: both directions of the drive table's mapping
// and the execute permission.
#include <gtest/gtest.h>
#include <os2.h>
#include <sys/stat.h>

#include "scratch.h"

// Takes names from host to platform and back, then the refusals of both calls.
TEST(HostPath, MapsBothWaysThroughTheDriveTable) {
  ScratchDrives s;
  s.dir("Apps");
  char path[CCHMAXPATH];
  // Only "Apps" exists; the missing last name is carried over as given.
  ASSERT_EQ(DosQueryPathFromHost((s.c() + "/Apps/new dir").c_str(), path, sizeof path), (APIRET)NO_ERROR);
  EXPECT_STREQ(path, "C:\\Apps\\new dir");
  ASSERT_EQ(DosQueryPathFromHost(s.d().c_str(), path, sizeof path), (APIRET)NO_ERROR);
  EXPECT_STREQ(path, "D:\\");
  char host[512];
  // "APPS" finds the stored "Apps", while "x.txt" does not exist and keeps its spelling.
  ASSERT_EQ(DosQueryHostPath("c:\\APPS\\x.txt", host, sizeof host), (APIRET)NO_ERROR);
  EXPECT_EQ(std::string(host), s.c() + "/Apps/x.txt");

  struct Case {
    std::string host;
    APIRET rc;
  } cases[] = {
      {"/", ERROR_PATH_NOT_FOUND},  // no drive holds the root in this table
      {"relative/name", ERROR_PATH_NOT_FOUND},
      {s.c() + "/../d", ERROR_PATH_NOT_FOUND},
      {"", ERROR_PATH_NOT_FOUND},
  };
  // The third case climbs out of C:'s directory and is refused, even though it leads to the one
  // mapped as D:.
  for (const Case& c : cases) EXPECT_EQ(DosQueryPathFromHost(c.host.c_str(), path, sizeof path), c.rc) << c.host;
  // "C:\Apps" takes seven characters and a terminator, so five bytes are too few.
  EXPECT_EQ(DosQueryPathFromHost((s.c() + "/Apps").c_str(), path, 5), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryHostPath("C:\\Apps", host, 3), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryHostPath("Q:\\x", host, sizeof host), (APIRET)ERROR_INVALID_DRIVE);
}

// Whoever may read the file gains the right to run it: 0644 becomes 0755, but 0600 becomes just
// 0700, so a private file stays private. A folder is refused.
TEST(HostPath, SetExecutableFollowsTheReadPermissions) {
  ScratchDrives s;
  s.put("tool");
  s.put("private");
  chmod((s.c() + "/tool").c_str(), 0644);
  chmod((s.c() + "/private").c_str(), 0600);
  s.dir("folder");
  ASSERT_EQ(DosSetExecutable("C:\\tool"), (APIRET)NO_ERROR);
  ASSERT_EQ(DosSetExecutable("C:\\PRIVATE"), (APIRET)NO_ERROR);
  struct stat st;
  ASSERT_EQ(stat((s.c() + "/tool").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(stat((s.c() + "/private").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(DosSetExecutable("C:\\folder"), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosSetExecutable("C:\\missing"), (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosSetExecutable("C:\\nodir\\missing"), (APIRET)ERROR_PATH_NOT_FOUND);
}
