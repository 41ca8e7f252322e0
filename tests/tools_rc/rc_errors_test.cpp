// The resource compiler refuses bad scripts with the file and line of the
// fault and leaves an earlier output untouched.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the resource compiler as a child process on small scripts and checks its exit status, its
// messages and the file it writes. The fixture gives each test a scratch directory named after the
// process; rc() writes the script there, runs RC_PROGRAM through the shell and returns an RcRun,
// and read() then shows the output file. A test puts old text into out.cpp before it calls rc(),
// because whether that text survives is what tells a refused script from an accepted one.
struct RcRun {
  int m_exit = -1;
  std::string m_output;
};

class RcErrors : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = ::testing::TempDir() + "/rc_errors_" + std::to_string(getpid());
    std::string make = "mkdir -p '" + m_dir + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  void TearDown() override {
    std::string remove = "rm -rf '" + m_dir + "'";
    std::system(remove.c_str());
  }
  void write(const std::string& name, const std::string& text) {
    std::ofstream out(m_dir + "/" + name, std::ios::binary);
    out << text;
  }
  std::string read(const std::string& name) {
    std::ifstream in(m_dir + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  RcRun rc(const std::string& script) {
    write("script.rc", script);
    // popen() reads standard output only, so standard error is joined to it to catch the messages
    // whichever stream they use.
    std::string command = std::string("'") + RC_PROGRAM + "' -o '" + m_dir + "/out.cpp' '" + m_dir +
                          "/script.rc' 2>&1";
    RcRun run;
    FILE* p = popen(command.c_str(), "r");
    char buffer[512];
    while (p && fgets(buffer, sizeof buffer, p)) run.m_output += buffer;
    // A pipe that did not open gives -1, which WIFEXITED does not take for a normal exit, so
    // m_exit becomes -1 and matches no expected status.
    int status = p ? pclose(p) : -1;
    run.m_exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
  std::string m_dir;
};

struct BadScript {
  const char* m_script;
  // Counted from 1. For a block left open it is the last line with text: the script without END
  // has three lines and expects 3.
  int m_line;
  const char* m_message;
};

TEST_F(RcErrors, BadScriptsNameTheLineAndKeepTheOldOutput) {
  const BadScript cases[] = {
      {"STRINGTABLE\nBEGIN\n  1, \"open\n END\n", 3, "string not closed"},
      {"STRINGTABLE\nBEGIN\n  NO_SUCH_ID, \"x\"\nEND\n", 3, "unknown name NO_SUCH_ID"},
      {"STRINGTABLE\nBEGIN\n  1, \"a\"\n  1, \"b\"\nEND\n", 4, "defined twice"},
      {"STRINGTABLE\nBEGIN\n  1, \"a\"\n", 3, "END missing"},
      {"POINTER 1 \"missing.png\"\n", 1, "cannot find file"},
      {"POINTER 1 \"script.rc\"\n", 1, "not a PNG"},
      {"#include \"nowhere.h\"\n", 1, "cannot find include file"},
      {"#define F(x) x\n", 1, "macros with arguments"},
      {"#define A B\n#define B A\nSTRINGTABLE BEGIN A \"x\" END\n", 3, "expands without end"},
      {"CODEPAGE 437\nSTRINGTABLE BEGIN 1 \"\xe2\x82\xac\" END\n", 2, "code page 437 lacks"},
      {"STRINGTABLE BEGIN 1 \"a\\x00b\" END\n", 1, "zero byte"},
      {"DLGTEMPLATE 1\nBEGIN\n  DIALOG \"t\", 1, 0, 0, 10, 10\n  BEGIN\n    BUTTON \"x\", 1, 0, 0, 1, 1\n  END\nEND\n",
       5, "expected a control statement"},
      {"DLGTEMPLATE 1\nBEGIN\n  DIALOG \"t\", 1, 0, 0, 10, 10\n  BEGIN\n    CONTROL \"x\", 2, 0, 0, 1, 1, 42000000\n"
       "  END\nEND\n",
       5, "expected a window class"},
      {"MENU 1\nBEGIN\nEND\n", 1, "not supported"},
      {"#ifdef X\n", 1, "#if without #endif"},
      {"STRINGTABLE BEGIN 1 @ END\n", 1, "unexpected character"},
      {"\nRESOURCE 300, -1 \"script.rc\"\n", 2, "resource id out of range"},
      {"STRINGTABLE BEGIN 70000 \"x\" END\n", 1, "string id out of range"},
  };
  for (const BadScript& k : cases) {
    // Written again for each script, so that a case which wrongly replaces the output cannot spoil
    // the next one.
    write("out.cpp", "previous output");
    RcRun run = rc(k.m_script);
    SCOPED_TRACE(k.m_script);
    EXPECT_EQ(run.m_exit, 1);
    std::string where = "script.rc:" + std::to_string(k.m_line) + ":";
    EXPECT_NE(run.m_output.find(where), std::string::npos) << run.m_output;
    EXPECT_NE(run.m_output.find(k.m_message), std::string::npos) << run.m_output;
    EXPECT_EQ(read("out.cpp"), "previous output");
  }
}

TEST_F(RcErrors, GoodScriptReplacesTheOutput) {
  write("out.cpp", "previous output");
  RcRun run = rc("STRINGTABLE BEGIN 1 \"one\" END\n");
  EXPECT_EQ(run.m_exit, 0) << run.m_output;
  std::string out = read("out.cpp");
  EXPECT_NE(out.find("os2_resource_register"), std::string::npos);
  EXPECT_NE(out.find("0x6f, 0x6e, 0x65, 0x00"), std::string::npos);  // "one" and its zero
}

TEST_F(RcErrors, CommandLineErrors) {
  std::string command = std::string("'") + RC_PROGRAM + "' 2>&1";
  EXPECT_NE(std::system(command.c_str()), 0);
  // The first command has no arguments at all, this one names a script that does not exist.
  // system() returns a wait status and not the plain exit code, so the test asks only for a value
  // other than zero.
  command = std::string("'") + RC_PROGRAM + "' -o '" + m_dir + "/x.cpp' '" + m_dir + "/none.rc' 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
