// The switch list: entries added, listed, changed and removed; the
// display's title follows the entry of the active window.
#include "display/display.h"
#include "pmctl_test.h"

using namespace pmctl;

namespace {

// Drives the switch list with two real windows and checks the count, order and handles of the
// entries along with the title the display shows. The helper fills a control block for a window;
// the test passes these blocks to the add and change calls and uses the returned handles to
// switch, change and remove. Totals are compared with a count taken before the first add, so
// entries already in the list do no harm.
SWCNTRL entry(HWND hwnd, const char* title) {
  SWCNTRL c{};
  c.hwnd = hwnd;
  c.idProcess = 1234;
  c.uchVisibility = SWL_VISIBLE;
  c.fbJump = SWL_JUMPABLE;
  c.bProgType = PROG_PM;
  std::snprintf(c.szSwtitle, sizeof c.szSwtitle, "%s", title);
  return c;
}

TEST(SwitchList, EntriesAndTheTitleOfTheActiveOne) {
  Watchdog dog;
  PmThread pm;
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND a = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "A", 0, 0, 0, nullptr);
  HWND b = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "B", 0, 0, 0, nullptr);
  settle(pm.m_hab);
  ULONG before = WinQuerySwitchList(pm.m_hab, nullptr, 0);
  SWCNTRL ca = entry(a, "Program A"), cb = entry(b, "Program B");
  HSWITCH ha = WinAddSwitchEntry(&ca);
  ASSERT_NE(ha, 0u);
  EXPECT_EQ(os2::display_title(), "Program A");
  HSWITCH hb = WinAddSwitchEntry(&cb);
  EXPECT_EQ(os2::display_title(), "Program B");
  EXPECT_EQ(WinQuerySwitchList(pm.m_hab, nullptr, 0), before + 2);

  // Room for the block's header and before + 2 entries; the size in bytes is passed with it.
  std::vector<unsigned char> buf(sizeof(SWBLOCK) + (before + 2) * sizeof(SWENTRY));
  PSWBLOCK block = reinterpret_cast<PSWBLOCK>(buf.data());
  ULONG n = WinQuerySwitchList(pm.m_hab, block, static_cast<ULONG>(buf.size()));
  ASSERT_EQ(n, before + 2);
  EXPECT_EQ(block->cswentry, before + 2);
  SWENTRY* entries = block->aswentry;
  // New entries come last, in the order they were added: with before at 3, A's is at index 3 and
  // B's at 4.
  EXPECT_EQ(entries[before].hswitch, ha);
  EXPECT_STREQ(entries[before + 1].swctl.szSwtitle, "Program B");
  EXPECT_EQ(WinQuerySwitchHandle(b, 0), hb);

  // Switching to A's entry brings its (minimised) window back and active: A's title shows.
  WinSetWindowPos(a, 0, 0, 0, 0, 0, SWP_MINIMIZE);
  settle(pm.m_hab);
  EXPECT_EQ(WinSwitchToProgram(ha), 0u);
  settle(pm.m_hab);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), a);
  EXPECT_FALSE(WinQueryWindowULong(a, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_EQ(os2::display_title(), "Program A");
  std::snprintf(ca.szSwtitle, sizeof ca.szSwtitle, "Program A2");
  EXPECT_EQ(WinChangeSwitchEntry(ha, &ca), 0u);
  EXPECT_EQ(os2::display_title(), "Program A2");
  EXPECT_EQ(WinRemoveSwitchEntry(ha), 0u);
  // A's window still exists, but without an entry its title can no longer show, so B's is
  // expected.
  EXPECT_EQ(os2::display_title(), "Program B");
  EXPECT_NE(WinRemoveSwitchEntry(ha), 0u);
  EXPECT_EQ(WinQuerySwitchEntry(ha, &ca), (ULONG)PMERR_INVALID_SWITCH_HANDLE);
  EXPECT_EQ(WinRemoveSwitchEntry(hb), 0u);
  EXPECT_EQ(WinQuerySwitchList(pm.m_hab, nullptr, 0), before);
  WinDestroyWindow(a);
  WinDestroyWindow(b);
}

}  // namespace
