// One small window program shown on the SDL display (under Xvfb when no
// display is set) and on the headless display: the screenshots of both are
// the same file. Each run is a child process of its own, so the display
// backend is chosen before anything opens it.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "display/display.h"
#include "pm/robot/robot.h"
#include "pm_test.h"

using namespace pmtest;

namespace {

bool on_path(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

std::string self_exe() {
  char exe[4096];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = 0;
  return exe;
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the child test with the backend given; returns its output.
std::string run_child(const std::string& backend, const std::string& png, bool xvfb, int* status) {
  std::string command = "OS2_PM_SDL_CHILD=" + png + " OS2_DISPLAY=" + backend +
                        " OS2_SCREEN=320x240 ASAN_OPTIONS=detect_leaks=0 timeout 120 ";
  // Without a display the child runs under an X server of its own.
  if (xvfb) command += std::string("bash '") + std::getenv("OS2_SOURCE_DIR") + "/tests/common/xvfb.sh' ";
  command += "'" + self_exe() + "' --gtest_filter=PmSdlChild.* 2>&1";
  std::string output;
  // An X server that could not start on a busy machine is tried again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    FILE* child = popen(command.c_str(), "r");
    if (!child) return output;
    output.clear();
    std::array<char, 512> buf;
    while (fgets(buf.data(), buf.size(), child)) output += buf.data();
    *status = pclose(child);
    if (!xvfb || output.find("[==========]") != std::string::npos) break;  // the child ran
  }
  return output;
}

TEST(PmSdl, ProgramLooksTheSameOnSdlAndHeadless) {
  const char* display = std::getenv("DISPLAY");
  bool have_display = display && *display;
  if (!have_display && !on_path("Xvfb")) GTEST_SKIP() << "no display and no Xvfb: SDL not tried";
  // In the test's working directory (the build tree), removed on every way
  // out, a skip or a failed assertion included.
  struct ScratchDir {
    std::string path = "os2pm-sdl-" + std::to_string(getpid());
    ~ScratchDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  } scratch;
  const std::string& dir = scratch.path;
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
  int status = 0;
  std::string out = run_child("headless", dir + "/headless.png", false, &status);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  out = run_child("sdl", dir + "/sdl.png", !have_display, &status);
  if (out.find("[  SKIPPED ] 1") != std::string::npos) GTEST_SKIP() << "SDL could not start here:\n" << out;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  std::string a = slurp(dir + "/headless.png"), b = slurp(dir + "/sdl.png");
  EXPECT_GT(a.size(), 100u);
  EXPECT_EQ(a, b);
}

MRESULT EXPENTRY BoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, 0, &r);
    WinQueryWindowRect(hwnd, &r);
    WinFillRect(hps, &r, WinQueryWindowUShort(hwnd, QWS_ID) == 1 ? CLR_BLUE : CLR_RED);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(PmSdlChild, DrawAndCapture) {
  const char* png = std::getenv("OS2_PM_SDL_CHILD");
  if (!png) GTEST_SKIP() << "runs as the child of PmSdl.ProgramLooksTheSameOnSdlAndHeadless";
  Watchdog wd(60);
  PmThread pm;
  std::string want = std::getenv("OS2_DISPLAY");
  if (want != os2::display_backend_name()) GTEST_SKIP() << "the " << want << " display did not start";
  HWND top = make_window(pm.m_hab, "SdlBox", BoxProc, HWND_DESKTOP, WS_VISIBLE | WS_CLIPCHILDREN, 40, 30, 200, 150, 1);
  make_window(pm.m_hab, "SdlBox", BoxProc, top, WS_VISIBLE, 20, 20, 60, 40, 2);
  std::atomic<bool> idle{false};
  std::thread waiter([&] { idle = os2::robot::wait_idle(10000); });
  pump_until(pm.m_hab, [&] { return idle.load(); }, 12000);
  waiter.join();
  ASSERT_TRUE(idle);
  ASSERT_EQ(os2::robot::screenshot(png), 0u);
  // The child's lower-left pel sits at desktop (60, 50): PM y 50 is device row 240-1-50.
  EXPECT_EQ(os2::display_read_pel(60, 189), 0xFF0000u);
  EXPECT_EQ(os2::display_read_pel(45, 189), 0x0000FFu);
  WinDestroyWindow(top);
}

}  // namespace
