// Windows: creation, destruction order, destruction inside a handler, words,
// subclassing, text across threads, relations, positions and focus.
#include <unistd.h>

#include <cstring>

#include "pm_test.h"

using namespace pmtest;

namespace {

// Shared by the whole file, so a test clears it after creating its windows and before the step it
// examines.
Log g_log;

// Reads the number make_named stores at offset 0 of the window words. Messages sent while
// WinCreateWindow still runs come before that store, so their entries do not carry the window's
// number.
std::string name_of(HWND hwnd) {
  char buf[32];
  LONG n = WinQueryWindowULong(hwnd, 0);
  snprintf(buf, sizeof buf, "w%u", n);
  return buf;
}

// Logs first and then lets the default procedure act, so nested messages appear in the log after
// the one that caused them. WM_FOCUSCHANGE is the exception: it is answered here with 0 and goes
// no further.
MRESULT EXPENTRY TraceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::string n = name_of(hwnd);
  switch (msg) {
    case WM_DESTROY: g_log.add(n + " destroy"); break;
    case WM_ADJUSTWINDOWPOS: g_log.add(n + " adjust"); break;
    // The new size is in mp2, width in the low half and height in the high half, so 320 by 260 is
    // logged as "size 320x260".
    case WM_SIZE: g_log.add(n + " size " + std::to_string(SHORT1FROMMP(mp2)) + "x" + std::to_string(SHORT2FROMMP(mp2))); break;
    case WM_MOVE: g_log.add(n + " move"); break;
    case WM_SHOW: g_log.add(n + " show " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_ENABLE: g_log.add(n + " enable " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_ACTIVATE: g_log.add(n + " activate " + std::to_string(SHORT1FROMMP(mp1))); break;
    // For the two focus messages the gained or lost flag sits in mp2, while show, enable, activate
    // and setselection carry theirs in mp1.
    case WM_SETFOCUS: g_log.add(n + " setfocus " + std::to_string(SHORT1FROMMP(mp2))); break;
    case WM_SETSELECTION: g_log.add(n + " setselection " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_FOCUSCHANGE: g_log.add(n + " focuschange " + std::to_string(SHORT1FROMMP(mp2))); return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Gives the window n both as its id, for WinWindowFromID, and as the number in its log entries.
// HWND_TOP puts each new window above its earlier siblings, which the z-order tests rely on. The
// class needs CS_MOVENOTIFY for WM_MOVE to be sent, and 8 bytes of window words, of which the
// number takes the first four.
HWND make_named(HAB hab, ULONG n, HWND parent = HWND_DESKTOP, HWND owner = 0, ULONG style = 0,
                LONG x = 0, LONG y = 0, LONG cx = 50, LONG cy = 50) {
  WinRegisterClass(hab, "WTrace", TraceProc, CS_MOVENOTIFY, 8);
  HWND h = WinCreateWindow(parent, "WTrace", "", style, x, y, cx, cy, owner, HWND_TOP, n, 0, 0);
  WinSetWindowULong(h, 0, n);
  return h;
}

TEST(Window, DestroyGoesOwnedFirstThenWindowThenChildren) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_named(pm.m_hab, 1);
  make_named(pm.m_hab, 2, top);
  make_named(pm.m_hab, 3, top);
  // This one is a child of the desktop and tied to top by ownership alone, so its destruction
  // shows that owned windows go too.
  HWND owned = make_named(pm.m_hab, 4, HWND_DESKTOP, top);
  g_log.clear();
  ASSERT_TRUE(WinDestroyWindow(top));
  // Children in z-order, top first: 3 was created last, above 2.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"w4 destroy", "w1 destroy", "w3 destroy", "w2 destroy"}));
  EXPECT_FALSE(WinIsWindow(pm.m_hab, owned));
  EXPECT_FALSE(WinIsWindow(pm.m_hab, top));
  // A second destroy meets a dead handle and must report failure.
  EXPECT_FALSE(WinDestroyWindow(top));
}

constexpr ULONG MSG_KILL = WM_USER + 1;
// 0 means the handler never got past the destroy, 1 that the handle was still valid there, 2 that
// it was already dead.
std::atomic<int> g_after_destroy{0};

MRESULT EXPENTRY SelfDestroyProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == MSG_KILL) {
    WinDestroyWindow(hwnd);
    // The handle is dead while this procedure still runs.
    g_after_destroy = WinIsWindow(0, hwnd) ? 1 : 2;
    // Reading the window words of a dead handle must give 0, not leftover data.
    EXPECT_EQ(WinQueryWindowULong(hwnd, 0), 0u);
    // The answer has to travel back through WinDispatchMsg although the window it came from is
    // gone; the test looks for this 5.
    return MRFROMLONG(5);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, DestroyedInsideItsOwnHandler) {
  Watchdog wd;
  PmThread pm;
  HWND hwnd = make_window(pm.m_hab, "WSelf", SelfDestroyProc);
  WinPostMsg(hwnd, MSG_KILL, 0, 0);
  QMSG q;
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(LONGFROMMR(WinDispatchMsg(pm.m_hab, &q)), 5u);
  EXPECT_EQ(g_after_destroy.load(), 2);
  EXPECT_FALSE(WinIsWindow(pm.m_hab, hwnd));
  // A message sent to the dead handle never enters the procedure: the answer is null and not 5.
  EXPECT_EQ(WinSendMsg(hwnd, MSG_KILL, 0, 0), nullptr);
}

TEST(Window, OnlyTheOwnerThreadDestroysButOthersMayHide) {
  Watchdog wd;
  PmThread pm;
  HWND hwnd = make_named(pm.m_hab, 7, HWND_DESKTOP, 0, WS_VISIBLE);
  g_log.clear();
  std::atomic<int> step{0};
  BOOL destroyed = TRUE;
  ERRORID err = 0;
  // The worker sets up its own PM thread state, which it needs for making window calls and for
  // reading its own last error.
  std::thread worker([&] {
    PmThread wpm;
    WinShowWindow(hwnd, FALSE);  // runs on the owner thread
    // Only the thread that created a window may destroy it, so this must fail and leave the window
    // alive for the owner.
    destroyed = WinDestroyWindow(hwnd);
    // Errors are kept per thread, so the code has to be fetched here with the worker's anchor
    // block; the main thread would not see it.
    err = WinGetLastError(wpm.m_hab);
    step = 1;
  });
  // The hide is carried out by this thread, so it must keep taking messages while the worker runs.
  // Going straight to join would leave both threads waiting for each other.
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return step == 1; }));
  worker.join();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(ERRORIDERROR(err), PMERR_CALL_FROM_WRONG_THREAD);
  EXPECT_FALSE(WinIsWindowVisible(hwnd));
  // A single show entry and no destroy entry: the refused call did not reach the window procedure.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"w7 show 0"}));
  WinDestroyWindow(hwnd);
}

MRESULT EXPENTRY FailCreateProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // TRUE in answer to WM_CREATE means stop, so WinCreateWindow gives up the window and returns 0.
  if (msg == WM_CREATE) return (MRESULT)TRUE;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

std::string g_create_text;
ULONG g_create_id;

MRESULT EXPENTRY CreateProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    PCREATESTRUCT cs = (PCREATESTRUCT)mp2;
    g_create_text = cs->pszText;
    g_create_id = cs->id;
    // mp1 is the control data pointer given to WinCreateWindow. The test passes the address of
    // g_create_id, which makes it easy to recognise here.
    EXPECT_EQ(mp1, (MPARAM)&g_create_id);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, CreateParamsAndFailedCreate) {
  Watchdog wd;
  PmThread pm;
  WinRegisterClass(pm.m_hab, "WFail", FailCreateProc, 0, 0);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "WFail", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, 0, 0), 0u);
  EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "WNoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, 0, 0), 0u);
  WinRegisterClass(pm.m_hab, "WCreate", CreateProc, 0, 0);
  // The id 33 reaches g_create_id through the create structure; the address passed as control data
  // is only compared.
  HWND h = WinCreateWindow(HWND_DESKTOP, "WCreate", "hello", 0, 0, 0, 1, 1, 0, HWND_TOP, 33,
                           &g_create_id, 0);
  ASSERT_TRUE(h);
  EXPECT_EQ(g_create_text, "hello");
  EXPECT_EQ(g_create_id, 33u);
  EXPECT_EQ(WinQueryWindowUShort(h, QWS_ID), 33);
  WinDestroyWindow(h);
}

TEST(Window, WordsKeepPointersAndCheckRanges) {
  Watchdog wd;
  PmThread pm;
  // The eight bytes of window words set the limits for the offsets used below.
  WinRegisterClass(pm.m_hab, "WWords", TraceProc, 0, 8);
  HWND h = WinCreateWindow(HWND_DESKTOP, "WWords", "", WS_DISABLED, 0, 0, 1, 1, 0, HWND_TOP, 9, 0, 0);
  int local = 0;
  // The pointer goes in at offset 4 of 8 and must come back whole, also where a host pointer is
  // wider than the four bytes left there.
  EXPECT_TRUE(WinSetWindowPtr(h, 4, &local));
  EXPECT_EQ(WinQueryWindowPtr(h, 4), &local);
  EXPECT_TRUE(WinSetWindowUShort(h, 0, 0xBEEF));
  EXPECT_EQ(WinQueryWindowUShort(h, 0), 0xBEEF);
  EXPECT_TRUE(WinSetWindowULong(h, 4, 77));
  // The number written over the pointer must be what a pointer query now sees, with nothing left
  // of the old address.
  EXPECT_EQ(WinQueryWindowPtr(h, 4), (PVOID)77);
  // Four bytes at offset 6 would end at 10, beyond the 8 bytes the class asked for, so the write
  // is refused.
  EXPECT_FALSE(WinSetWindowULong(h, 6, 1));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(pm.m_hab)), PMERR_PARAMETER_OUT_OF_RANGE);
  EXPECT_TRUE(WinQueryWindowULong(h, QWL_STYLE) & WS_DISABLED);
  // Negative offsets such as this one address the window's built-in fields and not the class's own
  // bytes.
  EXPECT_EQ(WinQueryWindowULong(h, QWL_HMQ), pm.m_hmq);
  EXPECT_EQ(WinQueryWindowPtr(h, QWP_PFNWP), (PVOID)TraceProc);
  WinDestroyWindow(h);
}

// SubProc calls through this for every message, so it must hold the old procedure before the
// subclassed window receives its next one.
PFNWP g_old_proc;
MRESULT EXPENTRY SubProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Adds 100 to the old procedure's answer, so the result shows that both ran: BaseProc gives 1
  // and the sender sees 101.
  if (msg == WM_USER) return MRFROMLONG(LONGFROMMR(g_old_proc(hwnd, msg, mp1, mp2)) + 100);
  return g_old_proc(hwnd, msg, mp1, mp2);
}
MRESULT EXPENTRY BaseProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER) return MRFROMLONG(1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, SubclassReturnsOldProcedure) {
  Watchdog wd;
  PmThread pm;
  HWND h = make_window(pm.m_hab, "WBase", BaseProc);
  g_old_proc = WinSubclassWindow(h, SubProc);
  EXPECT_EQ(g_old_proc, BaseProc);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(h, WM_USER, 0, 0)), 101u);
  WinDestroyWindow(h);
}

// A window that keeps its text itself, answering the window-parameter messages.
std::thread::id g_text_thread;
char g_text[64];
// Text calls on a window arrive here as parameter messages. The procedure also notes the thread a
// set ran on, which the test compares with the owner's thread.
MRESULT EXPENTRY TextProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PWNDPARAMS wp = (PWNDPARAMS)mp1;
  switch (msg) {
    case WM_SETWINDOWPARAMS:
      g_text_thread = std::this_thread::get_id();
      // The length comes with the message, so the copy is bounded by cchText and also by the
      // 64-byte buffer.
      if (wp->fsStatus & WPM_TEXT) snprintf(g_text, sizeof g_text, "%.*s", (int)wp->cchText, wp->pszText);
      return (MRESULT)TRUE;
    case WM_QUERYWINDOWPARAMS:
      if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = strlen(g_text);
      if (wp->fsStatus & WPM_TEXT) {
        // On entry cchText is the size of the caller's buffer, on return the number of characters
        // copied. A buffer of 5 gets four characters and the terminating zero, and 4 is reported
        // back.
        snprintf(wp->pszText, wp->cchText, "%s", g_text);
        wp->cchText = strlen(wp->pszText);
      }
      return (MRESULT)TRUE;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, TextSetFromAnotherThreadRunsOnOwnerThread) {
  Watchdog wd;
  PmThread pm;
  HWND h = make_window(pm.m_hab, "WText", TextProc);
  std::atomic<bool> done{false};
  char seen[64] = "";
  // Both text calls are made from a thread that does not own the window, so each must wait until
  // the owner's thread has answered.
  std::thread worker([&] {
    PmThread wpm;
    WinSetWindowText(h, "c:\\data\\a.gdw");
    WinQueryWindowText(h, sizeof seen, seen);
    done = true;
  });
  // The owner has to pump here, or the worker's calls would never be answered and the join would
  // not return.
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return done.load(); }));
  worker.join();
  EXPECT_EQ(g_text_thread, std::this_thread::get_id());
  EXPECT_STREQ(seen, "c:\\data\\a.gdw");
  // The length leaves out the terminating zero: "c:\data\a.gdw" has 13 characters.
  EXPECT_EQ(WinQueryWindowTextLength(h), 13);
  char small[5];
  // Five bytes hold four characters and the zero, so the text is cut and still terminated.
  EXPECT_EQ(WinQueryWindowText(h, sizeof small, small), 4);
  EXPECT_STREQ(small, "c:\\d");
  // The default procedure keeps no text.
  HWND plain = make_window(pm.m_hab, "WPlain", BaseProc);
  EXPECT_TRUE(!WinSetWindowText(plain, "x"));
  EXPECT_EQ(WinQueryWindowText(plain, sizeof small, small), 0);
  WinDestroyWindow(plain);
  WinDestroyWindow(h);
}

// A static of the layer takes a text from another thread without waiting
// for its owner, which then paints it; a static subclassed by the program still gets the text
// on its owner's thread.
PFNWP g_static_proc;
std::thread::id g_static_text_thread;
// Notes the thread a text change arrives on, then leaves the work to the static's own procedure.
MRESULT EXPENTRY StaticSubProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SETWINDOWPARAMS) g_static_text_thread = std::this_thread::get_id();
  return g_static_proc(hwnd, msg, mp1, mp2);
}

TEST(Window, StaticTextSetFromAnotherThread) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_window(pm.m_hab, "WStaticTop", BaseProc, HWND_DESKTOP, WS_VISIBLE);
  // The same steps run with and without subclassing, since the two differ in whether the worker
  // has to wait for this thread.
  for (bool subclassed : {false, true}) {
    SCOPED_TRACE(subclassed ? "subclassed" : "plain");
    HWND text = WinCreateWindow(top, WC_STATIC, "old", WS_VISIBLE | SS_TEXT, 0, 0, 80, 20, top, HWND_TOP, 1,
                                nullptr, nullptr);
    ASSERT_TRUE(text);
    if (subclassed) g_static_proc = WinSubclassWindow(text, StaticSubProc);
    // The first painting must be over before the text changes; otherwise an update region found
    // later could be left from creation and prove nothing.
    EXPECT_TRUE(pump_until(pm.m_hab, [&] { return !WinQueryUpdateRect(text, nullptr); }));
    // Reset to the id of no thread, so a value left by an earlier message cannot satisfy the check
    // below.
    g_static_text_thread = std::thread::id();
    std::atomic<bool> done{false};
    std::thread worker([&] {
      PmThread wpm;
      // For the plain static this returns at once; for the subclassed one it waits until the
      // owner's thread has run StaticSubProc.
      WinSetWindowText(text, "f0001.gdw");
      done = true;
    });
    if (subclassed) {
      EXPECT_TRUE(pump_until(pm.m_hab, [&] { return done.load(); }));
    } else {
      // Done without this thread taking a message.
      for (int i = 0; i < 5000 && !done.load(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      // The loop above sleeps a millisecond up to 5000 times, so a worker that does wait for this
      // thread shows up as a failure after some seconds and not as a hang.
      EXPECT_TRUE(done.load());
      // The new text is set but not yet painted, because this thread has taken no message since.
      // The pumping further down clears the region.
      EXPECT_TRUE(WinQueryUpdateRect(text, nullptr));
    }
    worker.join();
    char seen[64] = "";
    WinQueryWindowText(text, sizeof seen, seen);
    EXPECT_STREQ(seen, "f0001.gdw");
    if (subclassed) {
      EXPECT_EQ(g_static_text_thread, std::this_thread::get_id());
    }
    EXPECT_TRUE(pump_until(pm.m_hab, [&] { return !WinQueryUpdateRect(text, nullptr); }));
    WinDestroyWindow(text);
  }
  WinDestroyWindow(top);
}

TEST(Window, RelationsAndZOrder) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_named(pm.m_hab, 1);
  HWND a = make_named(pm.m_hab, 2, top);
  HWND b = make_named(pm.m_hab, 3, top);
  // Owned by a, which is itself a child window, so that owner and frame owner come out different.
  HWND owned = make_named(pm.m_hab, 4, HWND_DESKTOP, a);
  // b was created after a and put on top, so from the top the order is b, then a.
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), b);
  EXPECT_EQ(WinQueryWindow(top, QW_BOTTOM), a);
  EXPECT_EQ(WinQueryWindow(b, QW_NEXT), a);
  EXPECT_EQ(WinQueryWindow(a, QW_PREV), b);
  EXPECT_EQ(WinQueryWindow(a, QW_PARENT), top);
  EXPECT_EQ(WinQueryWindow(top, QW_PARENT), HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(owned, QW_OWNER), a);
  // The owner is followed up to a window with the same parent as the owned one: a lies inside top,
  // and top is a sibling of owned on the desktop.
  EXPECT_EQ(WinQueryWindow(owned, QW_FRAMEOWNER), top);
  EXPECT_EQ(WinWindowFromID(top, 3), b);
  EXPECT_EQ(WinWindowFromID(top, 9), 0u);
  // With SWP_ZORDER as the only flag the zero position and size are ignored; b just moves below a.
  WinSetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
  EXPECT_EQ(WinQueryWindow(top, QW_TOP), a);
  EXPECT_TRUE(WinIsChild(a, top));
  // The relation has a direction: the first window must lie below the second.
  EXPECT_FALSE(WinIsChild(top, a));
  WinDestroyWindow(owned);
  WinDestroyWindow(top);
}

TEST(Window, SetWindowPosMessageOrderAndMapping) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_named(pm.m_hab, 1, HWND_DESKTOP, 0, 0, 100, 200, 300, 250);
  HWND child = make_named(pm.m_hab, 2, top, 0, WS_VISIBLE, 10, 20, 30, 40);
  g_log.clear();
  // One call changes size, position and visibility. The window is asked to adjust first and then
  // told of its size, its move and its showing, in that order.
  WinSetWindowPos(top, HWND_TOP, 110, 210, 320, 260, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"w1 adjust", "w1 size 320x260", "w1 move", "w1 show 1"}));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(top, &swp));
  EXPECT_EQ(swp.x, 110);
  EXPECT_EQ(swp.cy, 260);
  EXPECT_TRUE(swp.fl & SWP_SHOW);
  POINTL p{1, 2};
  // Each level adds its origin: 1 + 10 + 110 = 121 across and 2 + 20 + 210 = 232 up, using the
  // place top has just moved to.
  WinMapWindowPoints(child, HWND_DESKTOP, &p, 1);
  EXPECT_EQ(p.x, 121);
  EXPECT_EQ(p.y, 232);
  // The child now starts at 120, 230 on the desktop and is 30 by 40, so this point lies inside it.
  // TRUE makes the search go down into children; without it top would be the answer.
  POINTL at{125, 235};
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &at, TRUE), child);
  RECTL r;
  WinQueryWindowRect(child, &r);
  EXPECT_EQ(r.xRight, 30);
  EXPECT_EQ(r.yTop, 40);
  g_log.clear();
  WinEnableWindow(child, FALSE);
  // The window is already disabled, so the second call must send no message; the log below holds
  // one entry.
  WinEnableWindow(child, FALSE);
  EXPECT_FALSE(WinIsWindowEnabled(child));
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"w2 enable 0"}));
  WinDestroyWindow(top);
}

TEST(Window, FocusChangeMessagesInOrder) {
  Watchdog wd;
  PmThread pm;
  // Two top windows with a child each, so moving the focus from c1 to c2 changes the active window
  // as well.
  HWND f1 = make_named(pm.m_hab, 1, HWND_DESKTOP, 0, WS_VISIBLE);
  HWND c1 = make_named(pm.m_hab, 2, f1, 0, WS_VISIBLE);
  HWND f2 = make_named(pm.m_hab, 3, HWND_DESKTOP, 0, WS_VISIBLE);
  HWND c2 = make_named(pm.m_hab, 4, f2, 0, WS_VISIBLE);
  WinSetFocus(HWND_DESKTOP, c1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c1);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f1);
  g_log.clear();
  WinSetFocus(HWND_DESKTOP, c2);
  // The old side finishes first: w2 loses the focus, then w1 becomes inactive. Only then is w3
  // activated and w4 given the focus. The selection is dropped before the focus leaves and set
  // after it has arrived.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{
                               "w2 focuschange 0", "w2 setselection 0", "w2 setfocus 0",
                               "w1 activate 0", "w3 activate 1", "w4 focuschange 1",
                               "w4 setfocus 1", "w4 setselection 1"}));
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f2);
  // Activating the first window again restores the focus it had inside.
  WinSetActiveWindow(HWND_DESKTOP, f1);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c1);
  // Destroying the active window activates the remaining one.
  WinDestroyWindow(f1);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), f2);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), c2);
  WinDestroyWindow(f2);
  // With no window of the test left, nothing may keep the focus, least of all a dead handle.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), 0u);
}

}  // namespace

namespace {

std::atomic<int> g_pp_changes{0};
MRESULT EXPENTRY PresProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Counts changes of the font alone, so a notice about another parameter would not disturb the
  // test.
  if (msg == WM_PRESPARAMCHANGED && LONGFROMMP(mp1) == PP_FONTNAMESIZE) g_pp_changes++;
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, PresParamsFromCreationAndInheritedFromOwner) {
  Watchdog wd;
  PmThread pm;
  // A PRESPARAMS block as templates carry it: total size, then id, size, bytes.
  struct {
    // cb counts the bytes after itself: 4 for the id, 4 for the value's size and 4 for "16." with
    // its zero, 12 together.
    ULONG cb, id, cbValue;
    char value[4];
  } block = {12, PP_FONTNAMESIZE, 4, {'1', '6', '.', 0}};
  WinRegisterClass(pm.m_hab, "WPres", PresProc, 0, 0);
  HWND owner = WinCreateWindow(HWND_DESKTOP, "WPres", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, 0, &block);
  // Created without parameters of its own, so whatever a query finds here comes from the owner.
  HWND child = WinCreateWindow(owner, "WPres", "", 0, 0, 0, 5, 5, owner, HWND_TOP, 2, 0, 0);
  char buf[32] = "";
  ULONG found = 0;
  EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0), 4u);
  EXPECT_STREQ(buf, "16.");
  EXPECT_EQ(found, (ULONG)PP_FONTNAMESIZE);
  // The same query without inheritance finds nothing, which proves that the 4 bytes above were the
  // owner's.
  EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, QPF_NOINHERIT), 0u);
  g_pp_changes = 0;
  const char font[] = "10.Ms Sans Serif";
  // The size includes the terminating zero: 16 characters and one more make the 17 bytes the next
  // query must report.
  EXPECT_TRUE(WinSetPresParam(child, PP_FONTNAMESIZE, sizeof font, (PVOID)font));
  EXPECT_EQ(g_pp_changes.load(), 1);
  // Two ids may be asked for in order. The child has no background colour, so the second id, the
  // font, supplies the value.
  EXPECT_EQ(WinQueryPresParam(child, PP_BACKGROUNDCOLOR, PP_FONTNAMESIZE, &found, sizeof buf, buf, QPF_NOINHERIT),
            sizeof font);
  EXPECT_STREQ(buf, font);
  EXPECT_TRUE(WinRemovePresParam(child, PP_FONTNAMESIZE));
  // Nothing of the child's own is left to remove, and the value it could inherit from the owner
  // does not count.
  EXPECT_FALSE(WinRemovePresParam(child, PP_FONTNAMESIZE));
  WinDestroyWindow(owner);
}

// The bootstrap's hand-over: a worker hides the progress window, cannot
// destroy it from its thread, sets the done flag and ends; the main loop runs
// `while (!done)` and is woken by the window's timer.
std::atomic<int> g_done{0};
// Answers WM_TIMER without doing anything, as the timer is there just to make WinGetMsg return.
// WM_USER is the request to close, which destroys the window on its own thread and then sets the
// flag.
MRESULT EXPENTRY ProgressProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TIMER) return 0;
  if (msg == WM_USER) {
    WinDestroyWindow(hwnd);
    g_done = 1;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Window, WorkerHandsOverAndMainLoopEnds) {
  Watchdog wd;
  for (bool error_path : {false, true}) {
    PmThread pm;
    g_done = 0;
    HWND hwnd = make_window(pm.m_hab, "WProgress", ProgressProc, HWND_DESKTOP, WS_VISIBLE);
    // In the normal path the worker sets the flag without sending a message, so the main loop
    // might sleep in WinGetMsg for good. A tick every 50 ms brings it back to test g_done.
    WinStartTimer(pm.m_hab, hwnd, 2500, 50);
    std::thread worker([hwnd, error_path] {
      PmThread wpm;
      // Needs the main thread to be in its message loop, since the hide is carried out there.
      WinShowWindow(hwnd, FALSE);
      if (error_path) {
        // Posting does not wait: the owner's thread takes the message from its queue and does the
        // destroying itself, which is allowed there.
        WinPostMsg(hwnd, WM_USER, MPFROMLONG(5), 0);
      } else {
        // Refused because this is not the owning thread; the window stays, hidden, until the main
        // thread destroys it.
        WinDestroyWindow(hwnd);
        g_done = 1;
      }
    });
    QMSG q;
    while (!g_done) {
      WinGetMsg(pm.m_hab, &q, 0, 0, 0);
      WinDispatchMsg(pm.m_hab, &q);
    }
    worker.join();
    EXPECT_FALSE(WinIsWindowVisible(hwnd));
    // Without an error the window outlives the loop, as the worker's destroy was refused. On the
    // error path ProgressProc has destroyed it.
    EXPECT_EQ(WinIsWindow(pm.m_hab, hwnd) != 0, !error_path);
    WinDestroyWindow(hwnd);
  }
}

}  // namespace

namespace {

TEST(Window, DestroyingTheQueueDestroysTheThreadsWindows) {
  Watchdog wd;
  PmThread pm;
  HWND top = 0, child = 0;
  // The thread makes and ends its queue by hand instead of through PmThread, because the results
  // of those calls are what is tested.
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    top = make_named(hab, 5);
    child = make_named(hab, 6, top);
    // A timer is still running when the queue goes, so the clean-up has to cope with it too.
    WinStartTimer(hab, top, 1, 10);
    g_log.clear();
    EXPECT_TRUE(WinDestroyMsgQueue(hmq));
    // The handle died with the first call, so a second one fails, but the thread can still end its
    // use of PM.
    EXPECT_FALSE(WinDestroyMsgQueue(hmq));
    EXPECT_TRUE(WinTerminate(hab));
  });
  t.join();
  // The parent comes before its child, as with WinDestroyWindow, though nobody destroyed either by
  // name.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"w5 destroy", "w6 destroy"}));
  EXPECT_FALSE(WinIsWindow(pm.m_hab, top));
  EXPECT_FALSE(WinIsWindow(pm.m_hab, child));
}

}  // namespace

namespace {

TEST(Window, QueriesOfClassProcessAndQueue) {
  Watchdog wd;
  PmThread pm;
  HWND h = make_named(pm.m_hab, 1);
  char name[16];
  // The count leaves out the terminating zero: "WTrace" gives 6.
  EXPECT_EQ(WinQueryClassName(h, sizeof name, name), 6);
  EXPECT_STREQ(name, "WTrace");
  CLASSINFO ci;
  ASSERT_TRUE(WinQueryClassInfo(pm.m_hab, "WTrace", &ci));
  EXPECT_EQ(ci.pfnWindowProc, TraceProc);
  // These are the 8 bytes and the style that make_named registered the class with.
  EXPECT_EQ(ci.cbWindowData, 8u);
  EXPECT_TRUE(ci.flClassStyle & CS_MOVENOTIFY);
  EXPECT_FALSE(WinQueryClassInfo(pm.m_hab, "WNoSuch", &ci));
  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(h, &pid, &tid));
  EXPECT_EQ(pid, (PID)getpid());
  MQINFO mqi;
  ASSERT_TRUE(WinQueryQueueInfo(pm.m_hmq, &mqi, sizeof mqi));
  // The queue and the window were made by the same thread, so both queries must name it.
  EXPECT_EQ(mqi.tid, tid);
  EXPECT_EQ(WinQueryAnchorBlock(h), pm.m_hab);
  WinDestroyWindow(h);
}

TEST(Window, NewParentOwnerAndEnumeration) {
  Watchdog wd;
  PmThread pm;
  HWND a = make_named(pm.m_hab, 1, HWND_DESKTOP, 0, WS_VISIBLE);
  HWND b = make_named(pm.m_hab, 2, HWND_DESKTOP, 0, WS_VISIBLE);
  HWND c = make_named(pm.m_hab, 3, a);
  ASSERT_TRUE(WinSetParent(b, a, TRUE));
  EXPECT_EQ(WinQueryWindow(b, QW_PARENT), a);
  EXPECT_FALSE(WinSetParent(a, c, TRUE));  // a window cannot move below its own child
  // Owner and parent are independent: c stays a child of a while b, its sibling, becomes its
  // owner.
  ASSERT_TRUE(WinSetOwner(c, b));
  EXPECT_EQ(WinQueryWindow(c, QW_OWNER), b);
  // Walks the direct children of a from the top down. b was moved in last and lies above c, so it
  // comes first. The enumeration has to be closed with WinEndEnumWindows.
  HENUM e = WinBeginEnumWindows(a);
  std::vector<HWND> seen;
  // A zero handle marks the end of the enumeration.
  for (HWND h; (h = WinGetNextWindow(e));) seen.push_back(h);
  EXPECT_TRUE(WinEndEnumWindows(e));
  EXPECT_EQ(seen, (std::vector<HWND>{b, c}));
  // This takes b along, since it is now a child of a.
  WinDestroyWindow(a);
}

}  // namespace
