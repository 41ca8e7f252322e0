// The robot's command channel: a client drives a program through the Unix
// socket named by OS2_ROBOT, set before the program's first WinInitialize.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstring>

#include "pm_test.h"

using namespace pmtest;

namespace {

// The path is built once per process, and the process id keeps test programs that run at the same
// time apart.
std::string socket_path() {
  static std::string path = "/tmp/os2robot-test-" + std::to_string(getpid());
  // The listener's socket goes when the test program ends.
  static const struct Remove {
    // path is constructed before remove and statics are destroyed in reverse order, so the string
    // still exists when this runs at exit.
    ~Remove() { unlink(path.c_str()); }
  } remove;
  return path;
}

struct SetRobotPath {
  // Runs during static initialisation, before main and so before any test can call WinInitialize.
  // The 1 replaces a value inherited from the environment.
  SetRobotPath() { setenv("OS2_ROBOT", socket_path().c_str(), 1); }
} g_set_path;

class Client {
 public:
  Client() {
    // The listener may not be up yet, so this tries up to 500 times with 10 ms pauses, about 5
    // seconds in all. Each try uses a new socket, and m_fd stays -1 if none gets through.
    for (int i = 0; i < 500 && m_fd < 0; i++) {
      int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      strcpy(addr.sun_path, socket_path().c_str());
      if (connect(fd, (sockaddr*)&addr, sizeof addr) == 0) {
        m_fd = fd;
      } else {
        close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
  }
  ~Client() {
    if (m_fd >= 0) close(m_fd);
  }
  bool connected() const { return m_fd >= 0; }
  // Sends one line and blocks until the answer's newline, which is dropped. Reading byte by byte
  // takes nothing from a later answer. A closed connection ends the answer early. Don't call it on
  // the thread that has to pump messages for the command.
  std::string ask(const std::string& line) {
    std::string out = line + "\n";
    if (write(m_fd, out.data(), out.size()) != (ssize_t)out.size()) return "write failed";
    std::string answer;
    char c;
    while (read(m_fd, &c, 1) == 1 && c != '\n') answer.push_back(c);
    return answer;
  }

 private:
  int m_fd = -1;
};

std::atomic<int> g_clicks{0};
char g_text[64] = "Source directory";

MRESULT EXPENTRY ChannelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1UP) g_clicks++;
  if (msg == WM_QUERYWINDOWPARAMS) {
    PWNDPARAMS wp = (PWNDPARAMS)mp1;
    // A query for the length alone gets 16 for the text above. With WPM_TEXT alone, cchText comes
    // in as the buffer size including the zero byte and goes out as the length copied.
    if (wp->fsStatus & WPM_CCHTEXT) wp->cchText = strlen(g_text);
    if (wp->fsStatus & WPM_TEXT) {
      snprintf(wp->pszText, wp->cchText, "%s", g_text);
      wp->cchText = strlen(wp->pszText);
    }
    return (MRESULT)TRUE;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST(Channel, ClientDrivesTheProgram) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_window(pm.m_hab, "CTop", ChannelProc, HWND_DESKTOP, WS_VISIBLE, 100, 100, 300, 200, 100);
  make_window(pm.m_hab, "CTop", ChannelProc, top, WS_VISIBLE, 10, 10, 80, 20, 312);
  std::vector<std::string> answers;
  std::atomic<bool> done{false};
  // The client blocks on every answer while the windows belong to this thread, so it needs a
  // thread of its own and this one keeps pumping.
  std::thread client([&] {
    Client c;
    if (!c.connected()) {
      answers.push_back("no connection");
    } else {
      for (const char* cmd : {"ping", "click 100/312", "wait-idle 3000", "text 100/312",
                              "text 100/999", "key Ctrl+Bogus", "type a\\tb", "wait-idle",
                              "click-at 150 150", "wait-idle"})
        answers.push_back(c.ask(cmd));
    }
    // Set last, so the pump ends only after all answers are stored; the join then makes answers
    // ready to read here.
    done = true;
  });
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return done.load(); }, 10000));
  client.join();
  EXPECT_EQ(answers, (std::vector<std::string>{"ok", "ok", "ok", "ok Source directory",
                                                "error no window 100/999", "error unknown key Ctrl+Bogus",
                                                "ok", "ok", "ok", "ok"}));
  // One click goes to the child 312 by its path. The other, at (150, 150), lies in the top window
  // but above the child, which ends at y = 130. Both windows use ChannelProc.
  EXPECT_EQ(g_clicks.load(), 2);
  WinDestroyWindow(top);
}

}  // namespace

namespace {

TEST(Channel, CommandLineClient) {
  Watchdog wd;
  PmThread pm;
  HWND top = make_window(pm.m_hab, "CTop", ChannelProc, HWND_DESKTOP, WS_VISIBLE, 100, 100, 300, 200, 100);
  const char* build = std::getenv("OS2_BUILD_DIR");
  ASSERT_NE(build, nullptr);
  // Each quoted argument is one command for the client. 2>&1 is needed because popen reads only
  // standard output.
  std::string cmd = std::string(build) + "/bin/os2robot " + socket_path() +
                    " ping 'text 100' 'key Nope' 'text 100' 2>&1";
  std::string output;
  int status = -1;
  std::atomic<bool> done{false};
  std::thread client([&] {
    FILE* p = popen(cmd.c_str(), "r");
    char buf[256];
    while (p && fgets(buf, sizeof buf, p)) output += buf;
    // pclose returns a wait status, not the exit code, so the check below unpacks it. -1 stands
    // for a popen that failed.
    status = p ? pclose(p) : -1;
    done = true;
  });
  EXPECT_TRUE(pump_until(pm.m_hab, [&] { return done.load(); }, 10000));
  client.join();
  // It stops at the first error answer.
  EXPECT_EQ(output, "ok\nok Source directory\nerror unknown key Nope\n");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  WinDestroyWindow(top);
}

}  // namespace

namespace {

TEST(Channel, SocketBelongsToItsOwnerOnly) {
  PmThread pm;
  Client c;  // the listener is up once a client gets through
  ASSERT_TRUE(c.connected());
  struct stat st;
  ASSERT_EQ(stat(socket_path().c_str(), &st), 0);
  // The mask drops the file type bits. 0600 lets the owner read and write and gives group and
  // others nothing.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
