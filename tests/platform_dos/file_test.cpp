// Files: open actions, reading and writing, sharing, deletion, directories,
// dates, attributes, volume information.
#include <gtest/gtest.h>
#include <os2.h>
#include <os2/hostmove.h>
#include <dirent.h>
#include <sys/wait.h>
#include <sys/xattr.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "scratch.h"

namespace {

// The two action sets are opposites: kCreate succeeds whether or not the file exists and empties
// an old one, while kOpen makes no file and keeps the contents.
const ULONG kCreate = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
const ULONG kOpen = OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;

// Opens with initial size 0, normal attributes and no extended attributes. A caller that does not
// care about the action taken leaves it out, and a local receives it.
APIRET open_file(const char* path, HFILE* h, ULONG flags, ULONG mode, ULONG* action = nullptr) {
  ULONG a;
  return DosOpen(path, h, action ? action : &a, 0, FILE_NORMAL, flags, mode, nullptr);
}

}  // namespace

TEST(Files, CreateWriteSeekReadAndTheActionTaken) {
  ScratchDrives s;
  HFILE h;
  ULONG action = 0, n = 0;
  ASSERT_EQ(open_file("C:\\f.bin", &h, kCreate, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE, &action),
            (APIRET)NO_ERROR);
  EXPECT_EQ(action, (ULONG)FILE_CREATED);
  ASSERT_EQ(DosWrite(h, "hello world", 11, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 11u);
  ULONG pos = 0;
  // Five back from the end of 11 bytes is position 6, where "world" starts.
  ASSERT_EQ(DosSetFilePtr(h, -5, FILE_END, &pos), (APIRET)NO_ERROR);
  EXPECT_EQ(pos, 6u);
  char buf[16] = {};
  // Asking for 16 bytes with 5 left is a short read, not an error. The zeroed buffer supplies the
  // end of the string.
  ASSERT_EQ(DosRead(h, buf, sizeof buf, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 5u);
  EXPECT_STREQ(buf, "world");
  EXPECT_EQ(DosSetFilePtr(h, -1, FILE_BEGIN, &pos), (APIRET)ERROR_NEGATIVE_SEEK);
  // The seek methods run from 0 to 2, so 3 is an unknown method and not a bad position.
  EXPECT_EQ(DosSetFilePtr(h, 0, 3, &pos), (APIRET)ERROR_INVALID_FUNCTION);
  ASSERT_EQ(DosClose(h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosClose(h), (APIRET)ERROR_INVALID_HANDLE);

  // The same file in another spelling: the action must be FILE_TRUNCATED, as FILE_CREATED would
  // mean a second file beside the first.
  ASSERT_EQ(open_file("C:\\F.BIN", &h, kCreate, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, &action),
            (APIRET)NO_ERROR);
  EXPECT_EQ(action, (ULONG)FILE_TRUNCATED);
  // The access mode is held against the handle at each read or write, although the host
  // permissions would allow both.
  EXPECT_EQ(DosRead(h, buf, 1, &n), (APIRET)ERROR_ACCESS_DENIED);
  DosClose(h);
  ASSERT_EQ(open_file("C:\\f.bin", &h, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, &action),
            (APIRET)NO_ERROR);
  EXPECT_EQ(action, (ULONG)FILE_EXISTED);
  EXPECT_EQ(DosWrite(h, "x", 1, &n), (APIRET)ERROR_ACCESS_DENIED);
  DosClose(h);
}

TEST(Files, OpenFailuresCarryThePlatformsCodes) {
  ScratchDrives s;
  s.dir("sub");
  s.put("ro.txt");
  chmod((s.c() + "/ro.txt").c_str(), 0444);
  HFILE h;
  // A missing file and a missing directory give different codes, and an existing file that must
  // not exist gives the same code as a missing one. The rows with C:\x name a file that is not
  // there, so their codes also show that a bad mode or action is reported ahead of the missing
  // file.
  struct Case {
    const char* path;
    ULONG flags;
    ULONG mode;
    APIRET rc;
  } cases[] = {
      {"C:\\missing.txt", kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_OPEN_FAILED},
      {"C:\\nodir\\x.txt", kCreate, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, ERROR_PATH_NOT_FOUND},
      {"C:\\ro.txt", kOpen, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, ERROR_ACCESS_DENIED},
      {"C:\\ro.txt", OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
       OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_OPEN_FAILED},
      {"C:\\sub", kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_ACCESS_DENIED},
      {"C:\\x", kOpen, 3 | OPEN_SHARE_DENYNONE, ERROR_INVALID_ACCESS},
      {"C:\\x", 0x03, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_INVALID_PARAMETER},
      {"Q:\\x", kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, ERROR_INVALID_DRIVE},
  };
  for (const Case& c : cases) EXPECT_EQ(open_file(c.path, &h, c.flags, c.mode), c.rc) << c.path;
}

TEST(Files, SharingModesConflictWithinTheProcessAndAcrossProcesses) {
  ScratchDrives s;
  s.put("shared.txt", "data");
  HFILE a, b;
  ASSERT_EQ(open_file("C:\\shared.txt", &a, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE), (APIRET)NO_ERROR);
  // Refused for the write access it asks, which the first open denies.
  EXPECT_EQ(open_file("C:\\shared.txt", &b, kOpen, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE),
            (APIRET)ERROR_SHARING_VIOLATION);
  ASSERT_EQ(open_file("C:\\shared.txt", &b, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), (APIRET)NO_ERROR);
  DosClose(b);
  // Conflicts work the other way too: this open asks only to read, but denies the reading that the
  // first handle already does.
  EXPECT_EQ(open_file("C:\\shared.txt", &b, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD),
            (APIRET)ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosDelete("C:\\shared.txt"), (APIRET)ERROR_SHARING_VIOLATION);
  // The child tries the open while the parent still holds a, and hands the return code back as its
  // exit status. That carries only 8 bits, enough for ERROR_SHARING_VIOLATION (32). _exit leaves
  // without running the destructors and exit handlers that belong to the parent.
  pid_t child = fork();
  if (child == 0) {
    HFILE c;
    ULONG act;
    APIRET rc = DosOpen("C:\\shared.txt", &c, &act, 0, 0, kOpen, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr);
    _exit((int)rc);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), ERROR_SHARING_VIOLATION);
  DosClose(a);
  // With a closed, even an open that denies everything succeeds, so neither the refused opens nor
  // the child left a marker behind.
  ASSERT_EQ(open_file("C:\\shared.txt", &b, kOpen, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE),
            (APIRET)NO_ERROR);
  DosClose(b);
  EXPECT_EQ(DosDelete("C:\\shared.txt"), (APIRET)NO_ERROR);
}

// Markers that an earlier open holds but that do not touch the new open's
// access or sharing never refuse it, whatever lies between those that do.
TEST(Files, SharingLooksOnlyAtTheMarkersThatConflict) {
  ScratchDrives s;
  s.put("w.txt", "data");
  HFILE a, b, c;
  ASSERT_EQ(open_file("C:\\w.txt", &a, kOpen, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE), (APIRET)NO_ERROR);
  // Allowed, because the first open only writes and this one denies only reading.
  ASSERT_EQ(open_file("C:\\w.txt", &b, kOpen, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREAD), (APIRET)NO_ERROR);
  // Here b is in the way: it denies reading, while a denies nothing.
  EXPECT_EQ(open_file("C:\\w.txt", &c, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE),
            (APIRET)ERROR_SHARING_VIOLATION);
  // Refused because a and b both write, although neither of them denies anything this open asks
  // for.
  EXPECT_EQ(open_file("C:\\w.txt", &c, kOpen, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE),
            (APIRET)ERROR_SHARING_VIOLATION);
  DosClose(b);
  // Once b is gone a reader fits beside the writer a: a denies nothing and c denies nothing.
  ASSERT_EQ(open_file("C:\\w.txt", &c, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), (APIRET)NO_ERROR);
  DosClose(c);
  DosClose(a);
}

// Every pair of opens, the first one creating the file or opening it: the
// second is refused exactly when either denies what the other does.
TEST(Files, SharingOfEveryPairOfModes) {
  ScratchDrives s;
  const ULONG access[] = {OPEN_ACCESS_READONLY, OPEN_ACCESS_WRITEONLY, OPEN_ACCESS_READWRITE};
  const ULONG share[] = {OPEN_SHARE_DENYNONE, OPEN_SHARE_DENYWRITE, OPEN_SHARE_DENYREAD, OPEN_SHARE_DENYREADWRITE};
  // These four helpers restate the sharing rule in plain terms, so that the expected result does
  // not come from the code under test.
  auto reads = [](ULONG a) { return a != OPEN_ACCESS_WRITEONLY; };
  auto writes = [](ULONG a) { return a != OPEN_ACCESS_READONLY; };
  auto denies_read = [](ULONG m) { return m == OPEN_SHARE_DENYREAD || m == OPEN_SHARE_DENYREADWRITE; };
  auto denies_write = [](ULONG m) { return m == OPEN_SHARE_DENYWRITE || m == OPEN_SHARE_DENYREADWRITE; };
  // Two ways to start, times 12 modes for the first open, times 12 for the second: 288 pairs.
  for (bool creates : {false, true})
    for (ULONG a1 : access)
      for (ULONG s1 : share)
        for (ULONG a2 : access)
          for (ULONG s2 : share) {
            SCOPED_TRACE(testing::Message() << "creates " << creates << ", first " << a1 << "/" << s1 << ", second "
                                            << a2 << "/" << s2);
            // The result is ignored, as in the first round there is no file to delete. In later
            // rounds the delete works only because both handles were closed.
            DosDelete("C:\\pair.txt");
            if (!creates) s.put("pair.txt", "data");
            HFILE first, second;
            ULONG act;
            ASSERT_EQ(DosOpen("C:\\pair.txt", &first, &act, 0, FILE_NORMAL, creates ? kCreate : kOpen, a1 | s1, nullptr),
                      (APIRET)NO_ERROR);
            EXPECT_EQ(act, creates ? (ULONG)FILE_CREATED : (ULONG)FILE_EXISTED);
            // Both directions count. A first open that denies writing meets a second for read and
            // write: conflict. The same first open meets a second that only reads and denies
            // nothing: no conflict, unless the first itself does something the second denies.
            bool conflict = (denies_read(s1) && reads(a2)) || (denies_write(s1) && writes(a2)) ||
                            (denies_read(s2) && reads(a1)) || (denies_write(s2) && writes(a1));
            APIRET rc = open_file("C:\\pair.txt", &second, kOpen, a2 | s2);
            EXPECT_EQ(rc, conflict ? (APIRET)ERROR_SHARING_VIOLATION : (APIRET)NO_ERROR);
            // A handle left open here would make the next round's delete fail, and the creating
            // case would then find an old file.
            if (rc == NO_ERROR) DosClose(second);
            DosClose(first);
          }
}

// The directory a file was created in is kept for the next creation there
// only while it is the same, unchanged directory: replaced by another one, by
// a link, or moved away with a link to it in its place, the next file goes to
// the new directory or is refused, never through the link.
TEST(Files, ACreationFollowsTheDirectoryAsItIsNow) {
  ScratchDrives s;
  struct Case {
    const char* name;
    int swap;  // 0 another directory, 1 a link to D:, 2 moved to D: and linked back
    APIRET second;
  } cases[] = {
      {"replaced", 0, NO_ERROR},
      {"link", 1, ERROR_PATH_NOT_FOUND},
      {"moved", 2, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = s.c() + "/" + c.name;
    s.dir(c.name);
    std::string os2dir = std::string("C:\\") + c.name;
    HFILE h;
    // The first creation gives the platform the chance to remember this directory; the swap below
    // then happens without its knowledge.
    ASSERT_EQ(open_file((os2dir + "\\a.txt").c_str(), &h, kCreate, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE),
              (APIRET)NO_ERROR);
    DosClose(h);
    std::string moved = s.d() + "/" + c.name;
    if (c.swap == 0) {
      ASSERT_EQ(system(("rm -rf '" + dir + "' && mkdir '" + dir + "'").c_str()), 0);
    } else if (c.swap == 1) {
      ASSERT_EQ(system(("rm -rf '" + dir + "'").c_str()), 0);
      // The name now leads to D:, so a path simply followed by the host would put b.txt in the
      // root of that drive.
      ASSERT_EQ(symlink(s.d().c_str(), dir.c_str()), 0);
    } else {
      // The hardest case: through the link the very same directory is still reached, so comparing
      // directory identity alone would not notice the swap.
      ASSERT_EQ(rename(dir.c_str(), moved.c_str()), 0);
      ASSERT_EQ(symlink(moved.c_str(), dir.c_str()), 0);
    }
    APIRET rc = open_file((os2dir + "\\b.txt").c_str(), &h, kCreate, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE);
    EXPECT_EQ(rc, c.second);
    if (rc == NO_ERROR) DosClose(h);
    struct stat st;
    // The host's view must agree with the return code: b.txt is there after a success and absent
    // after a refusal.
    EXPECT_EQ(lstat((dir + "/b.txt").c_str(), &st) == 0, c.second == NO_ERROR);
    // The two places where a creation through a link would land: the root of D:, and the moved
    // directory.
    EXPECT_NE(lstat((s.d() + "/b.txt").c_str(), &st), 0);
    EXPECT_NE(lstat((moved + "/b.txt").c_str(), &st), 0);
  }
}

// A file the host made behind the platform's back, in a directory the
// platform has just created files in, is opened, not created anew, also
// when it differs in case.
TEST(Files, ACreationMeetsAFileTheHostJustMade) {
  ScratchDrives s;
  s.dir("out");
  HFILE h;
  ULONG act, n;
  ASSERT_EQ(open_file("C:\\out\\first.txt", &h, kCreate, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE),
            (APIRET)NO_ERROR);
  DosClose(h);
  // Both files appear only after the platform has created first.txt here, so anything it
  // remembered about the directory's contents is out of date.
  s.put("out/same.txt", "host");
  s.put("out/OTHER.TXT", "host");
  const ULONG open_or_create = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
  for (const char* name : {"C:\\out\\same.txt", "C:\\out\\other.txt"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(open_file(name, &h, open_or_create, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE, &act), (APIRET)NO_ERROR);
    // The action and the contents together rule out a new file and an emptied old one.
    EXPECT_EQ(act, (ULONG)FILE_EXISTED);
    char buf[8] = {};
    EXPECT_EQ(DosRead(h, buf, sizeof buf, &n), (APIRET)NO_ERROR);
    EXPECT_STREQ(buf, "host");
    DosClose(h);
  }
  // The host keeps OTHER.TXT under its own spelling; a lower-case name here would mean a twin had
  // been created.
  EXPECT_FALSE(s.exists("out/other.txt"));
}

// The names in a host directory.
static std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  // A directory that cannot be opened gives an empty list, the same as one without entries.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  // readdir promises no order, so the names are sorted to let callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

// A file without a name is seen nowhere until it is named; closed before,
// it is gone, also from a directory moved meanwhile. Named, it takes its
// target's place where a move of a closed file would, and only once.
TEST(Files, AnUnnamedFileIsSeenOnlyOnceNamed) {
  ScratchDrives s;
  s.dir("out");
  HFILE h;
  ULONG n;
  // The path given here chooses the directory, while the name stays unused. Not every file system
  // can hold a file without a name, and on those the test is skipped.
  APIRET rc = DosOpenUnnamed("C:\\out\\a.txt", &h);
  if (rc == ERROR_NOT_SUPPORTED) GTEST_SKIP() << "no unnamed files on this file system";
  ASSERT_EQ(rc, (APIRET)NO_ERROR);
  ASSERT_EQ(DosWrite(h, "lost", 4, &n), (APIRET)NO_ERROR);
  EXPECT_TRUE(names_in(s.c() + "/out").empty());
  // Moving the directory while the handle is open checks that the close neither needs the old path
  // nor leaves an entry in the new place.
  ASSERT_EQ(rename((s.c() + "/out").c_str(), (s.c() + "/moved").c_str()), 0);
  EXPECT_EQ(DosClose(h), (APIRET)NO_ERROR);
  EXPECT_TRUE(names_in(s.c() + "/moved").empty());

  // The first directory was renamed away, so a fresh one is needed under the old name.
  s.dir("out");
  s.put("out/b.txt", "old");
  ASSERT_EQ(DosOpenUnnamed("C:\\out\\b.txt", &h), (APIRET)NO_ERROR);
  ASSERT_EQ(DosWrite(h, "new", 3, &n), (APIRET)NO_ERROR);
  // The target is matched without regard to case and keeps its stored spelling: the list below has
  // b.txt, not B.TXT.
  EXPECT_EQ(DosNameReplacing(h, "C:\\out\\B.TXT"), (APIRET)NO_ERROR);
  // A handle can be named once. The second try reports an invalid handle, yet the handle stays
  // open and its close succeeds.
  EXPECT_EQ(DosNameReplacing(h, "C:\\out\\c.txt"), (APIRET)ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosClose(h), (APIRET)NO_ERROR);
  // The same call with no target in place: the file simply appears as c.txt.
  ASSERT_EQ(DosOpenUnnamed("C:\\out\\c.txt", &h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosNameReplacing(h, "C:\\out\\c.txt"), (APIRET)NO_ERROR);
  EXPECT_EQ(DosClose(h), (APIRET)NO_ERROR);
  EXPECT_EQ(names_in(s.c() + "/out"), (std::vector<std::string>{"b.txt", "c.txt"}));
  std::ifstream in(s.c() + "/out/b.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");

  // A target a replace would refuse is left as it is, and nothing is named.
  chmod((s.c() + "/out/b.txt").c_str(), 0444);
  // A read-only target does not hinder the opening; the refusal comes only when the file is to
  // take its place.
  ASSERT_EQ(DosOpenUnnamed("C:\\out\\b.txt", &h), (APIRET)NO_ERROR);
  EXPECT_EQ(DosNameReplacing(h, "C:\\out\\b.txt"), (APIRET)ERROR_ACCESS_DENIED);
  // Naming works within one drive only. Both refusals leave the handle open, as the successful
  // close shows.
  EXPECT_EQ(DosNameReplacing(h, "D:\\b.txt"), (APIRET)ERROR_NOT_SAME_DEVICE);
  EXPECT_EQ(DosClose(h), (APIRET)NO_ERROR);
  EXPECT_EQ(names_in(s.c() + "/out"), (std::vector<std::string>{"b.txt", "c.txt"}));
  EXPECT_EQ(DosNameReplacing(h, "C:\\out\\d.txt"), (APIRET)ERROR_INVALID_HANDLE);
}

TEST(Files, TheNulDevice) {
  HFILE h;
  ULONG act, n = 0;
  // Opened by its bare name, with no scratch drives set up.
  ASSERT_EQ(DosOpen("nul", &h, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYNONE,
                    nullptr),
            (APIRET)NO_ERROR);
  // A write reports all 4 bytes as written, and the read that follows gets 0 bytes, the normal
  // sign of the end of a file.
  ASSERT_EQ(DosWrite(h, "gone", 4, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 4u);
  char c;
  ASSERT_EQ(DosRead(h, &c, 1, &n), (APIRET)NO_ERROR);
  EXPECT_EQ(n, 0u);
  DosClose(h);
}

TEST(Files, DeleteDirectoriesAndMove) {
  ScratchDrives s;
  s.put("ro.txt");
  chmod((s.c() + "/ro.txt").c_str(), 0444);
  EXPECT_EQ(DosDelete("C:\\ro.txt"), (APIRET)ERROR_ACCESS_DENIED);
  // A delete tells a missing file from a missing directory, and its code for a missing file
  // differs from the one DosOpen gives.
  EXPECT_EQ(DosDelete("C:\\none.txt"), (APIRET)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosDelete("C:\\nodir\\none.txt"), (APIRET)ERROR_PATH_NOT_FOUND);
  ASSERT_EQ(DosCreateDir("C:\\T.INS", nullptr), (APIRET)NO_ERROR);
  // The other spelling names the directory just made, so this is a refusal and not a second
  // directory.
  EXPECT_EQ(DosCreateDir("C:\\t.ins", nullptr), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCreateDir("C:\\no\\t", nullptr), (APIRET)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosDelete("C:\\T.INS"), (APIRET)ERROR_ACCESS_DENIED);
  s.put("T.INS/inner");
  EXPECT_EQ(DosDeleteDir("C:\\T.INS"), (APIRET)ERROR_ACCESS_DENIED);
  // Moving the only entry out also empties T.INS, which the successful DosDeleteDir at the end
  // relies on.
  ASSERT_EQ(DosMove("C:\\T.INS\\inner", "C:\\moved"), (APIRET)NO_ERROR);
  EXPECT_TRUE(s.exists("moved"));
  EXPECT_EQ(DosMove("C:\\moved", "C:\\ro.txt"), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosMove("C:\\moved", "D:\\moved"), (APIRET)ERROR_NOT_SAME_DEVICE);
  // Source and target are the same file here, so the rule against an existing target must not stop
  // a change of case.
  ASSERT_EQ(DosMove("C:\\moved", "C:\\MOVED"), (APIRET)NO_ERROR);
  EXPECT_TRUE(s.exists("MOVED"));
  ASSERT_EQ(DosSetCurrentDir("C:\\T.INS"), (APIRET)NO_ERROR);
  // The directory is empty by now, so being the current one is all that holds it; moving back to
  // the root releases it.
  EXPECT_EQ(DosDeleteDir("C:\\T.INS"), (APIRET)ERROR_CURRENT_DIRECTORY);
  ASSERT_EQ(DosSetCurrentDir("C:\\"), (APIRET)NO_ERROR);
  EXPECT_EQ(DosDeleteDir("C:\\T.INS"), (APIRET)NO_ERROR);
}

TEST(Files, DatesRoundTripAndZeroFieldsLeaveThemUnchanged) {
  ScratchDrives s;
  s.put("d.txt");
  FILESTATUS3 fs;
  ASSERT_EQ(DosQueryPathInfo("C:\\d.txt", FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  FILESTATUS3 set;
  memset(&set, 0, sizeof set);
  // Years count from 1980 and seconds in steps of two, so this stamp is 3 February 2001, 04:05:06.
  set.fdateLastWrite.year = 21;
  set.fdateLastWrite.month = 2;
  set.fdateLastWrite.day = 3;
  set.ftimeLastWrite.hours = 4;
  set.ftimeLastWrite.minutes = 5;
  set.ftimeLastWrite.twosecs = 3;
  // The attributes have no "leave unchanged" value, since 0 clears them, so the current ones are
  // passed along.
  set.attrFile = fs.attrFile;
  ASSERT_EQ(DosSetPathInfo("C:\\d.txt", FIL_STANDARD, &set, sizeof set, DSPI_WRTTHRU), (APIRET)NO_ERROR);
  FILESTATUS3 got;
  ASSERT_EQ(DosQueryPathInfo("C:\\d.txt", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  // The date and time are packed bit fields of 2 bytes each, without a comparison of their own, so
  // their bytes are compared.
  EXPECT_EQ(memcmp(&got.fdateLastWrite, &set.fdateLastWrite, 2), 0);
  EXPECT_EQ(memcmp(&got.ftimeLastWrite, &set.ftimeLastWrite, 2), 0);
  // The access date was 0 in the request and must still be what it was before the call.
  EXPECT_EQ(memcmp(&got.fdateLastAccess, &fs.fdateLastAccess, 2), 0);
  // Only the attributes this time: the write stamp stays.
  FILESTATUS3 attr_only;
  memset(&attr_only, 0, sizeof attr_only);
  attr_only.attrFile = FILE_ARCHIVED;
  ASSERT_EQ(DosSetPathInfo("C:\\d.txt", FIL_STANDARD, &attr_only, sizeof attr_only, 0), (APIRET)NO_ERROR);
  ASSERT_EQ(DosQueryPathInfo("C:\\d.txt", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  EXPECT_EQ(memcmp(&got.fdateLastWrite, &set.fdateLastWrite, 2), 0);
  EXPECT_EQ(got.attrFile, (ULONG)FILE_ARCHIVED);
  // Only the month is out of range; the whole request is refused.
  set.fdateLastWrite.month = 13;
  EXPECT_EQ(DosSetPathInfo("C:\\d.txt", FIL_STANDARD, &set, sizeof set, 0), (APIRET)ERROR_INVALID_PARAMETER);
  // Ten bytes cannot hold a FILESTATUS3, so the length is refused.
  EXPECT_EQ(DosQueryPathInfo("C:\\d.txt", FIL_STANDARD, &got, 10), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(DosQueryPathInfo("C:\\d.txt", 7, &got, sizeof got), (APIRET)ERROR_INVALID_LEVEL);
  EXPECT_EQ(DosQueryPathInfo("C:\\none", FIL_STANDARD, &got, sizeof got), (APIRET)ERROR_FILE_NOT_FOUND);
}

TEST(Files, AttributesLiveInPermissionsAndDosAttrib) {
  ScratchDrives s;
  s.put("a.txt");
  s.put(".hidden");
  FILESTATUS3 fs;
  memset(&fs, 0, sizeof fs);
  fs.attrFile = FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
  ASSERT_EQ(DosSetPathInfo("C:\\a.txt", FIL_STANDARD, &fs, sizeof fs, 0), (APIRET)NO_ERROR);
  char v[32] = {};
  ASSERT_GT(getxattr((s.c() + "/a.txt").c_str(), "user.DOSATTRIB", v, sizeof v), 0);
  // Hidden 0x02, system 0x04 and archived 0x20 add up to 0x26. Read-only (0x01) is missing from
  // the record because it lives in the file's write permission, checked next.
  EXPECT_STREQ(v, "0x26");
  struct stat st;
  stat((s.c() + "/a.txt").c_str(), &st);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  FILESTATUS3 got;
  ASSERT_EQ(DosQueryPathInfo("C:\\A.TXT", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.attrFile, fs.attrFile);
  fs.attrFile = 0;
  ASSERT_EQ(DosSetPathInfo("C:\\a.txt", FIL_STANDARD, &fs, sizeof fs, 0), (APIRET)NO_ERROR);
  ASSERT_EQ(DosQueryPathInfo("C:\\a.txt", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.attrFile, 0u);
  // No record was written for this file: the leading dot alone makes it hidden.
  ASSERT_EQ(DosQueryPathInfo("C:\\.hidden", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.attrFile, (ULONG)FILE_HIDDEN);
  // The binary form another tool writes: version 3, attributes 0x04.
  const unsigned char bin[] = {3, 0, 3, 0, 0x04, 0, 0, 0, 0, 0, 0, 0};
  // Written by the host directly, so the platform has to accept this form as well as the text form
  // it writes itself.
  setxattr((s.c() + "/a.txt").c_str(), "user.DOSATTRIB", bin, sizeof bin, 0);
  ASSERT_EQ(DosQueryPathInfo("C:\\a.txt", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.attrFile, (ULONG)FILE_SYSTEM);
}

// Attributes read once are remembered, but a change by the host behind the
// platform's back is seen at the next query, by name and by handle, also
// when the file is replaced by another one.
TEST(Files, AttributesChangedByTheHostAreSeen) {
  ScratchDrives s;
  s.put("old.txt");
  std::string host = s.c() + "/old.txt";
  // Older than any tick of the clock, as most files are.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // The steps run in order on the same file, each starting from the state the one before left.
  struct Step {
    const char* what;
    const char* value;  // nullptr: no record at all; "new": the file replaced, hidden
    ULONG attr;
  } steps[] = {
      {"untouched", nullptr, 0},
      {"hidden set", "0x2", FILE_HIDDEN},
      {"system instead", "0x4", FILE_SYSTEM},
      {"record removed", nullptr, 0},
      {"replaced", "new", FILE_HIDDEN | FILE_ARCHIVED},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.what);
    if (st.value && strcmp(st.value, "new") == 0) {
      std::string other = s.c() + "/other.txt";
      // The temporary stream closes at the end of this statement, so the content is written before
      // the file is moved into place.
      std::ofstream(other) << "y";
      // 0x22 is hidden 0x02 plus archived 0x20. The length 4 leaves out the closing zero.
      ASSERT_EQ(setxattr(other.c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
      // The path stays the same but a different file stands behind it, so attributes remembered by
      // name alone would be stale.
      ASSERT_EQ(rename(other.c_str(), host.c_str()), 0);
    } else if (st.value) {
      ASSERT_EQ(setxattr(host.c_str(), "user.DOSATTRIB", st.value, strlen(st.value), 0), 0);
    } else {
      // The result is ignored because in the first step there is no record to remove.
      removexattr(host.c_str(), "user.DOSATTRIB");
    }
    FILESTATUS3 got;
    // The first query has to notice the change; the second may answer from memory and must say the
    // same.
    for (int twice = 0; twice < 2; ++twice) {
      ASSERT_EQ(DosQueryPathInfo("C:\\old.txt", FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
      EXPECT_EQ(got.attrFile, st.attr);
    }
    HFILE h;
    ASSERT_EQ(open_file("C:\\old.txt", &h, kOpen, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE), (APIRET)NO_ERROR);
    ASSERT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &got, sizeof got), (APIRET)NO_ERROR);
    EXPECT_EQ(got.attrFile, st.attr);
    DosClose(h);
  }
}

TEST(Files, FullNameAndVolumeInformation) {
  // Each drive gets a set amount of free space, so that the figures below do not depend on the
  // host's disk.
  ScratchDrives s(",free=1000000", ",free=999999");
  s.dir("Dir");
  char full[CCHMAXPATH];
  // Parts that exist take their stored spelling (Dir), the missing last part keeps the spelling
  // given, and the drive letter turns upper case.
  ASSERT_EQ(DosQueryPathInfo("c:\\dir\\..\\DIR\\new.txt", FIL_QUERYFULLNAME, full, sizeof full), (APIRET)NO_ERROR);
  EXPECT_STREQ(full, "C:\\Dir\\new.txt");
  // "C:\Dir" needs 7 bytes with its closing zero, so 4 are too few.
  EXPECT_EQ(DosQueryPathInfo("c:\\dir", FIL_QUERYFULLNAME, full, 4), (APIRET)ERROR_BUFFER_OVERFLOW);
  FSALLOCATE fa;
  // Drives are numbered from A: as 1, so 3 is C:, 4 is D:, and 17 further down is Q:, which is not
  // set up.
  ASSERT_EQ(DosQueryFSInfo(3, FSIL_ALLOC, &fa, sizeof fa), (APIRET)NO_ERROR);
  EXPECT_EQ(fa.cUnitAvail * fa.cSectorUnit * fa.cbSector, 1000000u);
  EXPECT_LE(fa.cUnitAvail, fa.cUnit);
  ASSERT_EQ(DosQueryFSInfo(4, FSIL_ALLOC, &fa, sizeof fa), (APIRET)NO_ERROR);
  // 999999 is odd, so no fixed even unit such as a 512-byte sector could give it; the free space
  // is reported to the byte.
  EXPECT_EQ(fa.cUnitAvail * fa.cSectorUnit * fa.cbSector, 999999u);
  // Widened to 64 bits first, as a 32-bit product would wrap around and pass this check whatever
  // the size.
  EXPECT_LE((unsigned long long)fa.cUnit * fa.cSectorUnit * fa.cbSector, 0xFFFFFFFFull);
  EXPECT_EQ(DosQueryFSInfo(17, FSIL_ALLOC, &fa, sizeof fa), (APIRET)ERROR_INVALID_DRIVE);
}

TEST(Files, DirectAccessOpenReportsTheKindOfDisk) {
  ScratchDrives s("", ",remote");
  HFILE h;
  ULONG act;
  // The bare drive name with the direct-access flag opens the drive itself and not a directory on
  // it.
  ASSERT_EQ(DosOpen("C:", &h, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE, nullptr),
            (APIRET)NO_ERROR);
  BYTE parm = 1;
  BIOSPARAMETERBLOCK bpb;
  ULONG cbp = 1, cbd = sizeof bpb;
  ASSERT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, &parm, 1, &cbp, &bpb, sizeof bpb, &cbd),
            (APIRET)NO_ERROR);
  EXPECT_EQ(bpb.bDeviceType, DEVTYPE_FIXED);
  EXPECT_EQ(bpb.fsDeviceAttr & 2, 0);
  DosClose(h);
  // Opening the remote drive works as well; the difference shows only when its device parameters
  // are asked for.
  ASSERT_EQ(DosOpen("D:", &h, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_FLAGS_DASD | OPEN_SHARE_DENYNONE, nullptr),
            (APIRET)NO_ERROR);
  EXPECT_EQ(DosDevIOCtl(h, IOCTL_DISK, DSK_GETDEVICEPARAMS, &parm, 1, &cbp, &bpb, sizeof bpb, &cbd),
            (APIRET)ERROR_NOT_SUPPORTED);
  DosClose(h);
}

TEST(Files, SymbolicLinksAreNotWrittenThroughAndFullNamesResolveThem) {
  ScratchDrives s;
  s.dir("target");
  std::string outside = s.d() + "/victim.txt";
  std::ofstream(outside) << "keep";
  // Both links lead from C: to D:, one to a file and one to the root of that drive.
  symlink(outside.c_str(), (s.c() + "/target/planted.txt").c_str());
  symlink(s.d().c_str(), (s.c() + "/target/jump").c_str());
  HFILE h;
  ULONG act, n;
  // The replace acts on the link itself: a new regular file takes its place, and the file it
  // pointed to keeps its contents.
  ASSERT_EQ(DosOpen("C:\\target\\planted.txt", &h, &act, 0, FILE_NORMAL,
                    OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr),
            (APIRET)NO_ERROR);
  DosWrite(h, "new", 3, &n);
  DosClose(h);
  std::ifstream in(outside);
  std::string kept;
  in >> kept;
  EXPECT_EQ(kept, "keep");
  struct stat st;
  // lstat looks at the name itself. stat would follow a surviving link and report a regular file
  // all the same.
  ASSERT_EQ(lstat((s.c() + "/target/planted.txt").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  char full[CCHMAXPATH];
  // Asking for the full name does follow the link, and the answer carries the drive where the
  // target lies.
  ASSERT_EQ(DosQueryPathInfo("C:\\target\\jump\\new.txt", FIL_QUERYFULLNAME, full, sizeof full), (APIRET)NO_ERROR);
  EXPECT_STREQ(full, "D:\\new.txt");
  // The host's root lies on neither scratch drive, so the name cannot be expressed and the path
  // counts as not found.
  symlink("/", (s.c() + "/target/out").c_str());
  EXPECT_EQ(DosQueryPathInfo("C:\\target\\out\\etc", FIL_QUERYFULLNAME, full, sizeof full),
            (APIRET)ERROR_PATH_NOT_FOUND);
}

TEST(Files, CopyVerifyAndTheHardErrorSwitch) {
  ScratchDrives s;
  s.put("src.txt", "payload");
  setxattr((s.c() + "/src.txt").c_str(), "user.KEEP", "v", 1, 0);
  ASSERT_EQ(DosCopy("C:\\src.txt", "C:\\dst.txt", 0), (APIRET)NO_ERROR);
  char v[4] = {};
  // The return value is the length of the value, so 1 shows that the extended attribute came along
  // with the copy.
  EXPECT_EQ(getxattr((s.c() + "/dst.txt").c_str(), "user.KEEP", v, sizeof v), 1);
  // An existing target is refused unless DCPY_EXISTING allows replacing it, as the next call does.
  EXPECT_EQ(DosCopy("C:\\src.txt", "C:\\dst.txt", 0), (APIRET)ERROR_ACCESS_DENIED);
  EXPECT_EQ(DosCopy("C:\\src.txt", "C:\\dst.txt", DCPY_EXISTING), (APIRET)NO_ERROR);
  EXPECT_EQ(DosCopy("C:\\src.txt", "D:\\dst.txt", DCPY_FAILEAS), (APIRET)ERROR_EAS_NOT_SUPPORTED);
  struct stat st;
  // The refused copy must not leave a target without its attributes behind.
  EXPECT_NE(stat((s.d() + "/dst.txt").c_str(), &st), 0);
  ASSERT_EQ(DosSetVerify(TRUE), (APIRET)NO_ERROR);
  // Starts as FALSE, so a query that writes nothing would fail the check for TRUE.
  BOOL32 on = FALSE;
  ASSERT_EQ(DosQueryVerify(&on), (APIRET)NO_ERROR);
  EXPECT_EQ(on, (BOOL32)TRUE);
  EXPECT_EQ(DosSetVerify(2), (APIRET)ERROR_INVALID_VERIFY_SWITCH);
  // The setting belongs to the process, so it is turned off again for the tests that follow.
  ASSERT_EQ(DosSetVerify(FALSE), (APIRET)NO_ERROR);
  EXPECT_EQ(DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION), (APIRET)NO_ERROR);
  EXPECT_EQ(DosError(FERR_ENABLEHARDERR), (APIRET)NO_ERROR);
  EXPECT_EQ(DosError(8), (APIRET)ERROR_INVALID_PARAMETER);
}

TEST(Files, InitialSizeSetSizeDuplicateAndFlush) {
  ScratchDrives s;
  HFILE h;
  ULONG act, n;
  // The file starts with 1000 bytes although nothing has been written to it yet.
  ASSERT_EQ(DosOpen("C:\\sized.bin", &h, &act, 1000, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW,
                    OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_WRITE_THROUGH, nullptr),
            (APIRET)NO_ERROR);
  FILESTATUS3 fs;
  ASSERT_EQ(DosQueryFileInfo(h, FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  EXPECT_EQ(fs.cbFile, 1000u);
  ASSERT_EQ(DosSetFileSize(h, 10), (APIRET)NO_ERROR);
  // The value -1 asks for any free handle number; another value would name the handle to use.
  HFILE d = (HFILE)-1;
  ASSERT_EQ(DosDupHandle(h, &d), (APIRET)NO_ERROR);
  EXPECT_NE(d, h);
  // Written through the duplicate, while the position is then read through the original: 3 on both
  // means that they share one.
  ASSERT_EQ(DosWrite(d, "abc", 3, &n), (APIRET)NO_ERROR);
  ASSERT_EQ(DosResetBuffer(d), (APIRET)NO_ERROR);
  ULONG pos = 0;
  ASSERT_EQ(DosSetFilePtr(h, 0, FILE_CURRENT, &pos), (APIRET)NO_ERROR);
  EXPECT_EQ(pos, 3u) << "a duplicate shares the file position";
  DosClose(h);
  // The duplicate still holds the deny-write open.
  HFILE w;
  EXPECT_EQ(DosOpen("C:\\sized.bin", &w, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
            (APIRET)ERROR_SHARING_VIOLATION);
  DosClose(d);
  ASSERT_EQ(DosQueryPathInfo("C:\\sized.bin", FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  // The 3 bytes were written inside the 10, so the size stays as DosSetFileSize left it.
  EXPECT_EQ(fs.cbFile, 10u);
  EXPECT_EQ(DosSetFileSize(12345, 1), (APIRET)ERROR_INVALID_HANDLE);
}

// A finished file moved over a target only where that leaves what
// replacing the target in place leaves; anything else is refused with
// nothing changed.
TEST(Files, MoveReplacingOnlyWhereItEqualsAReplaceInPlace) {
  ScratchDrives s;
  auto read = [&](const std::string& rel) {
    std::ifstream in(s.c() + "/" + rel, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  struct Case {
    const char* name;
    // An empty string means that nothing stands there; the other words choose the setup steps in
    // the loop.
    const char* target;  // what stands at C:\t beforehand
    APIRET rc;
  };
  // A second link and other permissions are refused because a move would differ from a replace in
  // place: the twin would keep the old contents, and the target would take on the new file's
  // permissions. Extended attributes and the attribute record are no obstacle, as a replace drops
  // them too.
  const Case cases[] = {
      {"missing", "", NO_ERROR},
      {"file", "file", NO_ERROR},
      {"file with EAs and an attribute record", "eas", NO_ERROR},
      {"symbolic link", "symlink", NO_ERROR},
      {"other spelling", "spelled", NO_ERROR},
      {"directory", "dir", ERROR_ACCESS_DENIED},
      {"read-only file", "ro", ERROR_ACCESS_DENIED},
      {"second link", "link", ERROR_NOT_SUPPORTED},
      {"other permissions", "mode", ERROR_NOT_SUPPORTED},
      {"open denying writes", "held", ERROR_SHARING_VIOLATION},
  };
  for (const Case& c : cases) {
    std::string kind = c.target;
    // The star stands outside the quotes so that the shell expands it; each case starts from an
    // empty drive.
    ASSERT_EQ(system(("rm -rf '" + s.c() + "'/*").c_str()), 0);
    s.put("new", "fresh");
    // The host name is T while the call below asks for t, so the match has to ignore case.
    std::string t = s.c() + (kind == "spelled" ? "/T" : "/t");
    HFILE held = 0;
    if (kind == "dir") s.dir("t");
    if (kind == "symlink") {
      s.put("elsewhere", "old");
      ASSERT_EQ(symlink("elsewhere", t.c_str()), 0);
    }
    if (kind != "" && kind != "dir" && kind != "symlink") s.put(kind == "spelled" ? "T" : "t", "old");
    if (kind == "ro") chmod(t.c_str(), 0444);
    if (kind == "mode") {
      struct stat fresh;
      ASSERT_EQ(stat((s.c() + "/new").c_str(), &fresh), 0);
      // Flips the group's read bit of the new file's own mode, which makes the two differ whatever
      // umask is in force.
      chmod(t.c_str(), (fresh.st_mode & 0777) ^ 040);
    }
    if (kind == "link") {
      ASSERT_EQ(link(t.c_str(), (s.c() + "/twin").c_str()), 0);
    }
    if (kind == "eas") {
      ASSERT_EQ(setxattr(t.c_str(), "user.OWN", "v", 1, 0), 0);
      ASSERT_EQ(setxattr(t.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);
    }
    if (kind == "held") {
      ULONG action;
      ASSERT_EQ(DosOpen("C:\\t", &held, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                        OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NULL),
                (APIRET)NO_ERROR);
    }
    // lstat, so that for a symbolic link the link and not the file it points to is recorded.
    struct stat before;
    bool existed = lstat(t.c_str(), &before) == 0;
    APIRET rc = DosMoveReplacing("C:\\new", "C:\\t");
    EXPECT_EQ(rc, c.rc) << c.name;
    struct stat after;
    bool there = lstat(t.c_str(), &after) == 0;
    if (rc == NO_ERROR) {
      EXPECT_FALSE(s.exists("new")) << c.name;
      // In the spelled case the moved file is found under T: the target's stored spelling wins
      // over the one in the call.
      EXPECT_EQ(read(kind == "spelled" ? "T" : "t"), "fresh") << c.name;
      EXPECT_TRUE(there && S_ISREG(after.st_mode)) << c.name;
      FILESTATUS3 fs;
      ASSERT_EQ(DosQueryPathInfo("C:\\t", FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
      // For the eas case this shows that the hidden attribute (0x2) went with the old file.
      EXPECT_EQ(fs.attrFile, (ULONG)FILE_NORMAL) << c.name;
      char names[256];
      // The names come as one run separated by zeros, and the length is negative on failure, which
      // is treated as no names.
      ssize_t n = listxattr(t.c_str(), names, sizeof names);
      EXPECT_EQ(std::string(names, n > 0 ? (size_t)n : 0).find("user.OWN"), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(read("new"), "fresh") << c.name;
      // The same inode and write time show that the target was neither replaced nor written to.
      EXPECT_TRUE(existed && there && after.st_ino == before.st_ino && after.st_mtime == before.st_mtime) << c.name;
    }
    if (kind == "symlink") {
      // The move replaced the link and did not write through it.
      EXPECT_EQ(read("elsewhere"), "old");
    }
    if (kind == "link") {
      // The other name of the old file must still read as before, which a write in place would
      // have changed.
      EXPECT_EQ(read("twin"), "old");
    }
    // Zero means that this case opened nothing; the handle had to stay open until after the move
    // to cause the conflict.
    if (held) DosClose(held);
  }
}
