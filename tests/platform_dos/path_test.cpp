// Path mapping: drives, case-insensitive lookup, "..", current directories,
// code page names.
#include <gtest/gtest.h>
#include <os2.h>

#include "host/codepage.h"
#include "host/name_table.h"
#include "host/pathmap.h"
#include "scratch.h"

// Existing parts take the host's spelling, and a missing last part keeps the caller's.
TEST(PathMap, FindsExistingNamesWithoutRegardToCaseAndKeepsNewNamesAsGiven) {
  ScratchDrives s;
  s.dir("Dir");
  s.put("Dir/File.TXT");
  os2::MappedPath mp;
  ASSERT_EQ(os2::map_path("c:\\DIR\\file.txt", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.c() + "/Dir/File.TXT");
  EXPECT_EQ(mp.os2, "C:\\Dir\\File.TXT");
  EXPECT_TRUE(mp.exists);
  ASSERT_EQ(os2::map_path("C:\\dir\\NewName.Dat", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.c() + "/Dir/NewName.Dat");
  EXPECT_FALSE(mp.exists);
  EXPECT_TRUE(mp.parent_exists);
  // A missing folder on the way is no error of the mapping itself; parent_exists tells the caller.
  ASSERT_EQ(os2::map_path("C:\\nodir\\x", &mp), (APIRET)NO_ERROR);
  EXPECT_FALSE(mp.parent_exists);
}

// The table of a directory's names, through many doublings of its index:
// every name is found under any case with its first spelling, a name that
// differs in one character or in length is not.
TEST(PathMap, TheNameTableFindsEveryNameWithoutRegardToCase) {
  os2::NameTable t;
  const int n = 20000;
  for (int i = 0; i < n; i++) ASSERT_TRUE(t.add("File" + std::to_string(i) + ".Dat"));
  // Adding a known name in another case succeeds but stores nothing new: the size grows by one in
  // all, for the accented name, and the loop below still finds the first spelling of File7.
  EXPECT_TRUE(t.add("FILE7.DAT"));
  EXPECT_TRUE(t.add("\xc3\xa9t\xc3\xa9"));
  EXPECT_EQ(t.size(), (size_t)n + 1);
  for (int i = 0; i < n; i++) {
    std::string lower = "file" + std::to_string(i) + ".dat";
    const char* hit = t.find(lower);
    ASSERT_NE(hit, nullptr) << lower;
    EXPECT_EQ(std::string(hit), "File" + std::to_string(i) + ".Dat");
  }
  // The last entry has a capital accented letter, which is not found: this table folds the case of
  // plain ASCII letters only, as the "T" in the next check shows.
  for (const char* absent : {"file20000.dat", "file7.da", "file7.datx", "", "file7.dat.", "\xc3\x89t\xc3\xa9"})
    EXPECT_EQ(t.find(absent), nullptr) << absent;
  EXPECT_STREQ(t.find("\xc3\xa9T\xc3\xa9"), "\xc3\xa9t\xc3\xa9");
  t.clear();
  EXPECT_EQ(t.find("file7.dat"), nullptr);
  EXPECT_TRUE(t.add("file7.dat"));
  EXPECT_STREQ(t.find("FILE7.DAT"), "file7.dat");
}

TEST(PathMap, DotDotStaysInsideTheDrive) {
  ScratchDrives s;
  os2::MappedPath mp;
  // The first ".." removes "a", the next two stand at the root and change nothing, and "." is
  // dropped, which leaves b and c. A forward slash separates as well.
  ASSERT_EQ(os2::map_path("C:\\a\\..\\..\\..\\b/./c", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.c() + "/b/c");
  EXPECT_EQ(mp.os2, "C:\\b\\c");
  // Without a backslash the path starts from D:'s current directory, here the root, and cannot
  // rise above it.
  ASSERT_EQ(os2::map_path("D:..", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.d());
  EXPECT_TRUE(mp.is_root);
}

// Wildcards and reserved characters are refused as part of a name, and so are names and paths that
// are too long.
TEST(PathMap, RejectsWhatThePlatformRejects) {
  ScratchDrives s;
  os2::MappedPath mp;
  struct Case {
    const char* path;
    APIRET rc;
  } cases[] = {
      {"Q:\\x", ERROR_INVALID_DRIVE},
      {"C:\\a<b", ERROR_INVALID_NAME},
      {"C:\\a|b", ERROR_INVALID_NAME},
      {"C:\\*\\x", ERROR_INVALID_NAME},
      {"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) EXPECT_EQ(os2::map_path(c.path, &mp), c.rc) << c.path;
  // Here one single name is too long, with 257 characters.
  std::string longname = "C:\\" + std::string(257, 'a');
  EXPECT_EQ(os2::map_path(longname.c_str(), &mp), (APIRET)ERROR_FILENAME_EXCED_RANGE);
  // Here every name is short and the whole is too long: from 2 characters, in steps of 9, the loop
  // stops at 263.
  std::string longpath = "C:";
  while (longpath.size() < 259) longpath += "\\abcdefgh";
  EXPECT_EQ(os2::map_path(longpath.c_str(), &mp), (APIRET)ERROR_FILENAME_EXCED_RANGE);
}

// Each drive remembers its own directory, and a name without a drive letter starts from that of
// the current drive.
TEST(PathMap, CurrentDirectoriesArePerDriveAndStartAtTheWorkingDirectory) {
  ScratchDrives s;
  s.dir("Work");
  s.put("Work/a.txt");
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), (APIRET)NO_ERROR);
  // Drives count from 1 for A:, so C: is 3. In the map A: is bit 0, so C: and D: are bits 2 and 3.
  EXPECT_EQ(disk, 3u);
  EXPECT_EQ(map, (1u << 2) | (1u << 3));
  ASSERT_EQ(DosSetCurrentDir("c:\\work"), (APIRET)NO_ERROR);
  BYTE buf[CCHMAXPATH];
  ULONG cb = sizeof buf;
  ASSERT_EQ(DosQueryCurrentDir(3, buf, &cb), (APIRET)NO_ERROR);
  EXPECT_STREQ((char*)buf, "Work");
  cb = 2;
  // Drive 0 stands for the current one. The call fails but reports the size needed: "Work" and its
  // terminator, 5 bytes.
  EXPECT_EQ(DosQueryCurrentDir(0, buf, &cb), (APIRET)ERROR_BUFFER_OVERFLOW);
  EXPECT_EQ(cb, 5u);
  os2::MappedPath mp;
  ASSERT_EQ(os2::map_path("A.TXT", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.c() + "/Work/a.txt");
  ASSERT_EQ(DosSetDefaultDisk(4), (APIRET)NO_ERROR);
  ASSERT_EQ(os2::map_path("x", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.d() + "/x");
  // D: is current now, yet C: still has Work as its directory.
  ASSERT_EQ(os2::map_path("C:a.txt", &mp), (APIRET)NO_ERROR);
  EXPECT_EQ(mp.host, s.c() + "/Work/a.txt");
  // Drive 17 is Q:, which the table does not hold.
  EXPECT_EQ(DosSetDefaultDisk(17), (APIRET)ERROR_INVALID_DRIVE);
  EXPECT_EQ(DosSetCurrentDir("C:\\nothere"), (APIRET)ERROR_PATH_NOT_FOUND);
  std::string os2path;
  ASSERT_EQ(os2::host_to_os2(s.c() + "/Work/a.txt", &os2path), (APIRET)NO_ERROR);
  EXPECT_EQ(os2path, "C:\\Work\\a.txt");
}

TEST(PathMap, WorkingDirectoryOutsideEveryDriveFallsBackToTheFirstDrive) {
  ScratchDrives s;
  chdir("/");
  // The working directory is taken over when the settings are read, so the move to "/" needs a
  // reload to be noticed.
  os2::reload_settings();
  ULONG disk = 0, map = 0;
  ASSERT_EQ(DosQueryCurrentDisk(&disk, &map), (APIRET)NO_ERROR);
  EXPECT_EQ(disk, 3u);
}

// Runs a test under code page 932. Setting the variable is enough at the start, because
// ScratchDrives reloads the settings when the test body creates it. At the end a reload is needed,
// or the code page would carry over into later tests.
class CodePage932 : public ::testing::Test {
 protected:
  void SetUp() override { setenv("OS2_CODEPAGE", "932", 1); }
  void TearDown() override {
    unsetenv("OS2_CODEPAGE");
    os2::reload_settings();
  }
};

TEST_F(CodePage932, ASecondByteOf0x5CIsNoSeparator) {
  ScratchDrives s;
  // 0x95 0x5C is one double-byte character whose second byte is a backslash.
  const char name[] = "C:\\\x95\x5C" "a.txt";
  os2::MappedPath mp;
  ASSERT_EQ(os2::map_path(name, &mp), (APIRET)NO_ERROR);
  // The leaf keeps the caller's bytes, while the host name is UTF-8. The literals are split before
  // "a.txt" because the "a" would otherwise be read as another digit of the hex escape.
  EXPECT_EQ(mp.leaf, std::string("\x95\x5C" "a.txt"));
  EXPECT_EQ(mp.host, s.c() + "/\xE8\xA1\xA8" "a.txt");
  HFILE h;
  ULONG action;
  ASSERT_EQ(DosOpen(name, &h, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr),
            (APIRET)NO_ERROR);
  DosClose(h);
  EXPECT_TRUE(s.exists("\xE8\xA1\xA8" "a.txt"));
  FILEFINDBUF3 fb;
  HDIR hd = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("C:\\*", &hd, FILE_NORMAL, &fb, sizeof fb, &count, FIL_STANDARD), (APIRET)NO_ERROR);
  // The listing turns the UTF-8 name back into the code page, so a caller gets the same bytes it
  // created the file with.
  EXPECT_EQ(std::string(fb.achName, fb.cchName), std::string("\x95\x5C" "a.txt"));
  DosFindClose(hd);
}

// A listed name must be one the caller can use to open the same file. Names that cannot be
// converted, or that hold a backslash or a wildcard, are skipped without an error.
TEST(CodePage, NamesWithoutAFormInTheCodePageAreLeftOutOfListings) {
  ScratchDrives s;
  s.put("\xE6\x97\xA5.txt");  // a CJK character: no form in code page 850
  s.put("plain.txt");
  s.put("back\\slash.txt");  // names another file once read as a platform path
  s.put("wild*.txt");
  FILEFINDBUF3 fb;
  HDIR hd = HDIR_CREATE;
  ULONG count = 1;
  ASSERT_EQ(DosFindFirst("C:\\*.txt", &hd, FILE_NORMAL, &fb, sizeof fb, &count, FIL_STANDARD), (APIRET)NO_ERROR);
  EXPECT_STREQ(fb.achName, "plain.txt");
  count = 1;
  // The search ends right after its first result, so none of the other three files was listed.
  EXPECT_EQ(DosFindNext(hd, &fb, sizeof fb, &count), (APIRET)ERROR_NO_MORE_FILES);
  DosFindClose(hd);
}

TEST(CodePage, UpperCasingFollowsTheCodePage) {
  char latin[] = "abc\x82\x87z";  // e-acute, c-cedilla in code page 850
  os2::map_upper(latin, sizeof latin - 1, 850);
  EXPECT_STREQ(latin, "ABC\x90\x80Z");
  // In code page 932 the byte 0x82 leads a pair, so the 0x61 after it belongs to that character
  // and must stay, although alone it would be an "a" and become "A".
  char sjis[] = "a\x82\x61" "b";  // a double-byte character whose second byte is 'a'
  os2::map_upper(sjis, sizeof sjis - 1, 932);
  EXPECT_STREQ(sjis, "A\x82\x61" "B");
}

// Each pair is converted to UTF-8 and back, and must return to the same bytes.
TEST(CodePage, TheCodePagesConvertBothWays) {
  struct Case {
    ULONG cp;
    std::string native;
    std::string utf8;
  } cases[] = {
      {437, "\x81", "\xC3\xBC"},          {850, "\x9B", "\xC3\xB8"},
      {932, "\x82\xA0", "\xE3\x81\x82"},  {936, "\xC4\xE3", "\xE4\xBD\xA0"},
      {949, "\xB0\xA1", "\xEA\xB0\x80"},  {950, "\xA4\x40", "\xE4\xB8\x80"},
  };
  for (const Case& c : cases) {
    std::string out, back;
    ASSERT_TRUE(os2::cp_to_utf8(c.native, &out, c.cp)) << c.cp;
    EXPECT_EQ(out, c.utf8) << c.cp;
    ASSERT_TRUE(os2::utf8_to_cp(c.utf8, &back, c.cp)) << c.cp;
    EXPECT_EQ(back, c.native) << c.cp;
  }
  std::string none;
  // A character without a form in the code page makes the conversion fail instead of being
  // replaced by another.
  EXPECT_FALSE(os2::utf8_to_cp("\xE3\x81\x82", &none, 850));
}
