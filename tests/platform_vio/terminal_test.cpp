// The terminal backend under a real terminal (tmux): the screen appears on
// the alternate screen in colour, keys are read raw, and the terminal is put
// back when the program ends, also when Ctrl+C ends it.
#include <gtest/gtest.h>

#include <string>

#include "terminal_test.h"

namespace {

std::string probe_then(const std::string& after) {
  return std::string("env -u OS2_VIO TERM=xterm-256color ") + VIO_PROBE_PATH + " draw" + after;
}

TEST(VioTerminal, ScreenIsDrawnAndTheTerminalComesBack) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  TmuxPane pane("echo before-the-screen; " + probe_then("; echo rc=$?; stty -a | grep -o -- '-*icanon'; sleep 60"));
  ASSERT_TRUE(pane.ok());
  ASSERT_TRUE(pane.wait_for("Probe!")) << pane.screen();
  EXPECT_TRUE(pane.alternate_on());
  std::string screen = pane.screen();
  EXPECT_EQ(std::string::npos, screen.find("before-the-screen"));  // the alternate screen is shown
  EXPECT_NE(std::string::npos, screen.find("   \u2554\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2557\n"));
  EXPECT_NE(std::string::npos, screen.find("   \u2551 Probe! \u2551\n"));
  EXPECT_NE(std::string::npos, screen.find("   \u255a\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u2550\u255d\n"));
  // 0x70 is black on light grey; the rest of the screen 0x1F, bright white on blue.
  std::string coloured = pane.screen(true);
  EXPECT_NE(std::string::npos, coloured.find("\x1b[30m\x1b[47m\u2551 Probe! \u2551")) << coloured;
  EXPECT_NE(std::string::npos, coloured.find("\x1b[97m\x1b[44m")) << coloured;

  ASSERT_TRUE(pane.press_until("Enter", "rc=0")) << pane.screen();
  EXPECT_FALSE(pane.alternate_on());
  screen = pane.screen();
  EXPECT_NE(std::string::npos, screen.find("before-the-screen"));
  EXPECT_NE(std::string::npos, screen.find("key 0 0D 1C"));
  EXPECT_NE(std::string::npos, screen.find("\nicanon")) << screen;  // line editing is back
}

TEST(VioTerminal, CtrlCEndsTheProgramAndRestoresTheTerminal) {
  if (!TmuxPane::available()) GTEST_SKIP() << "tmux is not installed";
  // The shell traps Ctrl+C so that it outlives the program, which keeps the
  // default handling and is ended by it.
  TmuxPane pane("trap 'echo shell-saw-ctrl-c' INT; echo before-the-screen; " +
                probe_then("; echo rc=$?; stty -a | grep -o -- '-*icanon'; sleep 60"));
  ASSERT_TRUE(pane.ok());
  ASSERT_TRUE(pane.wait_for("Probe!")) << pane.screen();
  pane.keys("C-c");
  ASSERT_TRUE(pane.wait_for("rc=130")) << pane.screen();
  EXPECT_FALSE(pane.alternate_on());
  std::string screen = pane.screen();
  EXPECT_NE(std::string::npos, screen.find("before-the-screen"));
  EXPECT_NE(std::string::npos, screen.find("\nicanon")) << screen;
}

}  // namespace
