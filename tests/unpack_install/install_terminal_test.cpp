// The real program on a terminal (tmux), read as a user sees it: the diskette
// prompt on the alternate screen, Enter after the diskette is in, and the
// user's screen back at the end with the program's output on it.
#include "install_fixture.h"
#include "terminal_test.h"

namespace {

class InstallTerminal : public InstallFixture {
 protected:
  // The shell line that runs install mode in the pane, then reports its
  // exit code and the terminal's line editing.
  std::string command_line(const std::string& redirect = "") {
    write(root / "src/one", "first file\r\n");
    fs::create_directories(root / "c/APP");
    make_table("title Sample Product 1.0\ngroup 1 0 \\APP\nfile 0 ONE.TXT src/one\n");
    return "cd " + root.string() + " && echo before-install && env -u OS2_VIO -u OS2_VIO_DISPLAY '" + drives() +
           "' TERM=xterm-256color " + UNPACK_PATH_ +
           " /KoVrePaLuMiDe 'D:\\TABLE.BIN' C: 1" + redirect + "; echo rc=$?; stty -a | grep -o -- '-*icanon'; sleep 60";
  }
};

TEST_F(InstallTerminal, PromptOnTheTerminal) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  // Standard input is not the terminal: the keys still come from it.
  TmuxPane pane(command_line(" </dev/null"));
  ASSERT_TRUE(pane.ok());
  ASSERT_TRUE(pane.wait_for("Then, press Enter.")) << pane.screen();
  EXPECT_TRUE(pane.alternate_on());
  std::vector<std::string> rows;
  std::istringstream lines(pane.screen());
  for (std::string line; std::getline(lines, line);) rows.push_back(line);
  ASSERT_GE(rows.size(), 13u);
  EXPECT_EQ("              Installing Sample Product 1.0", rows[1]);
  EXPECT_EQ("            Remove the diskette from drive A.", rows[9]);
  EXPECT_EQ("            Insert the Sample Product 1.0", rows[11]);
  EXPECT_EQ("            Installation Diskette into drive A.  Then, press Enter.", rows[12]);
  // Colour display: 0x71 is blue on light grey.
  EXPECT_TRUE(contains(pane.screen(true), "\x1b[34m\x1b[47m")) << pane.screen(true);

  fs::copy_file(root / "IMG/DISK_0/ONE.TXT", root / "a/ONE.TXT");
  ASSERT_TRUE(pane.press_until("Enter", "rc=0")) << pane.screen();
  EXPECT_FALSE(pane.alternate_on());
  std::string screen = pane.screen();
  EXPECT_TRUE(contains(screen, "before-install")) << screen;
  EXPECT_TRUE(contains(screen, "C:\\APP\\ONE.TXT\n")) << screen;
  EXPECT_TRUE(contains(screen, "       1 file(s) unpacked.")) << screen;
  EXPECT_EQ("first file\r\n", read(root / "c/APP/ONE.TXT"));
  EXPECT_TRUE(contains(screen, "\nicanon")) << screen;
}

TEST_F(InstallTerminal, CtrlCAtThePromptRestoresTheTerminal) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane(command_line());
  ASSERT_TRUE(pane.ok());
  ASSERT_TRUE(pane.wait_for("Then, press Enter.")) << pane.screen();
  pane.keys("C-c");
  ASSERT_TRUE(pane.wait_for("rc=3")) << pane.screen();
  EXPECT_FALSE(pane.alternate_on());
  std::string screen = pane.screen();
  EXPECT_TRUE(contains(screen, "before-install\n^C\n")) << screen;
  EXPECT_TRUE(contains(screen, "\nicanon")) << screen;
  EXPECT_FALSE(fs::exists(root / "c/APP/ONE.TXT"));
}

}  // namespace
