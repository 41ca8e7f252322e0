// The help manager: creation fails without a readable library; a panel is
// shown in the help window with its title and text; closing that window
// never ends the program.
#include <fstream>

#include "pm/core/wm.h"
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pmctl_help_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    std::ofstream(m_dir + "/TRANS.HLP") << ".library Test Help\n.panel 114 Translating files\n"
                                           "The translator converts files.\n.panel 2 Other\n.name other\nMore.\n";
    std::ofstream(m_dir + "/BROKEN.HLP") << "not a help library\n";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // The OS/2 name of a file in the scratch directory (Z: is the host's root).
  std::string os2_name(const char* file) {
    std::string path = "Z:" + m_dir + "/" + file;
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }
  HWND create(const std::string& library, ULONG* rc) {
    HELPINIT hi{};
    hi.cb = sizeof hi;
    hi.pszHelpWindowTitle = const_cast<PSZ>("Translator Help");
    hi.pszHelpLibraryName = const_cast<PSZ>(library.c_str());
    hi.ulReturnCode = 12345;
    HWND h = WinCreateHelpInstance(m_pm.m_hab, &hi);
    *rc = hi.ulReturnCode;
    return h;
  }
  PmThread m_pm;
  Watchdog m_dog;
  std::string m_dir;
};

TEST_F(HelpTest, CreationFailsWhenTheLibraryIsMissingOrUnreadable) {
  struct Row {
    std::string name;
    ULONG rc;
  } rows[] = {
      {os2_name("NOSUCH.HLP"), HMERR_OPEN_LIB_FILE},
      {os2_name("BROKEN.HLP"), HMERR_INVALID_LIB_FILE},
      {os2_name("?"), HMERR_OPEN_LIB_FILE},
      {"", HMERR_OPEN_LIB_FILE},
  };
  for (const Row& row : rows) {
    ULONG rc = 0;
    EXPECT_EQ(create(row.name, &rc), 0u) << row.name;
    EXPECT_EQ(rc, row.rc) << row.name;
  }
}

TEST_F(HelpTest, DisplayHelpShowsThePanelInTheHelpWindow) {
  ULONG rc = 1;
  HWND help = create(os2_name("trans.hlp"), &rc);  // found without regard to case
  ASSERT_NE(help, 0u);
  EXPECT_EQ(rc, 0u);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
  HWND app = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "App", 0, 0, 0, nullptr);
  EXPECT_TRUE(WinAssociateHelpInstance(help, app));
  EXPECT_EQ(WinQueryHelpInstance(app), help);

  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(999), MPFROMSHORT(HM_RESOURCEID))),
            (ULONG)HMERR_PANEL_NOT_FOUND);
  EXPECT_FALSE(robot::find("'Translator Help'"));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(114), MPFROMSHORT(HM_RESOURCEID))), 0u);
  settle(m_pm.m_hab);
  HWND window = robot::find("'Translator Help'");
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(WinIsWindowVisible(window));
  HWND text = WinWindowFromID(window, FID_CLIENT);
  EXPECT_EQ(os2::wm::text(text), "Translating files\nThe translator converts files.");

  // By name too; the window shows the new panel.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMP("other"), MPFROMSHORT(HM_PANELNAME))), 0u);
  EXPECT_EQ(os2::wm::text(text), "Other\nMore.");

  // Escape in the help window hides it and the application is active again.
  WinSetActiveWindow(HWND_DESKTOP, app);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(114), MPFROMSHORT(HM_RESOURCEID))), 0u);
  settle(m_pm.m_hab);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), window);
  press(m_pm.m_hab, "Esc");
  EXPECT_FALSE(WinIsWindowVisible(window));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), app);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(114), MPFROMSHORT(HM_RESOURCEID))), 0u);
  settle(m_pm.m_hab);
  EXPECT_TRUE(WinIsWindowVisible(window));

  // Closing the help window hides it; the thread's queue gets no quit.
  WinPostMsg(window, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  settle(m_pm.m_hab);
  EXPECT_FALSE(WinIsWindowVisible(window));
  QMSG q;
  EXPECT_FALSE(WinPeekMsg(m_pm.m_hab, &q, 0, WM_QUIT, WM_QUIT, PM_REMOVE));

  EXPECT_TRUE(WinDestroyHelpInstance(help));
  EXPECT_EQ(WinQueryHelpInstance(app), 0u);
  WinDestroyWindow(app);
}

}  // namespace
