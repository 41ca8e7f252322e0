// Keys from a script on standard input, read by a child program: Enter,
// characters with their scan codes, explicit keys, terminal sequences, UTF-8,
// Ctrl+C and the end of input.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "child_process.h"

namespace {

// Feeds scripts of bytes to a child program through a pipe and compares the key lines it prints
// with the expected text. The helper names a capture file in OS2_VIO, writes the script, normally
// closes the pipe, waits for the child and deletes the capture. Closing the pipe is what lets the
// child meet the end of input, which the cases expect as result 38.
ChildResult run_probe(const std::string& keys, int count, const char* mode, bool catch_ctrl_c = true,
                      bool keep_open = false) {
  std::vector<std::string> argv = {VIO_PROBE_PATH, "keys", std::to_string(count), mode};
  if (catch_ctrl_c) argv.push_back("catch");
  std::string capture = std::string(::testing::TempDir()) + "keys_screen.txt";
  ChildProcess child(argv, {"OS2_VIO=" + capture});
  EXPECT_TRUE(child.started());
  child.write_stdin(keys);
  if (!keep_open) child.close_stdin();
  ChildResult r = child.wait();
  unlink(capture.c_str());
  return r;
}

TEST(VioKeyboard, ScriptBytesBecomeKeys) {
  struct Case {
    const char* name;
    std::string keys;
    int count;
    std::string expected;
  } cases[] = {
      {"enter", "\r\n", 3, "0 0D 1C 40\n0 0D 1C 40\n38 00 00 00\n"},
      {"letters", "aZ1 ", 4, "0 61 1E 40\n0 5A 2C 40\n0 31 02 40\n0 20 39 40\n"},
      {"explicit", "\x1bk1C0D\x1bk4800", 2, "0 0D 1C 40\n0 00 48 42\n"},
      {"arrow and f1", "\x1b[A\x1bOP\x1b[3~", 3, "0 E0 48 42\n0 00 3B 42\n0 E0 53 42\n"},
      {"lone escape", "\x1b", 2, "0 1B 01 40\n38 00 00 00\n"},
      {"escape then a", "\x1bq", 2, "0 1B 01 40\n0 71 10 40\n"},
      {"utf8 in cp850", "\xc3\xa9\xe2\x95\x94", 2, "0 82 00 40\n0 C9 00 40\n"},
      {"backspace tab", "\x7f\t", 2, "0 08 0E 40\n0 09 0F 40\n"},
      {"empty input", "", 1, "38 00 00 00\n"},
  };
  // A count above the number of keys tests the end of input: "\r\n" gives two Enters, and the
  // third read gives 38. An explicit key names the scan code first, so 1C0D prints as 0D 1C.
  for (const Case& c : cases) {
    ChildResult r = run_probe(c.keys, c.count, "wait");
    EXPECT_TRUE(r.exited) << c.name;
    EXPECT_EQ(c.expected, r.out) << c.name << "\n" << r.err;
  }
}

TEST(VioKeyboard, NoWaitAnswersAtOnceWithoutAKey) {
  // The pipe stays open, so there is neither a key nor an end of input: the result is 0, not 38.
  ChildResult r = run_probe("", 1, "nowait", true, /*keep_open=*/true);
  EXPECT_TRUE(r.exited);
  EXPECT_EQ("0 00 00 00\n", r.out);
}

TEST(VioKeyboard, CtrlCInTheScriptRaisesTheSignal) {
  ChildResult r = run_probe("\x03x", 2, "wait");
  EXPECT_TRUE(r.exited);
  EXPECT_EQ("95 00 00 00\n0 78 2D 40\nctrl-c 1\n", r.out);
  // Without a handler Ctrl+C ends the program, as on the terminal.
  ChildResult killed = run_probe("\x03", 1, "wait", /*catch_ctrl_c=*/false);
  // The signal number tells this end from a child killed at the time limit, which would report
  // SIGKILL.
  EXPECT_FALSE(killed.exited);
  EXPECT_EQ(SIGINT, killed.signal);
}

}  // namespace
