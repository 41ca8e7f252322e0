// Modal loops: a dialog on a worker thread owned by a window of the main
// thread (the owner disabled, the main thread still painting), nested modal
// dialogs handing the activation back, and message box results.
#include <atomic>

#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

// Runs modal dialogs and message boxes with two threads at work, one held in the modal loop and
// the other acting beside it. In the first test a worker runs the dialog while the main thread
// pumps messages, and g_paints shows that it still paints. In the other tests the main thread
// blocks in WinProcessDlg or WinMessageBox, so a "user" thread must be started first to send the
// robot input. Atomics carry handles and results between the threads, and the results are checked
// after the join.
std::atomic<int> g_paints{0};

MRESULT EXPENTRY CountingClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    ++g_paints;
    RECTL r;
    // Begin and end paint validate the window; without them WM_PAINT would keep coming and the
    // counter would rise without an invalidation.
    HPS hps = WinBeginPaint(hwnd, 0, &r);
    WinFillRect(hps, &r, CLR_WHITE);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND make_main_window(HAB hab, HWND* client) {
  WinRegisterClass(hab, "PmctlCounting", CountingClientProc, 0, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
  // The frame is created hidden and then placed, shown and activated by one WinSetWindowPos call.
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "PmctlCounting", "Main", 0, 0, 0, client);
  WinSetWindowPos(frame, HWND_TOP, 50, 50, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return frame;
}

// The returned pointer refers to storage inside t, so t must outlive the WinCreateDlg call. The
// buttons are appended to t, so a second call on the same template would add them twice.
PDLGTEMPLATE small_dialog(Template& t) {
  t.item(kButton, "~OK", DID_OK, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 5, 5, 40, 14)
      .item(kButton, "Cancel", DID_CANCEL, WS_VISIBLE | WS_TABSTOP, 50, 5, 40, 14);
  return t.build();
}

TEST(Modal, WorkerThreadDialogOwnedByMainWindowWhileMainPaints) {
  Watchdog dog;
  PmThread pm;
  HWND client = 0;
  HWND main_frame = make_main_window(pm.m_hab, &client);
  ASSERT_NE(main_frame, 0u);
  settle(pm.m_hab);
  std::atomic<HWND> dialog{0};
  std::atomic<ULONG> result{0};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Message queues belong to threads, so the worker needs one of its own to create the dialog
    // and run its loop.
    PmThread wpm;
    Template t("Worker", FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 60, 40, 100, 40);
    HWND dlg = WinCreateDlg(HWND_DESKTOP, main_frame, nullptr, small_dialog(t), nullptr);
    // The handle is published before WinProcessDlg, which does not return until the dialog is
    // dismissed.
    dialog = dlg;
    result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    done = true;
  });
  ASSERT_TRUE(pump_until(pm.m_hab, [&] { return dialog.load() && WinIsWindowVisible(dialog); }));
  ASSERT_TRUE(pump_until(pm.m_hab, [&] { return !WinIsWindowEnabled(main_frame); }));
  // The main thread goes on painting its window.
  int before = g_paints;
  WinInvalidateRect(client, nullptr, FALSE);
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return g_paints > before; }));
  // The user presses Enter in the dialog: the worker's loop ends with DID_OK.
  ASSERT_TRUE(pump_until(pm.m_hab, [&] { return WinQueryActiveWindow(HWND_DESKTOP) == dialog; }));
  robot::press("Enter");
  // Pumping goes on until the worker has destroyed its dialog; a join at this point would stop
  // this thread from dispatching messages meanwhile.
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(result.load(), (ULONG)DID_OK);
  settle(pm.m_hab);
  EXPECT_TRUE(WinIsWindowEnabled(main_frame));
  WinDestroyWindow(main_frame);
}

// Zero means that the inner dialog is still open. The user thread polls this value, which works
// because the expected DID_CANCEL is not zero.
std::atomic<ULONG> g_inner_result{0};
HWND g_active_after_inner = 0;

// Command 500 runs a second modal loop inside the handler, so the outer loop is suspended until
// the inner dialog ends. The active window is read after the inner one is destroyed, to see who
// got the activation.
MRESULT EXPENTRY OuterDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 500) {
    Template t("Inner", FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 80, 60, 100, 40);
    HWND inner = WinCreateDlg(HWND_DESKTOP, hwnd, nullptr, small_dialog(t), nullptr);
    g_inner_result = WinProcessDlg(inner);
    WinDestroyWindow(inner);
    g_active_after_inner = WinQueryActiveWindow(HWND_DESKTOP);
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(Modal, NestedDialogGivesActivationBack) {
  Watchdog dog;
  PmThread pm;
  Template t("Outer", FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 40, 40, 160, 80);
  HWND outer = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, OuterDlgProc, small_dialog(t), nullptr);
  ASSERT_NE(outer, 0u);
  // Inside the outer loop: open the inner dialog, answer it with Escape, then end the outer one.
  WinPostMsg(outer, WM_COMMAND, MPFROMSHORT(500), 0);
  std::thread user([&] {
    for (int i = 0; i < 500 && !robot::find("'Inner'"); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    robot::wait_idle(2000);
    robot::press("Esc");
    // Enter is meant for the outer dialog, so it waits for the inner result. That result is stored
    // before the inner dialog is destroyed, hence the idle wait as well.
    for (int i = 0; i < 500 && g_inner_result == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    robot::wait_idle(2000);
    robot::press("Enter");
  });
  ULONG outer_result = WinProcessDlg(outer);
  user.join();
  EXPECT_EQ(g_inner_result.load(), (ULONG)DID_CANCEL);
  EXPECT_EQ(g_active_after_inner, outer);
  EXPECT_EQ(outer_result, (ULONG)DID_OK);
  WinDestroyWindow(outer);
}

// An expect of 0 stands for MBID_RETRY, the button that Tab followed by Enter reaches in the
// abort, retry, ignore box.
struct BoxRow {
  ULONG style;
  const char* key;   // pressed by the "user", or null: click button `click`
  USHORT click;
  ULONG expect;
};

TEST(MessageBox, ResultsOfTheButtonPressed) {
  Watchdog dog(60);
  PmThread pm;
  HWND client = 0;
  HWND owner = make_main_window(pm.m_hab, &client);
  settle(pm.m_hab);
  const BoxRow rows[] = {
      {MB_OK, "Enter", 0, MBID_OK},
      {MB_OK, "Esc", 0, MBID_OK},  // the only button
      {MB_OKCANCEL, "Esc", 0, MBID_CANCEL},
      {MB_YESNOCANCEL | MB_DEFBUTTON2, "Enter", 0, MBID_NO},
      {MB_YESNO | MB_QUERY, "Alt+y", 0, MBID_YES},
      {MB_ABORTRETRYIGNORE | MB_ERROR, "Tab", 0, 0},  // Tab then Enter: the second button
      {MB_RETRYCANCEL | MB_WARNING | MB_MOVEABLE, nullptr, MBID_RETRY, MBID_RETRY},
      {MB_CANCEL | MB_ERROR | MB_MOVEABLE, "Esc", 0, MBID_CANCEL},
  };
  for (const BoxRow& row : rows) {
    std::atomic<bool> owner_was_disabled{false};
    std::atomic<ULONG> box_id{0};
    std::thread user([&] {
      HWND box = 0;
      for (int i = 0; i < 1000 && !box; ++i) {
        box = robot::find("'Question'");
        if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      robot::wait_idle(2000);
      // The owner's state and the box's id have to be read while the box is still open, before the
      // key or click below dismisses it.
      owner_was_disabled = !WinIsWindowEnabled(owner);
      box_id = WinQueryWindowUShort(box, QWS_ID);
      if (row.key) {
        robot::press(row.key);
        if (std::string(row.key) == "Tab") robot::press("Enter");
      } else {
        robot::click(WinWindowFromID(box, row.click));
      }
    });
    ULONG result = WinMessageBox(HWND_DESKTOP, owner, "Shall the file be replaced?", "Question", 4711,
                                 row.style);
    user.join();
    ULONG expect = row.expect ? row.expect : (ULONG)MBID_RETRY;
    EXPECT_EQ(result, expect) << std::hex << row.style;
    EXPECT_TRUE(owner_was_disabled.load());
    EXPECT_EQ(box_id.load(), 4711u);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    EXPECT_FALSE(robot::find("'Question'"));
  }
  WinDestroyWindow(owner);
}

// The run of 300 letters has no blank to break at, so wrapping between words alone would not keep
// such a box narrower than the screen.
TEST(MessageBox, LongTextIsWrappedWithinTheScreen) {
  Watchdog dog;
  PmThread pm;
  std::string text = "The file '" + std::string(300, 'x') + "' does not exist";
  std::atomic<LONG> box_cx{0};
  std::thread user([&] {
    HWND box = 0;
    for (int i = 0; i < 1000 && !box; ++i) {
      box = robot::find("'Long'");
      if (!box) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    robot::wait_idle(2000);
    SWP pos;
    WinQueryWindowPos(box, &pos);
    box_cx = pos.cx;
    robot::press("Enter");
  });
  EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), "Long", 1, MB_OK | MB_WARNING), (ULONG)MBID_OK);
  user.join();
  EXPECT_GT(box_cx.load(), 0);
  EXPECT_LT(box_cx.load(), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
}

}  // namespace
