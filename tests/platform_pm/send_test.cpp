// Sent messages between threads: nesting both ways, sends while the receiver
// runs a modal loop, posts from a worker that ends, receivers that go away.
#include "pm/robot/robot.h"
#include "pm_test.h"

using namespace pmtest;

namespace {

Log g_log;
HWND g_main_win, g_worker_win;
std::atomic<bool> g_stop{false};

constexpr ULONG MSG_X = WM_USER + 1, MSG_Y = WM_USER + 2, MSG_Z = WM_USER + 3;
constexpr ULONG MSG_MODAL = WM_USER + 4, MSG_PROGRESS = WM_USER + 5, MSG_DONE = WM_USER + 6;
constexpr ULONG MSG_INSEND = WM_USER + 7, MSG_REPLY = WM_USER + 8, MSG_ASK_SENDER = WM_USER + 9;
// What the worker learned of a message it was handling: the sender's queue
// and the message before its early answer, and the query after it.
HMQ g_asked_sender, g_asked_after;
QMSG g_asked_msg;

MRESULT EXPENTRY MainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MSG_Y: {
      g_log.add("main Y");
      LONG z = LONGFROMMR(WinSendMsg(g_worker_win, MSG_Z, 0, 0));
      g_log.add("main Y got " + std::to_string(z));
      return MRFROMLONG(z * 10);
    }
    case MSG_INSEND:
      return MRFROMLONG(WinInSendMsg(WinQueryAnchorBlock(hwnd)));
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY WorkerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MSG_X: {
      g_log.add("worker X");
      LONG y = LONGFROMMR(WinSendMsg(g_main_win, MSG_Y, 0, 0));
      g_log.add("worker X got " + std::to_string(y));
      return MRFROMLONG(y + 1);
    }
    case MSG_Z:
      g_log.add("worker Z");
      return MRFROMLONG(3);
    case MSG_ASK_SENDER: {
      HAB hab = WinQueryAnchorBlock(hwnd);
      g_asked_sender = WinQuerySendMsg(hab, 0, HMQ_CURRENT, &g_asked_msg);
      WinReplyMsg(hab, g_asked_sender, HMQ_CURRENT, MRFROMLONG(5));
      QMSG after;
      g_asked_after = WinQuerySendMsg(hab, 0, HMQ_CURRENT, &after);
      return MRFROMLONG(6);
    }
    case MSG_REPLY: {
      HAB hab = WinQueryAnchorBlock(hwnd);
      WinReplyMsg(hab, (HMQ)LONGFROMMP(mp1), 0, MRFROMLONG(42));
      g_log.add("worker replied");
      return MRFROMLONG(7);
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A worker thread with a window and a message loop that runs until g_stop.
struct Worker {
  std::thread m_thread;
  std::atomic<bool> m_ready{false};
  explicit Worker(PFNWP proc, const char* cls) {
    g_stop = false;
    m_thread = std::thread([this, proc, cls] {
      PmThread pm;
      g_worker_win = make_window(pm.m_hab, cls, proc);
      m_ready = true;
      pump_until(pm.m_hab, [] { return g_stop.load(); }, 15000);
      WinDestroyWindow(g_worker_win);
    });
    while (!m_ready) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~Worker() {
    g_stop = true;
    m_thread.join();
  }
};

TEST(Send, NestedBothWays) {
  Watchdog wd;
  PmThread pm;
  g_log.clear();
  g_main_win = make_window(pm.m_hab, "SMain", MainProc);
  Worker w(WorkerProc, "SWorker");
  // main -> worker X -> main Y -> worker Z, each blocking sender still serving its own thread.
  LONG r = LONGFROMMR(WinSendMsg(g_worker_win, MSG_X, 0, 0));
  EXPECT_EQ(r, 31);
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"worker X", "main Y", "worker Z",
                                                      "main Y got 3", "worker X got 30"}));
  WinDestroyWindow(g_main_win);
}

TEST(Send, TwoThreadsSendingToEachOtherAtOnce) {
  Watchdog wd;
  PmThread pm;
  g_log.clear();
  g_main_win = make_window(pm.m_hab, "SMain2", MainProc);
  Worker w(WorkerProc, "SWorker2");
  std::thread other([] {
    PmThread opm;
    for (int i = 0; i < 50; i++) WinSendMsg(g_main_win, MSG_Y, 0, 0);
  });
  for (int i = 0; i < 50; i++) EXPECT_EQ(LONGFROMMR(WinSendMsg(g_worker_win, MSG_Z, 0, 0)), 3);
  // The other thread's sends are served while this thread waits, and by pumping.
  pump_until(pm.m_hab, [] { return g_log.size() >= 200; });
  other.join();
  EXPECT_GE(g_log.size(), 200u);
  WinDestroyWindow(g_main_win);
}

TEST(Send, InSendMsgOnlyForOtherThreads) {
  Watchdog wd;
  PmThread pm;
  g_main_win = make_window(pm.m_hab, "SInSend", MainProc);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(g_main_win, MSG_INSEND, 0, 0)), 0u);
  std::atomic<ULONG> r{99};
  std::thread t([&] { r = LONGFROMMR(WinSendMsg(g_main_win, MSG_INSEND, 0, 0)); });
  pump_until(pm.m_hab, [&] { return r != 99; });
  t.join();
  EXPECT_EQ(r.load(), 1u);
  WinDestroyWindow(g_main_win);
}

// The receiver of a message from another thread learns its sender's queue
// and the message, answers early with that queue, and then handles no
// unanswered message any more; a thread handling nothing sent learns nothing.
TEST(Send, QuerySendMsgNamesTheSenderUntilTheAnswer) {
  Watchdog wd;
  PmThread pm;
  Worker w(WorkerProc, "SAsk");
  QMSG none;
  EXPECT_EQ(WinQuerySendMsg(pm.m_hab, 0, HMQ_CURRENT, &none), (HMQ)0);
  MRESULT r = WinSendMsg(g_worker_win, MSG_ASK_SENDER, MPFROMLONG(11), MPFROMLONG(12));
  EXPECT_EQ(LONGFROMMR(r), 5u);
  EXPECT_EQ(g_asked_sender, pm.m_hmq);
  EXPECT_EQ(g_asked_msg.hwnd, g_worker_win);
  EXPECT_EQ(g_asked_msg.msg, MSG_ASK_SENDER);
  EXPECT_EQ(LONGFROMMP(g_asked_msg.mp1), 11u);
  EXPECT_EQ(LONGFROMMP(g_asked_msg.mp2), 12u);
  EXPECT_EQ(g_asked_after, (HMQ)0);
}

TEST(Send, ReplyMsgReleasesSenderEarly) {
  Watchdog wd;
  PmThread pm;
  g_log.clear();
  Worker w(WorkerProc, "SReply");
  MRESULT r = WinSendMsg(g_worker_win, MSG_REPLY, MPFROMLONG(pm.m_hmq), 0);
  EXPECT_EQ(LONGFROMMR(r), 42u);
}

// The dialog side of a run: a modal loop inside a handler, fed by a worker
// that sends progress and posts its last message before it ends.
std::atomic<int> g_progress{0};
bool g_modal_done = false;
std::thread g_run_thread;

MRESULT EXPENTRY DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case MSG_MODAL: {
      g_modal_done = false;
      g_run_thread = std::thread([hwnd] {
        PmThread wpm;
        for (int i = 0; i < 10; i++) WinSendMsg(hwnd, MSG_PROGRESS, MPFROMLONG(i), 0);
        WinPostMsg(hwnd, MSG_DONE, 0, 0);
      });
      HAB hab = WinQueryAnchorBlock(hwnd);
      QMSG q;
      while (!g_modal_done && WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
      return MRFROMLONG(g_progress.load());
    }
    case MSG_PROGRESS:
      g_progress += LONGFROMMP(mp1);
      return MRFROMLONG(0);
    case MSG_DONE:
      // The worker posted its last message and ends; wait for its end here.
      g_run_thread.join();
      g_modal_done = true;
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Send, WorkerSendsDuringModalLoopAndPostsLastMessage) {
  Watchdog wd;
  PmThread pm;
  g_progress = 0;
  HWND dlg = make_window(pm.m_hab, "SDialog", DialogProc);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(dlg, MSG_MODAL, 0, 0)), 45u);
  EXPECT_FALSE(g_run_thread.joinable());
  WinDestroyWindow(dlg);
}

TEST(Send, ToWindowOfEndedThreadReturnsZero) {
  Watchdog wd;
  PmThread pm;
  HWND orphan = 0;
  std::thread t([&] {
    HAB hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    orphan = make_window(hab, "SOrphan", WorkerProc);
    // Ends without destroying its queue or window.
  });
  t.join();
  ASSERT_TRUE(orphan);
  EXPECT_FALSE(WinIsWindow(pm.m_hab, orphan));
  EXPECT_EQ(WinSendMsg(orphan, MSG_Z, 0, 0), nullptr);
  EXPECT_FALSE(WinPostMsg(orphan, MSG_Z, 0, 0));
}

TEST(Send, PendingSendAnsweredWhenReceiverGoesAway) {
  Watchdog wd;
  std::atomic<HWND> win{0};
  std::atomic<bool> quit{false};
  std::thread receiver([&] {
    PmThread pm;
    win = make_window(pm.m_hab, "SGone", WorkerProc);
    // Never reads its queue; destroys it once a send is waiting.
    while (!(WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    while (!quit) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (!win) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::atomic<int> result{-1};
  std::thread sender([&] { result = (int)LONGFROMMR(WinSendMsg(win, MSG_Z, 0, 0)); });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  quit = true;
  receiver.join();
  sender.join();
  // The receiver's queue went away before it handled the message: 0, not 3.
  EXPECT_EQ(result.load(), 0);
}

}  // namespace

namespace {

// The replace question of a run: the worker (a queue it never reads) sends a
// question; the main thread answers it in a modal loop inside the sent
// message. While that loop waits for the user, the robot sees the program idle.
std::atomic<bool> g_answered{false};
constexpr ULONG MSG_ASK = WM_USER + 20, MSG_ANSWER = WM_USER + 21;

MRESULT EXPENTRY AskProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == MSG_ASK) {
    HAB hab = WinQueryAnchorBlock(hwnd);
    QMSG q;
    while (!g_answered && WinGetMsg(hab, &q, 0, 0, 0)) WinDispatchMsg(hab, &q);
    return MRFROMLONG(2);
  }
  if (msg == MSG_ANSWER) {
    g_answered = true;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

TEST(Send, ModalLoopInsideSentMessageCountsAsIdle) {
  Watchdog wd;
  PmThread pm;
  g_answered = false;
  HWND hwnd = make_window(pm.m_hab, "SAsk", AskProc);
  std::atomic<LONG> reply{0};
  std::thread worker([&] {
    PmThread wpm;
    reply = LONGFROMMR(WinSendMsg(hwnd, MSG_ASK, 0, 0));
  });
  std::atomic<bool> idle{false};
  std::thread robot([&] {
    idle = os2::robot::wait_idle(5000);
    WinPostMsg(hwnd, MSG_ANSWER, 0, 0);
  });
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return reply.load() != 0; }, 8000));
  worker.join();
  robot.join();
  EXPECT_TRUE(idle);
  EXPECT_EQ(reply.load(), 2);
  WinDestroyWindow(hwnd);
}

namespace {

std::atomic<int> g_posted_seen{0}, g_sent_seen{0};
MRESULT EXPENTRY CounterProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 30) g_posted_seen++;
  if (msg == WM_USER + 31) {
    g_sent_seen++;
    return MRFROMLONG(LONGFROMMP(mp1) + 1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Send, ManyThreadsPostingAndSendingAtOnce) {
  Watchdog wd(60);
  PmThread pm;
  g_posted_seen = g_sent_seen = 0;
  HWND hwnd = make_window(pm.m_hab, "SCounter", CounterProc);
  constexpr int threads = 8, each = 200;
  std::atomic<int> wrong{0};
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; t++)
    pool.emplace_back([&, t] {
      PmThread tpm;
      for (int i = 0; i < each; i++) {
        WinPostMsg(hwnd, WM_USER + 30, 0, 0);
        if (LONGFROMMR(WinSendMsg(hwnd, WM_USER + 31, MPFROMLONG(t * 1000 + i), 0)) != (ULONG)(t * 1000 + i + 1))
          wrong++;
      }
    });
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return g_posted_seen == threads * each && g_sent_seen == threads * each; }, 50000));
  for (auto& th : pool) th.join();
  EXPECT_EQ(wrong.load(), 0);
  WinDestroyWindow(hwnd);
}

}  // namespace
