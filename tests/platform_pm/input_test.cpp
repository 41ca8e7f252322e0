// Input through the display's path (the robot): routing to the queue of the
// thread that owns the target, order across threads, double clicks,
// disabled windows, capture, activation by click and the key state table.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "pm/robot/robot.h"
#include "pm_test.h"

using namespace pmtest;
namespace robot = os2::robot;

namespace {

// Shared by the window procedures of both threads. One log for both is what lets a test check the
// order across threads.
Log g_log;
// Set by Desk's constructor, so a Desk must exist before a window using InputProc gets input.
std::thread::id g_main_id;
std::atomic<bool> g_shift_seen{false};

// An empty name means that InputProc does not log the message and hands it to the default
// procedure.
std::string msg_name(ULONG msg) {
  switch (msg) {
    case WM_BUTTON1DOWN: return "down";
    case WM_BUTTON1UP: return "up";
    case WM_BUTTON1DBLCLK: return "dblclk";
    case WM_CHAR: return "char";
  }
  return "";
}

// Logs a line of thread, window id, message and, for keys, detail, such as "worker 2 char a".
// Logged messages end here and do not reach WinDefWindowProc.
MRESULT EXPENTRY InputProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::string n = msg_name(msg);
  if (!n.empty()) {
    // Key releases are left out, so that one key press gives one line in the log.
    if (msg == WM_CHAR && (SHORT1FROMMP(mp1) & KC_KEYUP)) return (MRESULT)TRUE;
    std::string who = std::this_thread::get_id() == g_main_id ? "main" : "worker";
    std::string detail;
    if (msg == WM_CHAR) {
      detail = " ";
      // A key can carry a character, a virtual key or both. Enter has both and is logged as
      // "\rvk8".
      if (SHORT1FROMMP(mp1) & KC_CHAR) detail += (char)SHORT1FROMMP(mp2);
      if (SHORT1FROMMP(mp1) & KC_VIRTUALKEY) detail += "vk" + std::to_string(SHORT2FROMMP(mp2));
      // 0x8000 is the bit for a key held down. It must be read while the message is handled,
      // because Shift is up again once the input is done.
      if (WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000) g_shift_seen = true;
    }
    g_log.add(who + " " + std::to_string(WinQueryWindowUShort(hwnd, QWS_ID)) + " " + n + detail);
    return (MRESULT)TRUE;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A worker thread owning a top-level window at (300, 100), 200 x 200, id 2.
struct WorkerWindow {
  std::thread m_thread;
  // Written by the worker and polled by the constructor, which returns only when the window
  // exists; tests can use the handle at once.
  std::atomic<HWND> m_hwnd{0};
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_finished{false};
  HAB m_pump_hab;
  // hab: the main thread's, pumped while the worker ends (its window's
  // destruction moves the activation to the main thread's window).
  explicit WorkerWindow(HAB hab) : m_pump_hab(hab) {
    // Started in the body and not in the initialiser list: m_thread is declared before the
    // atomics, and the worker must not touch them before they are constructed.
    m_thread = std::thread([this] {
      PmThread pm;
      m_hwnd = make_window(pm.m_hab, "IWorker", InputProc, HWND_DESKTOP, WS_VISIBLE, 300, 100, 200, 200, 2);
      // Ends when m_stop is set, or after 15 seconds at the latest.
      pump_until(pm.m_hab, [this] { return m_stop.load(); }, 15000);
      // The window has to be destroyed on the thread that created it, and m_finished may be set
      // only afterwards, since the destructor stops pumping then.
      WinDestroyWindow(m_hwnd);
      m_finished = true;
    });
    while (!m_hwnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~WorkerWindow() {
    m_stop = true;
    // Pump before the join: destroying the window can send messages to this thread, and a plain
    // join would leave both threads waiting for each other.
    pump_until(m_pump_hab, [this] { return m_finished.load(); });
    m_thread.join();
  }
};

// m_pm comes first, so the message queue exists before the window is made and is still there when
// the destructor destroys it.
struct Desk {
  PmThread m_pm;
  HWND m_main;
  Desk() {
    g_main_id = std::this_thread::get_id();
    // The log is global and would otherwise still hold the lines of the test before.
    g_log.clear();
    m_main = make_window(m_pm.m_hab, "IMain", InputProc, HWND_DESKTOP, WS_VISIBLE, 0, 100, 200, 200, 1);
  }
  ~Desk() { WinDestroyWindow(m_main); }
  // Pumps this thread until the robot sees every queue idle.
  bool settle() {
    std::atomic<bool> idle{false};
    // wait_idle blocks, and this thread's own queue becomes idle only while it pumps, so the wait
    // runs on a helper thread. It gives up after 5 seconds and the pump after 6, so on failure the
    // join doesn't hang.
    std::thread waiter([&] { idle = robot::wait_idle(5000); });
    pump_until(m_pm.m_hab, [&] { return idle.load(); }, 6000);
    waiter.join();
    return idle;
  }
};

TEST(Input, ClicksAndKeysReachTheOwningThreadInOrder) {
  Watchdog wd;
  Desk d;
  // Declared after the Desk and so destroyed before it, while the Desk's queue can still be
  // pumped.
  WorkerWindow w(d.m_pm.m_hab);
  // Both clicks are put in before this thread pumps. The log must still show the worker's click in
  // full before the main window's.
  robot::click(w.m_hwnd);
  robot::click(d.m_main);
  ASSERT_TRUE(d.settle());
  // The click activated the main window, so the keys would go there; the
  // focus set now decides, since keys find their window when they are taken.
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), d.m_main);
  WinSetFocus(HWND_DESKTOP, w.m_hwnd);
  robot::press("a");
  robot::press("Enter");
  ASSERT_TRUE(d.settle());
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"worker 2 down", "worker 2 up", "main 1 down",
                                                      "main 1 up", "worker 2 char a",
                                                      "worker 2 char \rvk8"}));
}

// Before its first message queue the program is still starting: a client
// that waits for it to be idle must not go on yet. Runs in a process of its
// own, where no queue has been made before.
TEST(Robot, NotIdleBeforeTheFirstQueue) {
  char exe[4096];
  // readlink adds no zero byte, so one byte is kept free and the end is set by hand below.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  ASSERT_GT(n, 0);
  exe[n] = 0;
  // The variable unlocks the child test, the timeout ends a child that hangs, and the quotes allow
  // blanks in the path of the program.
  std::string command = std::string("OS2_IDLE_CHILD=1 ASAN_OPTIONS=detect_leaks=0 timeout 60 '") + exe +
                        "' --gtest_filter=RobotChild.* 2>&1";
  FILE* child = popen(command.c_str(), "r");
  ASSERT_NE(child, nullptr);
  std::string output;
  char buf[512];
  while (fgets(buf, sizeof buf, child)) output += buf;
  int status = pclose(child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
  // The exit code alone is not enough, since a run whose only test was skipped also ends with 0.
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

TEST(RobotChild, NotIdleBeforeTheFirstQueue) {
  // In a normal run other tests may already have made a queue in this process, so the test would
  // prove nothing there.
  if (!std::getenv("OS2_IDLE_CHILD")) GTEST_SKIP() << "runs as the child of Robot.NotIdleBeforeTheFirstQueue";
  Watchdog wd;
  // No queue has existed yet, so the wait must run out. Desk is made only after this, and its
  // scope ends before the last check.
  EXPECT_FALSE(robot::wait_idle(100));
  {
    Desk d;
    EXPECT_TRUE(d.settle());
  }
  EXPECT_TRUE(robot::wait_idle(1000));  // every queue gone: nothing left to do
}

TEST(Robot, WaitIdleOfOneWindowWhileAnotherThreadWorks) {
  Watchdog wd;
  Desk d;
  std::atomic<bool> ready{false}, stop{false};
  // A thread with a queue that does not ask for messages: busy working.
  std::thread busy([&] {
    PmThread pm;
    // Set after PmThread is made, so that waiting for idle starts only once the busy queue exists.
    ready = true;
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // -1 means no answer yet; after that 0 is false and 1 is true. The pump below waits for one,
  // which is set last.
  std::atomic<int> all{-1}, one{-1};
  std::thread waiter([&] {
    // Expected to run out after 200 ms because of the busy thread. The wait for the single window
    // must then succeed although that thread is still busy.
    all = robot::wait_idle(200);
    one = robot::wait_idle_window(d.m_main, 2000);
  });
  pump_until(d.m_pm.m_hab, [&] { return one.load() != -1; }, 5000);
  waiter.join();
  stop = true;
  busy.join();
  EXPECT_EQ(0, all.load()) << "the busy thread keeps the program from being idle";
  EXPECT_EQ(1, one.load()) << "the window's own thread is idle";
  // No window: the answer is false and not "idle".
  EXPECT_FALSE(robot::wait_idle_window(0, 50));
}

// A thread just started with DosCreateThread that has not made its queue yet
// (a dialog's worker on its way to show a message) keeps the program busy
// until it makes one or ends.
std::atomic<bool> g_late_stop{false};

// With makeQueue 0 it ends after the pause without a queue. Otherwise it makes one and holds it
// without reading messages until g_late_stop is set.
void APIENTRY LateQueueThread(ULONG makeQueue) {
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // work on the way to the queue
  if (!makeQueue) return;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  while (!g_late_stop) DosSleep(1);  // a queue that does not ask for messages: busy
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

TEST(Robot, AThreadOnItsWayToItsFirstQueueIsNotIdle) {
  Watchdog wd;
  Desk d;
  for (ULONG makeQueue : {1u, 0u}) {
    // Cleared before the thread starts; a true left from before would let it give up its queue at
    // once.
    g_late_stop = false;
    TID tid = 0;
    ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, LateQueueThread, makeQueue, CREATE_READY, 65536));
    std::atomic<int> idle{-1};
    // 150 ms is shorter than the thread's 300 ms pause, so this wait runs out while the thread has
    // no queue yet.
    std::thread waiter([&] { idle = robot::wait_idle(150); });
    pump_until(d.m_pm.m_hab, [&] { return idle.load() != -1; }, 5000);
    waiter.join();
    EXPECT_EQ(0, idle.load()) << "idle while the new thread was still starting (" << makeQueue << ")";
    if (!makeQueue) {
      // The thread must really have ended before the next check; until then it still counts as
      // starting.
      ASSERT_EQ(NO_ERROR, DosWaitThread(&tid, DCWW_WAIT));
      EXPECT_TRUE(d.settle()) << "a thread that ended without a queue holds nothing up";
      continue;
    }
    // Begins about 150 ms after the thread started and lasts 400 ms, so it goes on well past the
    // 300 ms mark where the queue is made.
    std::thread late([&] { idle = robot::wait_idle(400); });
    pump_until(d.m_pm.m_hab, [&] { return idle.load() != -1; }, 5000);
    late.join();
    EXPECT_EQ(0, idle.load()) << "the thread's queue, busy, keeps the program from being idle";
    // Must come before DosWaitThread, or the thread would loop on and the wait would never return.
    g_late_stop = true;
    ASSERT_EQ(NO_ERROR, DosWaitThread(&tid, DCWW_WAIT));
    EXPECT_TRUE(d.settle());
  }
}

// A thread that waits on an event semaphore before it has any queue is a
// worker of its own (a library's writer): it does not hold the idle state.
void APIENTRY SemaphoreWorker(ULONG hev) {
  DosWaitEventSem((HEV)hev, SEM_INDEFINITE_WAIT);
}

TEST(Robot, AThreadWaitingOnASemaphoreIsNotStarting) {
  Watchdog wd;
  Desk d;
  HEV hev = 0;
  // FALSE creates the semaphore unposted, so the worker really blocks on it.
  ASSERT_EQ(NO_ERROR, DosCreateEventSem(NULL, &hev, 0, FALSE));
  TID tid = 0;
  ASSERT_EQ(NO_ERROR, DosCreateThread(&tid, SemaphoreWorker, (ULONG)hev, CREATE_READY, 65536));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(d.settle());
  // settle alone would accept up to 5 seconds, so the time is checked too: the waiting thread must
  // not delay the idle state.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1900))
      << "the waiting thread held the idle state off";
  // Post, wait for the thread, then close: the worker waits without a time limit, and the
  // semaphore must not go away while it is still using it.
  DosPostEventSem(hev);
  ASSERT_EQ(NO_ERROR, DosWaitThread(&tid, DCWW_WAIT));
  DosCloseEventSem(hev);
}

TEST(Input, DoubleClickAndDisabledWindows) {
  Watchdog wd;
  Desk d;
  robot::double_click(d.m_main);
  ASSERT_TRUE(d.settle());
  // The second press arrives as the double click message in place of a second button down, while
  // its release is an ordinary up.
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"main 1 down", "main 1 up", "main 1 dblclk", "main 1 up"}));
  g_log.clear();
  WinEnableWindow(d.m_main, FALSE);
  robot::click(d.m_main);
  ASSERT_TRUE(d.settle());
  EXPECT_TRUE(g_log.items().empty());
}

TEST(Input, CaptureTakesTheMouseAndClickActivates) {
  Watchdog wd;
  Desk d;
  WorkerWindow w(d.m_pm.m_hab);
  // Activates the worker's window first, so that the click on the main window has an activation to
  // change.
  WinSetActiveWindow(HWND_DESKTOP, w.m_hwnd);
  robot::click(d.m_main);
  ASSERT_TRUE(d.settle());
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), d.m_main);
  g_log.clear();
  // With the capture set, a click aimed at the worker's window must go to the main window, even
  // though another thread owns the target.
  WinSetCapture(HWND_DESKTOP, d.m_main);
  robot::click(w.m_hwnd);
  ASSERT_TRUE(d.settle());
  // Released before the check, so that the capture does not outlast this test.
  WinSetCapture(HWND_DESKTOP, 0);
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"main 1 down", "main 1 up"}));
}

TEST(Input, KeyStateTableFollowsInput) {
  Watchdog wd;
  Desk d;
  WinSetFocus(HWND_DESKTOP, d.m_main);
  // The flag is global and never cleared by InputProc, so each use has to reset it.
  g_shift_seen = false;
  robot::press("Shift+x");
  ASSERT_TRUE(d.settle());
  EXPECT_TRUE(g_shift_seen);
  EXPECT_FALSE(WinGetKeyState(HWND_DESKTOP, VK_SHIFT) & 0x8000);
  BYTE table[256];
  // FALSE copies the current state into table, which is not initialised before; TRUE, below,
  // writes the table back. Reading first keeps the state of the other keys.
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table, FALSE));
  // In the table 0x80 marks a key as down; WinGetKeyState reports the same state as 0x8000.
  table[VK_NEWLINE] |= 0x80;
  ASSERT_TRUE(WinSetKeyboardStateTable(HWND_DESKTOP, table, TRUE));
  EXPECT_TRUE(WinGetKeyState(HWND_DESKTOP, VK_NEWLINE) & 0x8000);
  // Puts the key up again, so that later input does not find it held.
  table[VK_NEWLINE] &= ~0x80;
  WinSetKeyboardStateTable(HWND_DESKTOP, table, TRUE);
  EXPECT_FALSE(WinGetKeyState(HWND_DESKTOP, VK_NEWLINE) & 0x8000);
}

TEST(Robot, FindsWindowsAndAnswersCommands) {
  Watchdog wd;
  Desk d;
  HWND child = make_window(d.m_pm.m_hab, "IMain", InputProc, d.m_main, WS_VISIBLE, 10, 10, 50, 20, 303);
  // A path names windows by id from the top-level window down: 1/303 is the child 303 of window 1.
  // find returns 0 if a step has no match.
  EXPECT_EQ(robot::find("1/303"), child);
  EXPECT_EQ(robot::find("1/304"), 0u);
  EXPECT_EQ(robot::find("1"), d.m_main);
  std::string answer;
  // The thread is joined without pumping, so the click command must answer as soon as the input is
  // queued. The window sees it only in settle below.
  std::thread t([&] { answer = robot::run_command("click 1/303"); });
  t.join();
  EXPECT_EQ(answer, "ok");
  ASSERT_TRUE(d.settle());
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"main 303 down", "main 303 up"}));
  EXPECT_EQ(robot::run_command("key NoSuchKey"), "error unknown key NoSuchKey");
  EXPECT_EQ(robot::run_command("click 9/9"), "error no window 9/9");
  EXPECT_EQ(robot::run_command("bogus"), "error unknown command bogus");
  // The first 31 characters end inside the word for the focus, so the test does not depend on its
  // value or on what follows.
  EXPECT_EQ(robot::state(child).substr(0, 31), "id=303 visible=1 enabled=1 focu");
}

}  // namespace

namespace {

std::atomic<LONG> g_hit_answer{HT_TRANSPARENT};
// Answers the hit test with the value the test has set and leaves the rest to InputProc, so clicks
// that do land on the box are logged under its id.
MRESULT EXPENTRY FrameBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HITTEST) return MRFROMLONG(g_hit_answer.load());
  return InputProc(hwnd, msg, mp1, mp2);
}

TEST(Input, HitTestLetsTransparentWindowsPassClicks) {
  Watchdog wd;
  Desk d;
  HWND below = make_window(d.m_pm.m_hab, "IMain", InputProc, d.m_main, WS_VISIBLE, 10, 10, 100, 100, 5);
  // Registered by hand for the sake of CS_HITTEST, which makes the system send WM_HITTEST to
  // windows of this class.
  WinRegisterClass(d.m_pm.m_hab, "IBox", FrameBoxProc, CS_HITTEST, 8);
  // Lies on top and covers the whole of window 5: 0 to 150 against 10 to 110 each way. Every click
  // aimed at window 5 therefore meets the box first.
  HWND box = WinCreateWindow(d.m_main, "IBox", "", WS_VISIBLE, 0, 0, 150, 150, 0, HWND_TOP, 6, 0, 0);
  ASSERT_EQ(WinQueryWindow(d.m_main, QW_TOP), box);
  struct Case {
    LONG answer;
    // HT_TRANSPARENT passes the click to window 5 underneath, HT_NORMAL gives it to the box
    // itself, and HT_DISCARD drops it, so the log stays empty.
    std::vector<std::string> log;
  } cases[] = {
      {HT_TRANSPARENT, {"main 5 down", "main 5 up"}},
      {HT_NORMAL, {"main 6 down", "main 6 up"}},
      {HT_DISCARD, {}},
  };
  for (const Case& c : cases) {
    g_log.clear();
    g_hit_answer = c.answer;
    robot::click(below);
    ASSERT_TRUE(d.settle());
    EXPECT_EQ(g_log.items(), c.log) << c.answer;
  }
}

}  // namespace

namespace {

// Turns a press of F3 into WM_COMMAND 77 by rewriting the message in place; TRUE tells the caller
// that it was translated. Other keys and the release of F3 take the normal path.
MRESULT EXPENTRY AccelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_TRANSLATEACCEL) {
    PQMSG q = (PQMSG)mp1;
    if ((SHORT1FROMMP(q->mp1) & KC_VIRTUALKEY) && SHORT2FROMMP(q->mp2) == VK_F3 &&
        !(SHORT1FROMMP(q->mp1) & KC_KEYUP)) {
      // The key was meant for the child with the focus; the command must go to this window
      // instead.
      q->hwnd = hwnd;
      q->msg = WM_COMMAND;
      q->mp1 = MPFROMSHORT(77);
      q->mp2 = 0;
      return (MRESULT)TRUE;
    }
  }
  if (msg == WM_COMMAND) g_log.add("command " + std::to_string(SHORT1FROMMP(mp1)));
  return InputProc(hwnd, msg, mp1, mp2);
}

TEST(Input, ParentTranslatesAcceleratorKeys) {
  Watchdog wd;
  Desk d;
  WinSubclassWindow(d.m_main, AccelProc);
  HWND child = make_window(d.m_pm.m_hab, "IMain", InputProc, d.m_main, WS_VISIBLE, 10, 10, 50, 20, 8);
  // The child has the focus but only its parent is subclassed, so F3 becomes a command only if the
  // parent is asked. The b is not translated and reaches the child as a character.
  WinSetFocus(HWND_DESKTOP, child);
  robot::press("F3");
  robot::press("b");
  ASSERT_TRUE(d.settle());
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"command 77", "main 8 char b"}));
}

}  // namespace

namespace {

// A stand-in list answering the list box queries: items a, b, c, d with
// b and d selected.
MRESULT EXPENTRY FakeListProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  static const char* items[] = {"a", "bb", "c", "dd"};
  static const bool selected[] = {false, true, false, true};
  switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMSHORT(4);
    case LM_QUERYSELECTION: {
      // mp1 is the item to search after, LIT_FIRST meaning from the start. A caller walks the
      // selection by passing back each answer: LIT_FIRST gives 1, 1 gives 3, and 3 gives LIT_NONE.
      SHORT after = (SHORT)SHORT1FROMMP(mp1);
      for (SHORT i = after == LIT_FIRST ? 0 : after + 1; i < 4; i++)
        if (selected[i]) return MRFROMSHORT(i);
      return MRFROMSHORT(LIT_NONE);
    }
    case LM_QUERYITEMTEXTLENGTH: return MRFROMSHORT(strlen(items[SHORT1FROMMP(mp1)]));
    case LM_QUERYITEMTEXT:
      // The low half of mp1 is the item and the high half the size of the buffer. snprintf cuts
      // longer text to fit, and the length returned is that of the text copied.
      snprintf((char*)mp2, SHORT2FROMMP(mp1), "%s", items[SHORT1FROMMP(mp1)]);
      return MRFROMSHORT(strlen((char*)mp2));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Robot, ReadsListsThroughTheirQueryMessages) {
  Watchdog wd;
  Desk d;
  HWND list = make_window(d.m_pm.m_hab, "RFakeList", FakeListProc, d.m_main, WS_VISIBLE, 0, 0, 50, 50, 303);
  // Called on the thread that owns the list, so the queries are answered without a pump.
  EXPECT_EQ(robot::selected_items(list), (std::vector<LONG>{1, 3}));
  EXPECT_EQ(robot::list_items(list), (std::vector<std::string>{"a", "bb", "c", "dd"}));
  std::string answer;
  std::atomic<bool> done{false};
  // The command runs on another thread; its queries are sent to this one.
  std::thread t([&] {
    answer = robot::run_command("items 1/303");
    done = true;
  });
  EXPECT_TRUE(pump_until(d.m_pm.m_hab, [&] { return done.load(); }));
  t.join();
  // The items are joined by tabs, so blanks within an item would not split it.
  EXPECT_EQ(answer, "ok a\tbb\tc\tdd");
}

}  // namespace

namespace {

TEST(Robot, ReadsTheStandardControls) {
  Watchdog wd;
  Desk d;
  // LS_MULTIPLESEL is needed: without it, selecting item 2 would drop the selection of item 0.
  HWND list = WinCreateWindow(d.m_main, WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 0, 0, 100, 80,
                              d.m_main, HWND_TOP, 303, 0, 0);
  ASSERT_TRUE(list);
  // LIT_END appends each item, so their indexes follow the order of this list.
  for (const char* item : {"a.gdw", "b.gdw", "c.gdw"})
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  std::string s = robot::state(list);
  // Searches for a part of the line, so other fields of the state may change without breaking the
  // test. The indexes count from 0.
  EXPECT_NE(s.find(" count=3 selected=0,2"), std::string::npos) << s;
  EXPECT_EQ(robot::list_items(list), (std::vector<std::string>{"a.gdw", "b.gdw", "c.gdw"}));
  HWND check = WinCreateWindow(d.m_main, WC_BUTTON, "Replace", WS_VISIBLE | BS_AUTOCHECKBOX, 0, 90, 80, 20,
                               d.m_main, HWND_TOP, 304, 0, 0);
  ASSERT_TRUE(check);
  WinSendMsg(check, BM_SETCHECK, MPFROMSHORT(1), 0);
  s = robot::state(check);
  EXPECT_NE(s.find(" checked=1"), std::string::npos) << s;
  EXPECT_EQ(robot::text(check), "Replace");
}

}  // namespace
