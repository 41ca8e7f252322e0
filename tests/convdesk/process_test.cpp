// The built program started as a process, as a user would: driven through
// the robot's command channel, it ends with exit code 0 and leaves its
// settings in the profile.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

class RobotClient {
public:
  bool Connect(const std::string& path)
  {
    for (int i = 0; i < 1000; i++) {
      m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr = {};
      addr.sun_family = AF_UNIX;
      strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
      if (connect(m_fd, (sockaddr*)&addr, sizeof addr) == 0) return true;
      close(m_fd);
      m_fd = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string Command(const std::string& line)
  {
    std::string out = line + "\n";
    if (write(m_fd, out.data(), out.size()) != (ssize_t)out.size()) return "error write";
    std::string answer;
    char c;
    while (read(m_fd, &c, 1) == 1 && c != '\n') answer += c;
    return answer;
  }
  ~RobotClient()
  {
    if (m_fd >= 0) close(m_fd);
  }

private:
  int m_fd = -1;
};

TEST(ConvdeskProcess, StartsListsAndSavesSettingsOnExit)
{
  const char* build = getenv("OS2_BUILD_DIR");
  ASSERT_TRUE(build);
  std::string program = std::string(build) + "/bin/convdesk";
  char tmpl[] = "/tmp/convdesk-proc-XXXXXX";
  std::string root = mkdtemp(tmpl);
  fs::create_directories(root + "/c/Data");
  std::ofstream(root + "/c/Data/Sheet.GDW") << "12345";
  std::ofstream(root + "/c/Data/deck.dkw") << "1";
  std::ofstream(root + "/os2.ini") << "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\DATA\nTranType=0\n";

  std::vector<std::string> env;
  for (char** e = environ; *e; e++)
    if (strncmp(*e, "OS2_", 4) != 0 || strncmp(*e, "OS2_BUILD_DIR=", 14) == 0) env.push_back(*e);
  env.push_back("OS2_DRIVES=C:=" + root + "/c;Z:=/");
  env.push_back("OS2_DISPLAY=headless");
  env.push_back("OS2_INI=" + root + "/os2.ini");
  env.push_back("OS2_ROBOT=" + root + "/robot.sock");
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(&s[0]);
  envp.push_back(NULL);
  char* argv[] = {&program[0], NULL};
  pid_t pid;
  ASSERT_EQ(0, posix_spawn(&pid, program.c_str(), NULL, NULL, argv, envp.data()));

  {
    RobotClient robot;
    ASSERT_TRUE(robot.Connect(root + "/robot.sock"));
    EXPECT_EQ("ok", robot.Command("wait-idle 10000"));
    EXPECT_EQ("ok c:\\data", robot.Command("text 100/312"));
    EXPECT_EQ("ok *.gdw", robot.Command("text 100/302"));
    EXPECT_EQ("ok", robot.Command("screenshot " + root + "/main.png"));
    EXPECT_EQ("ok", robot.Command("click 100/2"));
  }

  // Watchdog: the program must end by itself within 20 s.
  int status = 0;
  pid_t done = 0;
  for (int i = 0; i < 2000 && (done = waitpid(pid, &status, WNOHANG)) == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    FAIL() << "the program did not end";
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(fs::exists(root + "/main.png"));

  std::ifstream in(root + "/os2.ini");
  std::string profile((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, profile.find("SrcDir=c:\\\\data\n")) << profile;
  EXPECT_NE(std::string::npos, profile.find("DstDir=c:\\\\data\n")) << profile;
  EXPECT_NE(std::string::npos, profile.find("TranType=0\n")) << profile;
  std::error_code ec;
  fs::remove_all(root, ec);
}

}  // namespace
