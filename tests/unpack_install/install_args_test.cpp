// The command line of install mode: its shapes, the group code and the
// options, each wrong form with its message and exit code.
#include "install_fixture.h"

namespace {

// Runs the real unpack program once per argument list and judges it by exit code, output and what
// lands on drive C:. SetUp gives both tests a fresh root with one table: a single group, code 1,
// holding one plain file. The refused forms must all end with code 4 and leave README.TXT absent;
// the accepted ones must bring it back byte for byte. Failures print the arguments, since the
// expectations do not stop the loop.
const char kDescription[] =
    "title Args Product\n"
    "group 1 0 \\APP\n"
    "file 0 README.TXT src/readme.txt plain\n";

class InstallArgs : public InstallFixture {
 protected:
  // The base SetUp comes first because it sets and empties root. The source file must exist before
  // make_table, since the packer reads it to write the image.
  void SetUp() override {
    InstallFixture::SetUp();
    write(root / "src/readme.txt", "read me\r\n");
    fs::create_directories(root / "c/APP");
    make_table(kDescription);
  }
};

TEST_F(InstallArgs, WrongFormsAreRefusedWithTheirMessages) {
  struct Case {
    std::vector<std::string> args;
    // Looked for as a part of stderr, so a bare SYS1224: accepts whatever text follows. Of the two
    // codes that are too large, 256 is one above the byte range, and the twenty nines would not
    // even fit a 64-bit integer.
    const char* message;
  } cases[] = {
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "256", "/SE"}, "SYS1224: The group code exceeds the maximum value."},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "99999999999999999999", "/SE"}, "SYS1224:"},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "12a", "/SE"}, "SYS1003: The syntax of the command is incorrect."},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "-1", "/SE"}, "SYS1003:"},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "9", "/SE"}, "SYS1223: The group code was not found in the group code table."},
      {{"D:\\TABLE.BIN", "C:"}, "SYS1003:"},                              // too few arguments
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:x", "1", "/SE"}, "SYS1003:"},      // a drive of three characters
      {{"D:\\TABLE.BIN", "D:\\IMG", "IMG2", "1", "/SE"}, "SYS1003:"},     // no drive at all
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/se"}, "SYS1003:"},       // /SE has exact case
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE", "/SE"}, "SYS1003:"},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/V", "/v"}, "SYS1003:"},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE", "EXTRA"}, "SYS1003:"},
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "A", "/SE", "/V", "/X"}, "SYS1003:"},
      {{"D:\\NOTABLE.BIN", "D:\\IMG", "C:", "1", "/SE"}, "The system cannot open the"},  // no table
  };
  for (const Case& c : cases) {
    ChildResult r = run(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_TRUE(r.exited) << shown;
    EXPECT_EQ(4, r.code) << shown;
    EXPECT_TRUE(contains(r.err, c.message)) << shown << "\n" << r.err;
    EXPECT_FALSE(fs::exists(root / "c/APP/README.TXT")) << shown;
  }
}

TEST_F(InstallArgs, AcceptedFormsRestoreTheGroup) {
  struct Case {
    std::vector<std::string> args;
  } cases[] = {
      {{"D:\\TABLE.BIN", "D:\\IMG", "C:", "1", "/SE"}},
      {{"D:\\TABLE.BIN", "D:\\IMG\\", "C:", "001", "/v", "/SE"}},  // leading zeros; /V in any case
      {{"D:\\TABLE.BIN", "D:IMG", "C:", "1", "README.TXT", "/SE", "/V"}},
  };
  for (const Case& c : cases) {
    // Without this, a form that restored nothing would still pass the content check with the file
    // left by the form before it.
    fs::remove(root / "c/APP/README.TXT");
    ChildResult r = run(c.args);
    std::string shown;
    for (const auto& a : c.args) shown += a + " ";
    EXPECT_TRUE(r.exited && r.code == 0) << shown << "\n" << r.err;
    EXPECT_EQ("read me\r\n", read(root / "c/APP/README.TXT")) << shown;
    EXPECT_TRUE(contains(r.out, "C:\\APP\\README.TXT\r\n")) << shown << r.out;
    EXPECT_TRUE(contains(r.out, "       1 file(s) copied.\r\n")) << shown << r.out;
  }
}

}  // namespace
