// The sample dialog with every control kind: built from its compiled
// template, a few pels of its look checked, and its screenshot written to
// the build folder (docs/controls.png is that picture).
#include <cstdlib>

#include "demo/dlgdemo.h"
#include "display/coords.h"
#include "display/display.h"
#include "gpi/ps_internal.h"
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

// The desktop pel at PM point (x, y) of a window.
uint32_t pel_of(HWND hwnd, LONG x, LONG y) {
  POINTL p{x, y};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return os2::display_read_pel(p.x, os2::pm_to_device_y(os2::display_height(), p.y));
}

TEST(Demo, EveryControlKindAndItsScreenshot) {
  Watchdog dog;
  PmThread pm;
  HWND dlg = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, DemoDlgProc, 0, DLG_DEMO, nullptr);
  ASSERT_NE(dlg, 0u);
  settle(pm.m_hab);
  ASSERT_TRUE(robot::wait_idle(5000));
  const ULONG ids[] = {ID_ICON, ID_LEFT, ID_NAME, ID_LIST, ID_COMBO, ID_CHECK, ID_RADIO1, ID_SCROLL,
                       ID_SUMMARY, DID_OK, ID_HELP};
  for (ULONG id : ids)
    EXPECT_NE(WinWindowFromID(dlg, id), 0u) << id;
  EXPECT_EQ(robot::text(WinWindowFromID(dlg, ID_COMBO)), "Gridwork OS/2");
  EXPECT_NE(robot::state(WinWindowFromID(dlg, ID_LIST)).find("selected=0,2,3"), std::string::npos);

  std::string png = std::string(std::getenv("OS2_BUILD_DIR") ? std::getenv("OS2_BUILD_DIR") : ".") +
                    "/controls.png";
  EXPECT_EQ(robot::screenshot(png.c_str()), 0u);
  // The entry field's ground, the active title bar, a selected list item.
  HWND entry = WinWindowFromID(dlg, ID_NAME);
  SWP pos;
  WinQueryWindowPos(entry, &pos);
  EXPECT_EQ(pel_of(entry, pos.cx - 4, pos.cy / 2), (uint32_t)os2::sys_color_rgb(SYSCLR_ENTRYFIELD));
  HWND title = WinWindowFromID(dlg, FID_TITLEBAR);
  EXPECT_EQ(pel_of(title, 3, 10), (uint32_t)os2::sys_color_rgb(SYSCLR_ACTIVETITLETEXTBGND));
  HWND list = WinWindowFromID(dlg, ID_LIST);
  WinQueryWindowPos(list, &pos);
  EXPECT_EQ(pel_of(list, pos.cx - 24, pos.cy - 4), (uint32_t)os2::sys_color_rgb(SYSCLR_HILITEBACKGROUND));

  WinDestroyWindow(dlg);
}

}  // namespace
