// Queue order, WM_QUIT, filters, timers and WinDefWindowProc's WM_CLOSE.
#include "pm_test.h"

using namespace pmtest;

namespace {

// Fills a thread's message queue in known ways and checks what WinGetMsg and WinPeekMsg hand out,
// in which order and under which filters. LogProc records the application messages that reach a
// window and passes everything on to WinDefWindowProc, whose handling of WM_PAINT and WM_CLOSE two
// of the tests depend on. The timer tests sleep past the due time before looking, so their periods
// and sleeps must be changed together.
Log g_log;

// Logs only messages from WM_USER up, as offsets, so system messages such as WM_PAINT leave no
// trace in g_log.
MRESULT EXPENTRY LogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg >= WM_USER) g_log.add("handled " + std::to_string(msg - WM_USER));
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Queue, TakesSentThenPostedThenTimerThenPaint) {
  Watchdog wd;
  PmThread pm;
  g_log.clear();
  HWND hwnd = make_window(pm.m_hab, "QOrder", LogProc, HWND_DESKTOP, WS_VISIBLE);
  ASSERT_TRUE(hwnd);
  WinPostMsg(hwnd, WM_USER + 1, 0, 0);
  WinPostMsg(hwnd, WM_USER + 2, 0, 0);
  ASSERT_TRUE(WinStartTimer(pm.m_hab, hwnd, 7, 1));
  std::thread sender([hwnd] { WinSendMsg(hwnd, WM_USER + 9, 0, 0); });
  while (!(WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The loop above has seen the sent message arrive; this lets the 1 ms timer fall due too, so all
  // four kinds are waiting at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));

  std::vector<ULONG> got;
  QMSG q;
  // Four calls suffice for five events, because WinGetMsg never returns the sent message; it calls
  // the window procedure itself.
  for (int i = 0; i < 4; i++) {
    ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
    got.push_back(q.msg);
    if (q.msg == WM_TIMER) {
      EXPECT_EQ(SHORT1FROMMP(q.mp1), 7);
      // With a 1 ms period another WM_TIMER could otherwise take the place of WM_PAINT in the last
      // round.
      WinStopTimer(pm.m_hab, hwnd, 7);
    }
    WinDispatchMsg(pm.m_hab, &q);
  }
  sender.join();
  EXPECT_EQ(got, (std::vector<ULONG>{WM_USER + 1, WM_USER + 2, WM_TIMER, WM_PAINT}));
  // The sent message was handled inside the first WinGetMsg, before any posted one.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"handled 9", "handled 1", "handled 2"}));
  // WM_PAINT went through WinDefWindowProc, which validated the window.
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, PM_NOREMOVE));
  WinDestroyWindow(hwnd);
}

TEST(Queue, QuitEndsGetMsgAndCloseDefaultPostsQuit) {
  Watchdog wd;
  PmThread pm;
  HWND hwnd = make_window(pm.m_hab, "QQuit", LogProc);
  WinPostMsg(hwnd, WM_CLOSE, 0, 0);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_CLOSE);
  WinDispatchMsg(pm.m_hab, &q);
  // WinGetMsg returns FALSE for WM_QUIT yet still fills in q. The quit exists only because the
  // dispatch above took WM_CLOSE to the default procedure.
  EXPECT_FALSE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_QUIT);
  WinDestroyWindow(hwnd);
}

TEST(Queue, PeekFiltersAndKeeps) {
  Watchdog wd;
  PmThread pm;
  HWND a = make_window(pm.m_hab, "QPeekA", LogProc);
  HWND b = make_window(pm.m_hab, "QPeekB", LogProc);
  WinPostMsg(a, WM_USER + 1, 0, 0);
  WinPostMsg(b, WM_USER + 2, 0, 0);
  WinPostMsg(a, WM_USER + 3, 0, 0);
  QMSG q;
  struct Case {
    HWND hwnd;
    ULONG first, last;
    bool found;
    ULONG msg;
  } cases[] = {
      {0, 0, 0, true, WM_USER + 1},
      {b, 0, 0, true, WM_USER + 2},
      {0, WM_USER + 2, WM_USER + 3, true, WM_USER + 2},
      {a, WM_USER + 2, WM_USER + 3, true, WM_USER + 3},
      {a, WM_USER + 4, WM_USER + 9, false, 0},
  };
  // A window of 0 matches any window, and a range of 0 to 0 any message. Nothing is removed, so
  // each case searches the same three messages.
  for (const Case& c : cases) {
    BOOL found = WinPeekMsg(pm.m_hab, &q, c.hwnd, c.first, c.last, PM_NOREMOVE);
    EXPECT_EQ(found != 0, c.found) << c.first;
    if (found) {
      EXPECT_EQ(q.msg, c.msg);
    }
  }
  ASSERT_TRUE(WinPeekMsg(pm.m_hab, &q, b, 0, 0, PM_REMOVE));
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, b, 0, 0, PM_REMOVE));
  ASSERT_TRUE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, (ULONG)WM_USER + 1);
  // WM_USER + 3 is still queued for window a, so this failure comes from the invalid flag and not
  // from an empty queue.
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, 7));
  WinDestroyWindow(a);
  WinDestroyWindow(b);
}

TEST(Queue, DueTimerGivesOneMessageAtATime) {
  Watchdog wd;
  PmThread pm;
  HWND hwnd = make_window(pm.m_hab, "QTimer", LogProc);
  // A long period: the two peeks below must not be a period apart, even on a
  // loaded machine.
  ASSERT_EQ(WinStartTimer(pm.m_hab, hwnd, 3, 250), 3u);
  // 1550 ms is 50 ms past the sixth 250 ms period and 200 ms short of the seventh, which keeps
  // both peeks away from a period boundary.
  std::this_thread::sleep_for(std::chrono::milliseconds(1550));
  QMSG q;
  ASSERT_TRUE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(q.msg, (ULONG)WM_TIMER);
  EXPECT_EQ(q.hwnd, hwnd);
  // Six periods passed, but the timer does not pile up.
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, PM_REMOVE));
  // Blocks until the next period, showing that the timer keeps running after its first message was
  // taken.
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_TIMER);
  EXPECT_TRUE(WinStopTimer(pm.m_hab, hwnd, 3));
  EXPECT_FALSE(WinStopTimer(pm.m_hab, hwnd, 3));
  // Destroying the window ends its timers.
  WinStartTimer(pm.m_hab, hwnd, 4, 1);
  WinDestroyWindow(hwnd);
  // Several 1 ms periods, so a timer that outlived its window would show up in the peek.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, 0, 0, 0, PM_REMOVE));
}

TEST(Queue, CallsWithoutQueueFail) {
  HAB hab = WinInitialize(0);
  QMSG q;
  // The thread has an anchor block but never creates a message queue, which is what the error
  // reports.
  EXPECT_FALSE(WinGetMsg(hab, &q, 0, 0, 0));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HMQ);
  EXPECT_FALSE(WinPostMsg(0x12345, WM_USER, 0, 0));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_HWND);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "QNone", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 0, 0, 0), 0u);
}

}  // namespace
