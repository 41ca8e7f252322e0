// The standard file dialog: the directory list's form, opening a directory
// from the list or by a typed name, and ending with a file name.
#include <sys/stat.h>

#include <atomic>
#include <fstream>

#include "pm/core/wm.h"
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

std::vector<std::string> items(HWND list) {
  return os2::robot::list_items(list);
}

// Gives each test its own scratch tree under /tmp: Alpha (holding inner), beta and file.txt. The
// tests see it through drive Z:.
class FileDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pmctl_fd_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // Drops the five characters of "/tmp/", leaving the bare directory name that the list shows as
    // an item.
    m_leaf = m_dir.substr(5);
    mkdir((m_dir + "/beta").c_str(), 0755);
    mkdir((m_dir + "/Alpha").c_str(), 0755);
    mkdir((m_dir + "/Alpha/inner").c_str(), 0755);
    std::ofstream(m_dir + "/file.txt") << "x";
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  PmThread m_pm;
  Watchdog m_dog;
  std::string m_dir, m_leaf;
};

TEST_F(FileDlgTest, OpensDirectoriesAndEndsWithAFileName) {
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_OPEN_DIALOG | FDS_CENTER;
  char drive[] = "Z:";
  fd.pszIDrive = drive;
  // No drive letter here; it comes from pszIDrive, and the final name must begin with Z: all the
  // same.
  std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "\\tmp\\%s\\", m_leaf.c_str());
  std::atomic<bool> checked{false};
  std::vector<std::string> first, after_enter, after_sibling, after_typed;
  // WinFileDlg does not return until the dialog ends, so a second thread has to play the user.
  std::thread user([&] {
    HWND dlg = 0;
    // Waits up to 1000 x 5 ms, about five seconds, for the dialog to appear.
    for (int i = 0; i < 1000 && !dlg; ++i) {
      dlg = robot::find("'Open'");
      if (!dlg) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    robot::wait_idle(3000);
    HWND dirs = WinWindowFromID(dlg, DID_DIRECTORY_LB);
    first = items(dirs);
    // Enter on "Alpha" (after Z:\, tmp and the scratch directory) opens it.
    WinSendMsg(dirs, LM_SELECTITEM, MPFROMSHORT(3), MPFROMSHORT(TRUE));
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(DID_DIRECTORY_LB, LN_ENTER), MPFROMHWND(dirs));
    after_enter = items(dirs);
    // Enter on the second sub-directory opens that one, not a path through its sibling.
    WinSendMsg(dirs, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
    // Item 2 is the scratch directory itself, so this goes back up, and beta is item 4 again. A
    // path wrongly built through Alpha would show in after_sibling.
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(DID_DIRECTORY_LB, LN_ENTER), MPFROMHWND(dirs));
    WinSendMsg(dirs, LM_SELECTITEM, MPFROMSHORT(4), MPFROMSHORT(TRUE));
    WinSendMsg(dlg, WM_CONTROL, MPFROM2SHORT(DID_DIRECTORY_LB, LN_ENTER), MPFROMHWND(dirs));
    after_sibling = items(dirs);
    // Typed while beta is open, so it leads up and across into Alpha, the parent that "inner"
    // needs next.
    WinSetDlgItemText(dlg, DID_FILENAME_ED, "..\\Alpha");
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
    // A typed relative directory and OK open it; the dialog stays.
    WinSetDlgItemText(dlg, DID_FILENAME_ED, "inner");
    WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
    // With inner open the list reads the same as with Alpha open and inner below it, so
    // after_typed equals after_enter. The final file name is what proves that inner was entered.
    after_typed = items(dirs);
    checked = true;
    // No such file exists in the tree; the dialog is still expected to end with this name.
    WinSetDlgItemText(dlg, DID_FILENAME_ED, "new.gdo");
    robot::wait_idle(2000);
    robot::click(WinWindowFromID(dlg, DID_OK));
  });
  HWND r = WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd);
  // The join must come before the vectors are read, because the thread fills them without a lock.
  user.join();
  EXPECT_NE(r, 0u);
  ASSERT_TRUE(checked.load());
  EXPECT_EQ(first, (std::vector<std::string>{"Z:\\", "tmp", m_leaf, "Alpha", "beta"}));
  EXPECT_EQ(after_enter, (std::vector<std::string>{"Z:\\", "tmp", m_leaf, "Alpha", "inner"}));
  EXPECT_EQ(after_sibling, (std::vector<std::string>{"Z:\\", "tmp", m_leaf, "beta"}));
  EXPECT_EQ(after_typed, (std::vector<std::string>{"Z:\\", "tmp", m_leaf, "Alpha", "inner"}));
  EXPECT_EQ(fd.lReturn, DID_OK);
  EXPECT_EQ(std::string(fd.szFullFile), "Z:\\tmp\\" + m_leaf + "\\Alpha\\inner\\new.gdo");
}

TEST_F(FileDlgTest, CancelLeavesTheNameAlone) {
  FILEDLG fd{};
  fd.cbSize = sizeof fd;
  fd.fl = FDS_OPEN_DIALOG;
  std::snprintf(fd.szFullFile, sizeof fd.szFullFile, "Z:\\tmp\\%s\\", m_leaf.c_str());
  std::thread user([&] {
    for (int i = 0; i < 1000 && !robot::find("'Open'"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    robot::wait_idle(3000);
    robot::press("Esc");
  });
  // The return value is nonzero even after Cancel; lReturn tells which button ended the dialog.
  EXPECT_NE(WinFileDlg(HWND_DESKTOP, HWND_DESKTOP, &fd), 0u);
  user.join();
  EXPECT_EQ(fd.lReturn, DID_CANCEL);
  EXPECT_EQ(std::string(fd.szFullFile), "Z:\\tmp\\" + m_leaf + "\\");
}

}  // namespace
