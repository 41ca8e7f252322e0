// System values, alarms, pointers, window-less timers, broadcasts and the
// robot's screenshot.
#include <unistd.h>

#include <fstream>

#include "display/display.h"
#include "pm/robot/robot.h"
#include "pm_test.h"

using namespace pmtest;

namespace {

TEST(System, ValuesAndScreen) {
  PmThread pm;
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), os2::display_width());
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), os2::display_height());
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXICON), 32);
  EXPECT_GT(WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), 0);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME), 500);
  // The screen size is read-only, so the attempt to set it has to be refused.
  EXPECT_FALSE(WinSetSysValue(HWND_DESKTOP, SV_CXSCREEN, 10));
  // A failed query answers 0, which could also be a real value, so the error code read next is
  // what tells the two apart.
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, 9999), 0);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.m_hab)), PMERR_PARAMETER_OUT_OF_RANGE);
}

TEST(System, AlarmsAreRecordedUnlessSwitchedOff) {
  PmThread pm;
  os2::display_reset_alarms();
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
  EXPECT_FALSE(WinAlarm(HWND_DESKTOP, 7));
  // With SV_ALARM at 0 the warning leaves no record. The value goes back to 1 so that alarms are
  // recorded again afterwards. The refused alarm 7 is missing from the list as well, which leaves
  // two entries.
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0);
  WinAlarm(HWND_DESKTOP, WA_WARNING);
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
  EXPECT_EQ(os2::display_alarms(), (std::vector<ULONG>{WA_ERROR, WA_NOTE}));
}

TEST(System, WaitPointerIsShownAndPutBack) {
  PmThread pm;
  HPOINTER arrow = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_TRUE(arrow && wait);
  EXPECT_NE(arrow, wait);
  // Asking again without a copy must give the same handle, since callers compare handles.
  EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE), wait);
  HPOINTER before = WinQueryPointer(HWND_DESKTOP);
  EXPECT_NE(before, 0u);  // the desktop always shows a pointer
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, wait));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), wait);
  EXPECT_TRUE(WinSetPointer(HWND_DESKTOP, before));
  // A handle that names no pointer is refused, and the pointer shown before has to stay.
  EXPECT_FALSE(WinSetPointer(HWND_DESKTOP, 0x7777));
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), before);
}

TEST(System, TimerWithoutWindowGoesToTheQueue) {
  Watchdog wd;
  PmThread pm;
  // Without a window the requested id 0 counts for nothing: the system picks the id, and the
  // return value is the only way to learn it.
  ULONG id = WinStartTimer(pm.m_hab, 0, 0, 5);
  ASSERT_NE(id, 0u);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_TIMER);
  EXPECT_EQ(q.hwnd, 0u);
  // The message carries the id in 16 bits, so the returned id is cut to the same width before
  // comparing.
  EXPECT_EQ(SHORT1FROMMP(q.mp1), (USHORT)id);
  EXPECT_TRUE(WinStopTimer(pm.m_hab, 0, id));
}

std::atomic<int> g_broadcast{0};
MRESULT EXPENTRY CountProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 5) g_broadcast++;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(System, BroadcastReachesChildrenAndDescendants) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_window(pm.m_hab, "SysCount", CountProc);
  HWND a = make_window(pm.m_hab, "SysCount", CountProc, top);
  make_window(pm.m_hab, "SysCount", CountProc, a);
  g_broadcast = 0;
  // Only the direct child a is reached, so the count is 1. With BMSG_DESCENDANTS a and its own
  // child both count, giving 1 + 2 = 3. The posted round adds two more, 5 in all, but only once
  // the queue is pumped.
  WinBroadcastMsg(top, WM_USER + 5, 0, 0, BMSG_SEND);
  EXPECT_EQ(g_broadcast.load(), 1);
  WinBroadcastMsg(top, WM_USER + 5, 0, 0, BMSG_SEND | BMSG_DESCENDANTS);
  EXPECT_EQ(g_broadcast.load(), 3);
  WinBroadcastMsg(top, WM_USER + 5, 0, 0, BMSG_POST | BMSG_DESCENDANTS);
  EXPECT_TRUE(pump_until(pm.m_hab, [] { return g_broadcast == 5; }));
  WinDestroyWindow(top);
}

TEST(System, RobotScreenshotWritesPng) {
  PmThread pm;
  // The process id keeps test runs going on at the same time from writing the same file.
  std::string path = "/tmp/os2pm-shot-" + std::to_string(getpid()) + ".png";
  ASSERT_EQ(os2::robot::screenshot(path.c_str()), 0u);
  std::ifstream in(path, std::ios::binary);
  char sig[8] = {};
  in.read(sig, 8);
  // The PNG signature starts with a byte that is not a letter, so the name is looked for at bytes
  // 1 to 3.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
  unlink(path.c_str());
  EXPECT_NE(os2::robot::screenshot("/nonexistent-dir/x.png"), 0u);
}

}  // namespace
