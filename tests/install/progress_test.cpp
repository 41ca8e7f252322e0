// The progress window on the headless display: made as the program makes
// it, centred, without Help and Cancel, its status line growing by " ." at
// every tick and starting again before it would leave the line; Cancel and
// closing do nothing; the worker's messages end it on this thread, with the
// message box (interactive) or the state-file record (unattended). Also
// writes the screenshot of docs/install-progress.png into the build tree.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "install.h"
#include "resources/ids.h"
#include "host/drives.h"
#include "pm/robot/robot.h"
#include "pm_testing.h"

namespace {

namespace fs = std::filesystem;

// Drives the progress dialog through window messages and checks what is left in the globals done,
// result and ProgressWindow. A static object sets up drives, screen and settings through the
// environment before a test starts its PM thread. The fixture then clears the globals and makes
// the dialog, and the tests send or post messages to it. Posted messages are handled on the test's
// own thread and only while it pumps, so a result may be checked only after a pump.
std::string Root;

// Must stay below Root. Root is then constructed first, and the exit handler registered here runs
// before Root's destructor, so the path it removes is still alive.
struct Scratch {
  Scratch()
  {
    const char* build = getenv("OS2_BUILD_DIR");
    std::string tmpl = std::string(build ? build : ".") + "/install-progress-XXXXXX";
    // mkdtemp writes the final name over the X's, so it needs a writable copy, and the copied
    // characters have no terminator until one is added.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    Root = mkdtemp(name.data());
    // C: is the scratch directory, so a file written as C:\STATE.OUT is found as Root +
    // "/STATE.OUT".
    setenv("OS2_DRIVES", ("C:=" + Root).c_str(), 1);
    setenv("OS2_DISPLAY", "headless", 1);
    // The centring checks compute with these same numbers, 400 and 140; change them together.
    setenv("OS2_SCREEN", "400x140", 1);
    setenv("OS2_INI", (Root + "/os2.ini").c_str(), 1);
    atexit([] {
      std::error_code ec;
      fs::remove_all(Root, ec);
    });
  }
} scratch;

class ProgressTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    InstallAnchor = m_pm.m_hab;
    // A member rather than a local of SetUp, because the dialog gets a pointer to it that must
    // stay valid while the window lives.
    memset(&m_params, 0, sizeof m_params);
    m_params.size = sizeof m_params;
    m_params.anchorBlock = InstallAnchor;
    m_params.reserved1 = 1;
    LoadText(IDS_LOADING, m_params.statusText, sizeof m_params.statusText);
    LoadText(IDS_STEP, m_params.stepText, sizeof m_params.stepText);
    // These are globals: an earlier test leaves done at 1, a failure code in result and its own
    // options behind.
    done = 0;
    result.store(0);
    memset(&InstallOptions, 0, sizeof InstallOptions);
    ProgressWindow = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, InstallProgressDlgProc, NULLHANDLE, DLG_PROGRESS, &m_params);
    ASSERT_NE(NULLHANDLE, ProgressWindow);
    CenterWindow(ProgressWindow);
  }
  void TearDown() override
  {
    // Already null when a test has ended the dialog by message, so only a window still open is
    // destroyed here.
    if (ProgressWindow) WinDestroyWindow(ProgressWindow);
  }
  std::string Status() { return os2::robot::text(WinWindowFromID(ProgressWindow, IDC_STATUS_LINE)); }
  void Pump(int ms)
  {
    // The time itself is the condition; the limit handed to pump_until is a second longer, so that
    // it does not cut the wait short.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pmtesting::pump_until(m_pm.m_hab, [&] { return std::chrono::steady_clock::now() > end; }, ms + 1000);
  }

  // Built before the PM thread and destroyed after it, since members go in reverse order.
  pmtesting::Watchdog m_watchdog{60};
  pmtesting::PmThread m_pm;
  PROGRESSPARAMS m_params;
};

TEST_F(ProgressTest, CentredWithoutButtonsAndAnimated)
{
  EXPECT_FALSE(WinIsWindowVisible(ProgressWindow)) << "made invisible";
  // Without SWP_MOVE and SWP_SIZE the four zeros are ignored, so the place CenterWindow chose is
  // kept.
  WinSetWindowPos(ProgressWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW);
  SWP swp;
  WinQueryWindowPos(ProgressWindow, &swp);
  EXPECT_EQ((400 - swp.cx) / 2, swp.x);
  EXPECT_EQ((140 - swp.cy) / 2, swp.y);
  EXPECT_EQ(NULLHANDLE, WinWindowFromID(ProgressWindow, IDC_HELP_BUTTON));
  EXPECT_EQ(NULLHANDLE, WinWindowFromID(ProgressWindow, DID_CANCEL));
  EXPECT_EQ("Please wait", os2::robot::text(WinWindowFromID(ProgressWindow, IDC_LABEL)));
  EXPECT_EQ("Loading files. . .", Status());
  // Long enough for two ticks and too short for a third: 18 characters grow to 22, two for each
  // tick.
  Pump(1300);
  EXPECT_EQ("Loading files. . . . .", Status()) << "two ticks";
  // Kept in the build tree: the picture of docs/install-progress.png.
  const char* build = getenv("OS2_BUILD_DIR");
  std::string shot = std::string(build ? build : Root.c_str()) + "/install-progress.png";
  EXPECT_EQ(0u, os2::robot::screenshot(shot.c_str()));
  EXPECT_TRUE(fs::file_size(shot) > 0);

  // Cancel, Escape and the close request change nothing.
  WinSendMsg(ProgressWindow, WM_CLOSE, 0, 0);
  WinSendMsg(ProgressWindow, WM_COMMAND, MPFROMSHORT(DID_CANCEL), 0);
  Pump(50);
  EXPECT_TRUE(WinIsWindow(InstallAnchor, ProgressWindow));
  EXPECT_EQ(0, done);

  // Many ticks: the text grows until the next dot would not fit, then starts again.
  HWND status = WinWindowFromID(ProgressWindow, IDC_STATUS_LINE);
  // Ticks are sent straight to the status line, so 200 of them take no waiting. The set keeps each
  // length once and in order: its last element is the longest text seen.
  std::set<size_t> lengths;
  bool restarted = false;
  size_t previous = Status().size();
  for (int i = 0; i < 200; i++) {
    WinSendMsg(status, WM_TIMER, MPFROMSHORT(ID_PROGRESS_TIMER), 0);
    std::string text = Status();
    ASSERT_EQ(0u, text.find("Loading files. . .")) << text;
    // Growth never shortens the text, so a shorter one means a restart, which must give exactly
    // the starting text.
    if (text.size() < previous) {
      EXPECT_EQ("Loading files. . .", text);
      restarted = true;
    }
    lengths.insert(text.size());
    previous = text.size();
  }
  EXPECT_TRUE(restarted);
  EXPECT_LE(*lengths.rbegin(), 127u);
  EXPECT_GT(lengths.size(), 5u);

  WinPostMsg(ProgressWindow, WM_INSTALL_DONE, 0, 0);
  Pump(50);
  EXPECT_EQ(1, done);
  EXPECT_EQ(NULLHANDLE, ProgressWindow);
}

TEST_F(ProgressTest, UnattendedErrorIsARecordAndAnAlarm)
{
  InstallOptions.optionFlags = OPTION_UNATTENDED;
  strcpy(InstallOptions.stateFile, "C:\\STATE.OUT");
  std::string before = os2::robot::run_command("alarms");
  // A worker thread posts, as InstallThread does.
  std::thread worker([] { WinPostMsg(ProgressWindow, WM_INSTALL_ERROR, MPFROMSHORT(4660), 0); });
  // Joined before pumping, so the message is already in the queue when the pump starts.
  worker.join();
  Pump(100);
  EXPECT_EQ(1, done);
  EXPECT_EQ((ULONG)INSTALL_FAILED_CODE, result.load());
  std::ifstream in(Root + "/STATE.OUT", std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(0u, s.str().find("QZXIE608: An error occurred while attempting to execute the unpack program.  Try"));
  EXPECT_EQ("\r\n\r\n", s.str().substr(s.str().size() - 4));
  // Compared with the answer taken before the error, so alarms from earlier do not matter.
  EXPECT_EQ(before + " 2", os2::robot::run_command("alarms"));
}

TEST_F(ProgressTest, InteractiveErrorIsAMessageBoxOwnedByTheWindow)
{
  WinSetWindowPos(ProgressWindow, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW);
  // A result that is already set, here 3, must still end as INSTALL_FAILED_CODE.
  result.store(3);
  std::atomic<bool> dismissed{false};
  std::string title, line;
  // The message box keeps this test's thread busy until it is answered, so a second thread has to
  // find it and press Enter. It looks up to 500 times, 10 ms apart, and gives up after about five
  // seconds.
  std::thread user([&] {
    for (int i = 0; i < 500 && !os2::robot::find("103"); i++) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    HWND box = os2::robot::find("103");
    if (box) {
      os2::robot::wait_idle(5000);
      title = os2::robot::text(box);
      for (HWND child = WinQueryWindow(box, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
        if (WinQueryWindowUShort(child, QWS_ID) == 0xFFFE) line += os2::robot::text(child) + " ";
      os2::robot::press("Enter");
    }
    dismissed = true;
  });
  WinPostMsg(ProgressWindow, WM_INSTALL_ERROR, MPFROMSHORT(IERR_NO_TARGET_DRIVE), 0);
  // Pump first, join second: the box appears only while this thread handles messages. After the
  // join, title and line can be read without a lock.
  pmtesting::pump_until(m_pm.m_hab, [&] { return done == 1; }, 20000);
  user.join();
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(1, done);
  EXPECT_NE(std::string::npos, title.find("Error")) << title;
  EXPECT_NE(std::string::npos, line.find("QZXIE602:")) << line;
  EXPECT_EQ((ULONG)INSTALL_FAILED_CODE, result.load());
  EXPECT_FALSE(fs::exists(Root + "/QZXINSTS.OUT")) << "no record in interactive mode";
}

}  // namespace
