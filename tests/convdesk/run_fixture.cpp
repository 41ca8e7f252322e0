// The run fixture: scratch source and destination directories, program
// directories with the test libraries, and helpers to start runs.
#include "run_fixture.h"
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <string.h>
#include <thread>
#include "../../convdesk/shell/request.h"
#include "pm/robot/robot.h"

namespace fs = std::filesystem;

// Host paths of the scratch directories. StartRun() names the same tree as drive C:, so GuiRoot()
// + "/prog" is C:\prog to the program.
std::string RunTest::SrcHost() { return GuiRoot() + "/src"; }
std::string RunTest::DstHost() { return GuiRoot() + "/dst"; }

static std::string TestLibrary(const char* name)
{
  const char* build = getenv("OS2_BUILD_DIR");
  return std::string(build ? build : ".") + "/testlibs/" + name;
}

// The program directories, made once: each holds gwconv.dll and dkconv.dll
// of its kind.
static void MakeProgramDirs()
{
  // A second pass would fail, because copy_file throws when the target exists. The flag keeps it
  // to one pass per process.
  static bool made = false;
  if (made) return;
  made = true;
  const std::string prog = GuiRoot() + "/prog";
  // The directory none stays empty, for runs that find no library at all.
  for (const char* kind : {"copy", "noentry", "notalib", "none"}) fs::create_directories(prog + "/" + kind);
  for (const char* lib : {"gwconv.dll", "dkconv.dll"}) {
    fs::copy_file(TestLibrary("testconv.dll"), prog + "/copy/" + lib);
    fs::copy_file(TestLibrary("noentry.dll"), prog + "/noentry/" + lib);
    std::ofstream(prog + "/notalib/" + lib) << "This is a text file, not a library.\n";
  }
}

void RunTest::SetUp()
{
  ProgramTest::SetUp();
  MakeProgramDirs();
  std::error_code ec;
  for (const std::string& dir : {SrcHost(), DstHost()}) {
    // A test may have taken permissions away, so they are restored before the removal. The error
    // code covers the first test, when the directory does not exist yet.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
  }
}

void RunTest::StartRun(const char* kind, int type, const char* srcDir, const char* dstDir)
{
  char typeText[8];
  snprintf(typeText, sizeof typeText, "%d", type);
  // The profile must be in place before Start(), because the program takes its directories and
  // type from it.
  WriteProfile(srcDir, dstDir, typeText);
  Start();
  // The program's own directory decides where the libraries are taken from.
  snprintf(RunRequest.ProgramPath, sizeof RunRequest.ProgramPath, "C:\\prog\\%s\\convdesk", kind);
}

void RunTest::WriteFile(const std::string& path, const std::string& bytes)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string RunTest::ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  // The marker tells a missing file from an empty one, which reads as "".
  if (!in) return "<missing>";
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> RunTest::DirEntries(const std::string& dir)
{
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // The directory iterator gives no fixed order, so the names are sorted and tests can compare
  // whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

void RunTest::TranslateNames(const char* names)
{
  TypeIntoField(names);
  Translate();
}

// Returns right after the click, so that a test can watch the running translation, for example
// with WaitForWindow().
void RunTest::TranslateNamesNoWait(const char* names)
{
  TypeIntoField(names);
  os2::robot::click(Window("100/1"));
}

bool RunTest::WaitForWindow(const char* path, bool present, int timeoutMs)
{
  // Looks every 5 ms until the window is there, or with present false until it is gone. The steady
  // clock keeps the limit right when the system time changes.
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if ((os2::robot::find(path) != NULLHANDLE) == present) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

void RunTest::ExpectRunOver()
{
  // The dialog has to be gone and the program idle before the main window is checked, or the check
  // could come too early.
  EXPECT_TRUE(WaitForWindow("300", false)) << "the progress dialog stayed";
  Idle();
  EXPECT_TRUE(WinIsWindowEnabled(Main())) << "the main window stayed disabled";
}
