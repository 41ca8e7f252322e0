// Groups and their files: chains of next-group codes, the switch from the
// DISK_<n> subdirectories to the flat form, packed and plain images, /SE
// with a missing file, and a single named file.
#include "install_fixture.h"

namespace {

// Checks which files of a group chain reach drive C: and which exit code reports the result. A
// test packs its own small description with make_table, may then move, delete or cut what the
// packer wrote, and runs unpack on it with /SE. The order matters: SetUp writes the sources,
// make_table reads them, and only then can the images or the table be changed. Restored files are
// mostly compared with those sources.
class InstallGroups : public InstallFixture {
 protected:
  void SetUp() override {
    InstallFixture::SetUp();
    for (const char* name : {"one", "two", "three", "four"}) {
      std::string text;
      // The name stands in every line, so a file restored from the wrong image cannot compare
      // equal.
      for (int i = 0; i < 200; i++) text += std::string(name) + " line " + std::to_string(i) + "\r\n";
      write(root / "src" / name, text);
    }
    fs::create_directories(root / "c/APP/SUB");
  }
  std::string restored(const char* name) { return read(root / "c/APP" / name); }
  std::string source(const char* name) { return read(root / "src" / name); }
};

TEST_F(InstallGroups, ChainIsFollowedForwardInChainOrder) {
  make_table(
      "title Chain\n"
      "group 1 3 \\APP\n"
      "file 0 ONE.TXT src/one\n"
      "group 2 0 \\APP\n"
      "file 0 TWO.TXT src/two\n"
      "group 3 0 \\APP\\SUB\n"
      "file 0 THREE.TXT src/three plain\n");
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited && r.code == 0) << r.err;
  // ONE.TXT is packed by default and counts as unpacked, THREE.TXT is plain and counts as copied.
  // The whole output is compared, so a line for group 2 would fail here too.
  EXPECT_EQ("C:\\APP\\ONE.TXT\r\nC:\\APP\\SUB\\THREE.TXT\r\n"
            "       1 file(s) copied.\r\n       1 file(s) unpacked.\r\n",
            r.out);
  EXPECT_EQ(source("one"), restored("ONE.TXT"));
  EXPECT_EQ(source("three"), restored("SUB/THREE.TXT"));
  EXPECT_FALSE(fs::exists(root / "c/APP/TWO.TXT"));  // group 2 is not in the chain
}

TEST_F(InstallGroups, NextGroupBeforeTheCurrentEntryIsNotFound) {
  make_table(
      "title Backward\n"
      "group 1 0 \\APP\n"
      "file 0 ONE.TXT src/one\n"
      "group 2 1 \\APP\n"
      "file 0 TWO.TXT src/two\n");
  // The search for a next group goes forward from the current entry. Group 1 stands before group 2
  // in the table, so its code is not found, although TWO.TXT has been restored by then.
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "2", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(4, r.code);
  EXPECT_TRUE(contains(r.err, "SYS1223:")) << r.err;
  EXPECT_EQ(source("two"), restored("TWO.TXT"));
  EXPECT_FALSE(fs::exists(root / "c/APP/ONE.TXT"));
}

TEST_F(InstallGroups, MissingDiskDirectorySwitchesToTheFlatFormForGood) {
  make_table(
      "title Switch\n"
      "group 1 0 \\APP\n"
      "file 0 ONE.TXT src/one plain\n"
      "file 1 TWO.TXT src/two plain\n"
      "file 0 THREE.TXT src/three plain\n");
  // Diskette 1 has no DISK_1 directory: its file lies in the source itself.
  fs::rename(root / "IMG/DISK_1/TWO.TXT", root / "IMG/TWO.TXT");
  // Works only on an empty directory. TWO.TXT was the one file of diskette 1, so the rename has
  // emptied it.
  fs::remove(root / "IMG/DISK_1");
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(2, r.code);  // THREE.TXT is only in DISK_0, which is no longer looked at
  EXPECT_EQ(source("one"), restored("ONE.TXT"));
  EXPECT_EQ(source("two"), restored("TWO.TXT"));
  EXPECT_FALSE(fs::exists(root / "c/APP/THREE.TXT"));
  EXPECT_TRUE(contains(r.out, "C:\\APP\\TWO.TXT\r\nD:\\IMG\\THREE.TXT\r\n")) << r.out;
  EXPECT_TRUE(contains(r.err, "The system cannot open the")) << r.err;

  // With the third file beside the second, all three come: the flat copy.
  write(root / "IMG/THREE.TXT", "flat copy\r\n");
  // The switch lasts for one run. ONE.TXT still lies only in DISK_0, so code 0 shows that this run
  // began with the subdirectories again.
  r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited && r.code == 0) << r.err;
  EXPECT_EQ("flat copy\r\n", restored("THREE.TXT"));
}

TEST_F(InstallGroups, SilentRunWithAMissingFileEndsTheGroupWithoutAScreen) {
  make_table(
      "title Silent\n"
      "group 1 2 \\APP\n"
      "file 0 ONE.TXT src/one\n"
      "file 0 TWO.TXT src/two\n"
      "group 2 0 \\APP\\SUB\n"
      "file 0 FOUR.TXT src/four\n",
      /*images=*/true, /*flat=*/true);
  // TWO.TXT keeps its image, so its absence on C: comes from the group ending at ONE.TXT.
  fs::remove(root / "IMG/ONE.TXT");
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(2, r.code);
  EXPECT_TRUE(contains(r.out, "D:\\IMG\\ONE.TXT\r\n")) << r.out;
  EXPECT_TRUE(contains(r.err, "The system cannot open the\r\ndevice or file specified.")) << r.err;
  EXPECT_FALSE(fs::exists(root / "c/APP/TWO.TXT"));  // the group ended
  EXPECT_EQ(source("four"), restored("SUB/FOUR.TXT"));  // the chain goes on
  EXPECT_FALSE(fs::exists(screen));  // nothing was drawn
}

TEST_F(InstallGroups, SilentRunWithAMissingSourceDirectory) {
  make_table("title Nowhere\ngroup 1 0 \\APP\nfile 0 ONE.TXT src/one\nfile 0 TWO.TXT src/two\n");
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\NOWHERE", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(2, r.code);
  // Only the first file is named: the group ends there and TWO.TXT is not tried. The counts are
  // printed even when both are zero.
  EXPECT_EQ("D:\\NOWHERE\\ONE.TXT\r\n       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n", r.out);
  EXPECT_TRUE(contains(r.err, "The system cannot find the path specified.")) << r.err;
}

TEST_F(InstallGroups, NamedSingleFile) {
  make_table(
      "title Single\n"
      "group 1 2 \\APP\n"
      "file 0 ONE.TXT src/one\n"
      "file 0 TWO.TXT src/two\n"
      "group 2 0 \\APP\\SUB\n"
      "file 0 FOUR.TXT src/four\n");
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "two.txt", "/SE"});
  EXPECT_TRUE(r.exited && r.code == 0) << r.err;
  EXPECT_EQ(source("two"), restored("TWO.TXT"));
  EXPECT_FALSE(fs::exists(root / "c/APP/ONE.TXT"));
  EXPECT_FALSE(fs::exists(root / "c/APP/SUB/FOUR.TXT"));  // the chain is not followed

  // FOUR.TXT belongs to group 2. A named file is sought in the given group alone, so the chain
  // from group 1 does not help.
  r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "FOUR.TXT", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(1, r.code);
  EXPECT_TRUE(contains(r.err, "SYS0002: The system cannot find the file specified.")) << r.err;
  EXPECT_FALSE(fs::exists(root / "c/APP/SUB/FOUR.TXT"));
}

TEST_F(InstallGroups, RecordsOutsideTheTableAreRefused) {
  make_table("title Short\ngroup 1 0 \\APP\nfile 0 ONE.TXT src/one\n");
  // Cut the table inside its file record.
  fs::resize_file(root / "TABLE.BIN", 144 + 77 + 5);
  ChildResult r = run({"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"});
  EXPECT_TRUE(r.exited);
  EXPECT_EQ(4, r.code);
  EXPECT_TRUE(contains(r.err, "The group code table D:\\TABLE.BIN is damaged")) << r.err;
  EXPECT_FALSE(fs::exists(root / "c/APP/ONE.TXT"));
}

}  // namespace
