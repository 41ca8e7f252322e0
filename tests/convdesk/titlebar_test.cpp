// The main window paints its own title bar: pels of the bottom edge, the
// ground and the title text, in the active look and, while a message box
// owned by it is active, in the inactive look.
#include "gui_fixture.h"
#include <os2.h>
#include <string>
#include <vector>
#include "display/display.h"
#include "pm/robot/robot.h"

namespace {

class TitleBarTest : public ProgramTest {
protected:
  struct Look {
    uint32_t bottom, ground;
    int textPels;  // pels in the title text colour
  };

  static uint32_t Rgb(LONG sysColor) { return (uint32_t)WinQuerySysColor(HWND_DESKTOP, sysColor, 0) & 0xFFFFFF; }

  // Reads the title bar's pels from a screenshot of the desktop.
  Look ReadLook(const char* shot, LONG textColor)
  {
    std::string path = GuiRoot() + "/../" + shot;
    EXPECT_EQ(0u, os2::robot::screenshot(path.c_str()));
    HWND title = WinWindowFromID(Main(), FID_TITLEBAR);
    RECTL rect;
    WinQueryWindowRect(title, &rect);
    POINTL corners[2] = {{rect.xLeft, rect.yBottom}, {rect.xRight - 1, rect.yTop - 1}};
    WinMapWindowPoints(title, HWND_DESKTOP, corners, 2);
    LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    std::vector<uint32_t> pels = os2::display_snapshot();  // rows from the top
    EXPECT_EQ((size_t)(width * height), pels.size());
    auto pel = [&](LONG x, LONG y) { return pels[(size_t)((height - 1 - y) * width + x)] & 0xFFFFFF; };
    Look look;
    look.bottom = pel(corners[0].x + 1, corners[0].y);
    look.ground = pel(corners[0].x + 2, corners[0].y + 2);
    look.textPels = 0;
    for (LONG y = corners[0].y + 1; y <= corners[1].y; y++)
      for (LONG x = corners[0].x; x <= corners[1].x; x++)
        if (pel(x, y) == Rgb(textColor)) look.textPels++;
    return look;
  }
};

TEST_F(TitleBarTest, ActiveAndInactiveLooks)
{
  WriteProfile("c:\\data", "c:\\data", "0");
  Start();
  ASSERT_EQ(Main(), WinQueryActiveWindow(HWND_DESKTOP));
  ASSERT_NE(Rgb(SYSCLR_ACTIVETITLETEXTBGND), Rgb(SYSCLR_INACTIVETITLETEXTBGND));

  Look active = ReadLook("title-active.png", SYSCLR_ACTIVETITLETEXT);
  EXPECT_EQ(Rgb(SYSCLR_TITLEBOTTOM), active.bottom);
  EXPECT_EQ(Rgb(SYSCLR_ACTIVETITLETEXTBGND), active.ground);
  EXPECT_GT(active.textPels, 20) << "the program title is drawn";

  TypeIntoField("a...gdw");  // a message box owned by the main window takes the activation
  Translate();
  ASSERT_NE("", MessageText());
  Look inactive = ReadLook("title-inactive.png", SYSCLR_INACTIVETITLETEXT);
  EXPECT_EQ(Rgb(SYSCLR_TITLEBOTTOM), inactive.bottom);
  EXPECT_EQ(Rgb(SYSCLR_INACTIVETITLETEXTBGND), inactive.ground);
  EXPECT_GT(inactive.textPels, 20);

  DismissMessage();
  EXPECT_EQ(Rgb(SYSCLR_ACTIVETITLETEXTBGND), ReadLook("title-again.png", SYSCLR_ACTIVETITLETEXT).ground);
}

}  // namespace
