// The headless display: desktop size, compositing in z-order, screenshots,
// injected input and alarms.
#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

#include <os2.h>

#include "display/coords.h"
#include "display/display.h"
#include "gpi/ps_internal.h"
#include "png_read.h"

namespace {

// Checks the display layer through its headless backend, on a 160x120 desktop that the tests
// inspect pel by pel. The fixture sets the environment between closing and opening the display,
// and its tests then share that one display with its background, scene, input sink, title and
// alarm list. Tests build surfaces, place them in a scene and read back single pels or a PNG
// screenshot, or they inject events and look at what the sink received. The final test stands
// outside the fixture and reopens the display with a different screen setting.
class HeadlessDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    os2::display_close();
    setenv("OS2_DISPLAY", "headless", 1);
    setenv("OS2_SCREEN", "160x120", 1);
    os2::display_open();
  }
  static void TearDownTestSuite() {
    os2::display_set_scene({});
    os2::display_close();
    unsetenv("OS2_SCREEN");
  }
};

TEST_F(HeadlessDisplay, SizeAndBackend) {
  EXPECT_STREQ(os2::display_backend_name(), "headless");
  EXPECT_EQ(os2::display_width(), 160);
  EXPECT_EQ(os2::display_height(), 120);
  std::vector<uint32_t> pels;
  // No real window stands behind this backend, so reading one back has to fail; the composited
  // desktop is no substitute.
  EXPECT_FALSE(os2::display_read_window(&pels));
}

TEST_F(HeadlessDisplay, CompositesInZOrderAndForgetsDestroyedSurfaces) {
  os2::display_set_background(0x112233);
  os2::Surface* lower = os2::surface_create(40, 30, 0xFF0000);
  os2::Surface* upper = os2::surface_create(20, 20, 0x00FF00);
  // Entries run from bottom to top, each with its left and top desktop position. lower covers x 10
  // to 49 and y 10 to 39, upper x 40 to 59 and y 20 to 39, so they overlap in x 40 to 49.
  os2::display_set_scene({{lower, 10, 10}, {upper, 40, 20}, });
  EXPECT_EQ(os2::display_read_pel(5, 5), 0x112233u);
  EXPECT_EQ(os2::display_read_pel(10, 10), 0xFF0000u);
  EXPECT_EQ(os2::display_read_pel(45, 25), 0x00FF00u);  // upper covers lower
  EXPECT_EQ(os2::display_read_pel(45, 15), 0xFF0000u);
  EXPECT_EQ(os2::display_read_pel(49, 39), 0x00FF00u);
  // The right edge is exclusive: 40 + 20 = 60, so x 59 is the last column of upper and x 60
  // already shows the background.
  EXPECT_EQ(os2::display_read_pel(59, 39), 0x00FF00u);
  EXPECT_EQ(os2::display_read_pel(60, 39), 0x112233u);
  // Destroying a surface also takes it out of the current scene. The scene is not set again here,
  // yet the pel must show lower.
  os2::surface_destroy(upper);
  EXPECT_EQ(os2::display_read_pel(45, 25), 0xFF0000u);
  // Windows partly off the desktop are clipped.
  os2::display_set_scene({{lower, -20, 100}});
  // At x -20 only the right half of the 40 pel wide surface is left, in columns 0 to 19. Its rows
  // would run from 100 to 129 and are cut after 119.
  EXPECT_EQ(os2::display_read_pel(0, 119), 0xFF0000u);
  EXPECT_EQ(os2::display_read_pel(20, 119), 0x112233u);
  os2::surface_destroy(lower);
  EXPECT_EQ(os2::display_read_pel(0, 119), 0x112233u);
}

TEST_F(HeadlessDisplay, ScreenshotIsAReadablePngOfTheDesktop) {
  os2::display_set_background(0x000080);
  os2::Surface* s = os2::surface_create(30, 20, 0xFFFFFF);
  HPS ps = os2::create_window_ps(s, os2::DeviceRect{0, 0, 30, 20});
  RECTL corner{0, 0, 5, 5};  // the window's lower-left corner, in PM terms
  // PM's y axis points up and the right and top edges are excluded, so the fill covers surface
  // columns 0 to 4 and rows 15 to 19. With the surface at 100,50 that is desktop x 100 to 104 and
  // y 65 to 69.
  WinFillRect(ps, &corner, CLR_RED);
  os2::destroy_window_ps(ps);
  os2::display_set_scene({{s, 100, 50}});
  // The process id keeps test runs that share a temporary directory from overwriting each other's
  // file.
  std::string path = ::testing::TempDir() + "/shot_" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(os2::capture_png(path.c_str()), 0u);
  int w = 0, h = 0;
  std::vector<uint32_t> pels;
  bool read = read_png_file(path.c_str(), &w, &h, &pels);
  // Removed before the assertion, so a failed read leaves no file behind.
  unlink(path.c_str());
  ASSERT_TRUE(read);
  EXPECT_EQ(w, 160);
  EXPECT_EQ(h, 120);
  EXPECT_EQ(pels[0], 0x000080u);
  EXPECT_EQ(pels[50 * w + 100], 0xFFFFFFu);    // window's top-left
  EXPECT_EQ(pels[69 * w + 100], 0xFF0000u);    // its bottom-left pel
  EXPECT_EQ(pels[65 * w + 104], 0xFF0000u);
  EXPECT_EQ(pels[64 * w + 104], 0xFFFFFFu);
  EXPECT_EQ(pels, os2::display_snapshot());
  std::remove(path.c_str());
  EXPECT_EQ(os2::capture_png("/nonexistent-dir/x.png"), static_cast<ULONG>(ERROR_OPEN_FAILED));
  EXPECT_EQ(os2::capture_png(""), static_cast<ULONG>(ERROR_INVALID_PARAMETER));
  os2::surface_destroy(s);
}

struct Collected {
  std::mutex m_lock;
  std::vector<os2::InputEvent> m_events;
};

// context is the pointer handed to display_set_input_sink, here the test's Collected. The event is
// stored by value under the lock.
void collect(const os2::InputEvent& e, void* context) {
  Collected* c = static_cast<Collected*>(context);
  std::lock_guard<std::mutex> hold(c->m_lock);
  c->m_events.push_back(e);
}

TEST_F(HeadlessDisplay, InjectedInputReachesTheSinkAndMovesThePointer) {
  Collected got;
  os2::display_set_input_sink(collect, &got);
  os2::InputEvent click;
  click.m_kind = os2::InputKind::mouse_down;
  click.m_button = 1;
  click.m_x = 30;
  click.m_y = 40;
  os2::inject_input(click);
  os2::InputEvent key;
  key.m_kind = os2::InputKind::key_down;
  key.m_flags = KC_VIRTUALKEY | KC_CHAR | KC_SCANCODE;
  key.m_vk = VK_NEWLINE;
  key.m_char = '\r';
  key.m_scan = 0x1C;
  os2::inject_input(key);
  os2::InputEvent far_away;
  far_away.m_x = 1000;
  far_away.m_y = -5;
  os2::inject_input(far_away);
  int x, y;
  os2::display_pointer_position(&x, &y);
  EXPECT_EQ(x, 159);  // kept on the desktop
  EXPECT_EQ(y, 0);
  // got lives on this stack frame, so the sink has to be removed before the test returns. The
  // click injected afterwards must leave the count at three.
  os2::display_set_input_sink(nullptr, nullptr);
  os2::inject_input(click);  // no sink: dropped
  ASSERT_EQ(got.m_events.size(), 3u);
  EXPECT_EQ(got.m_events[0].m_kind, os2::InputKind::mouse_down);
  EXPECT_EQ(got.m_events[0].m_x, 30);
  EXPECT_EQ(got.m_events[1].m_vk, VK_NEWLINE);
  EXPECT_EQ(got.m_events[1].m_char, '\r');
}

TEST_F(HeadlessDisplay, TitleIsKept) {
  os2::display_set_title("Gridwork and Deckster File Translator");
  EXPECT_EQ(os2::display_title(), "Gridwork and Deckster File Translator");
  // A null title is accepted and reads back as an empty string.
  os2::display_set_title(nullptr);
  EXPECT_EQ(os2::display_title(), "");
}

TEST_F(HeadlessDisplay, AlarmsAreRecorded) {
  // The alarm list outlives a single test, so it is emptied first; alarms left from earlier would
  // spoil the count of two.
  os2::display_reset_alarms();
  os2::play_alarm(WA_ERROR);
  os2::play_alarm(WA_WARNING);
  std::vector<ULONG> alarms = os2::display_alarms();
  ASSERT_EQ(alarms.size(), 2u);
  EXPECT_EQ(alarms[0], static_cast<ULONG>(WA_ERROR));
  EXPECT_EQ(alarms[1], static_cast<ULONG>(WA_WARNING));
  os2::display_reset_alarms();
  EXPECT_TRUE(os2::display_alarms().empty());
}

TEST(DisplaySettings, MalformedScreenSizeKeepsTheDefault) {
  // The size is taken when the display opens, so this test needs its own close and open. "big" is
  // not of the form 160x120, and the desktop falls back to 1024x768.
  os2::display_close();
  setenv("OS2_DISPLAY", "headless", 1);
  setenv("OS2_SCREEN", "big", 1);
  os2::display_open();
  EXPECT_EQ(os2::display_width(), 1024);
  EXPECT_EQ(os2::display_height(), 768);
  os2::display_close();
  unsetenv("OS2_SCREEN");
}

}  // namespace
