// The About dialog, opened from the main window's system menu.
#include <gtest/gtest.h>
#include <os2.h>
#include "../../convdesk/resources/ids.h"
#include "pm/robot/robot.h"
#include "run_fixture.h"

namespace {

TEST_F(RunTest, AboutOpensFromTheSystemMenuAndClosesWithEnterOrEscape)
{
  StartRun("copy");
  for (const char* key : {"Enter", "Esc"}) {
    // The message is posted, not sent: a sent one would return only after the modal dialog had
    // closed, and the test could not look at it. Idle() then gives the dialog time to open before
    // it is searched.
    WinPostMsg(Main(), WM_SYSCOMMAND, MPFROMSHORT(IDM_ABOUT), MPFROM2SHORT(CMDSRC_MENU, FALSE));
    Idle();
    ASSERT_TRUE(os2::robot::find("500")) << "no About dialog";
    EXPECT_EQ("About Translator", Text("500"));
    EXPECT_EQ("Gridwork and Deckster File Translator", Text("500/511"));
    EXPECT_EQ("Release 2.0", Text("500/506"));
    EXPECT_FALSE(WinIsWindowEnabled(Main())) << "About is modal";
    Key(key);
    EXPECT_FALSE(os2::robot::find("500")) << key;
    EXPECT_TRUE(WinIsWindowEnabled(Main()));
  }
}

}  // namespace
