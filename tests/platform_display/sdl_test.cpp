// The SDL backend shows what the headless one composites: a small scene is
// read back from the SDL window (under Xvfb when no display is set) and
// compared with the composited desktop pel for pel. The comparison runs in a
// child process so that this executable's other tests keep the headless
// display.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <os2.h>

#include "display/display.h"
#include "gpi/ps_internal.h"

namespace {

bool on_path(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

TEST(Sdl, WindowShowsTheCompositedDesktop) {
  const char* display = std::getenv("DISPLAY");
  bool have_display = display && *display;
  if (!have_display && !on_path("Xvfb")) GTEST_SKIP() << "no display and no Xvfb: SDL not tried";
  std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
  char exe[4096];
  ssize_t n = readlink(self.c_str(), exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  // The X and D-Bus client libraries under SDL keep allocations until exit;
  // the leak check would report those, not ours. Without a display the child
  // runs under an X server of its own.
  std::string output;
  int status = -1;
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string command = "OS2_SDL_CHILD=1 ASAN_OPTIONS=detect_leaks=0 timeout 120 ";
    if (!have_display) command += std::string("bash '") + std::getenv("OS2_SOURCE_DIR") + "/tests/common/xvfb.sh' ";
    command += std::string("'") + exe + "' --gtest_filter=SdlChild.* 2>&1";
    FILE* child = popen(command.c_str(), "r");
    ASSERT_NE(child, nullptr);
    output.clear();
    std::array<char, 512> buffer;
    while (fgets(buffer.data(), buffer.size(), child)) output += buffer.data();
    status = pclose(child);
    if (have_display || output.find("[==========]") != std::string::npos) break;  // the child ran
  }
  if (output.find("[  SKIPPED ] 1") != std::string::npos)
    GTEST_SKIP() << "SDL could not start here:\n" << output;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(SdlChild, ReadBackEqualsSnapshot) {
  if (!std::getenv("OS2_SDL_CHILD")) GTEST_SKIP() << "runs as the child of Sdl.WindowShowsTheCompositedDesktop";
  os2::display_close();
  setenv("OS2_DISPLAY", "sdl", 1);
  setenv("OS2_SCREEN", "200x150", 1);
  os2::display_open();
  if (std::string(os2::display_backend_name()) != "sdl") GTEST_SKIP() << "the SDL display did not start";
  os2::display_set_title("Gridwork \x81" "ber");
  os2::Surface* s = os2::surface_create(120, 80, 0xCCCCCC);
  HPS ps = os2::create_window_ps(s, os2::DeviceRect{0, 0, 120, 80});
  RECTL title{0, 62, 120, 80};
  WinFillRect(ps, &title, SYSCLR_ACTIVETITLE);
  RECTL text = title;
  WinDrawText(ps, -1, "Translating", &text, CLR_WHITE, CLR_DARKBLUE, DT_CENTER | DT_VCENTER);
  GpiSetColor(ps, CLR_DARKGRAY);
  POINTL a{5, 5}, b{100, 40};
  GpiMove(ps, &a);
  GpiBox(ps, DRO_OUTLINE, &b, 0, 0);
  os2::destroy_window_ps(ps);
  os2::display_set_scene({{s, 30, 20}});
  std::vector<uint32_t> shown;
  ASSERT_TRUE(os2::display_read_window(&shown));
  std::vector<uint32_t> composited = os2::display_snapshot();
  ASSERT_EQ(shown.size(), composited.size());
  size_t differing = 0;
  for (size_t i = 0; i < shown.size(); ++i) differing += shown[i] != composited[i];
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(shown[25 * 200 + 35], 0x000080u);
  os2::surface_destroy(s);
  os2::display_close();
}

}  // namespace
