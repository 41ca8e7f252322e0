// The built program started as a process, as a user would: driven through
// the robot's command channel, it ends with exit code 0 and leaves its
// settings in the profile.
#include <gtest/gtest.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One connection to the robot channel: Connect() has to succeed before Command() is used, and each
// command line gets one answer line.
class RobotClient {
public:
  bool Connect(const std::string& path)
  {
    // The program needs time after its start to open the channel, so the connection is tried up to
    // 1000 times, 10 ms apart, about 10 seconds. Each try takes a new socket because the state of
    // one whose connect failed is unspecified.
    for (int i = 0; i < 1000; i++) {
      m_fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr = {};
      addr.sun_family = AF_UNIX;
      // addr starts as zeros and the last byte is never written, so the path always ends in a
      // null; a longer path would be cut.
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
    // The answer is read byte by byte up to the newline, which is dropped. If the program closes
    // the channel first, what has arrived so far is returned, possibly an empty string.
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

// A scratch tree (drive C:) with a profile, removed at the end.
struct Scratch {
  std::string root;
  Scratch()
  {
    // mkdtemp writes the final name over the X characters, so this must be an array that can be
    // changed and not a pointer to a literal.
    char tmpl[] = "/tmp/convdesk-proc-XXXXXX";
    root = mkdtemp(tmpl);
    fs::create_directories(root + "/c/Data");
    std::ofstream(root + "/c/Data/Sheet.GDW") << "12345";
    std::ofstream(root + "/c/Data/deck.dkw") << "1";
    // The profile holds each backslash doubled, and the C++ literal doubles it again: four here
    // are two in the file and one in the path. The directory is written DATA while the disk has
    // Data, so the program must find it whatever the case; the tests expect it back as c:\data.
    std::ofstream(root + "/os2.ini") << "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\DATA\nTranType=0\n";
  }
  ~Scratch()
  {
    // With an error code remove_all does not throw when something cannot be removed, which a
    // destructor must not let out.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Read(const std::string& name)
  {
    // A file that does not exist reads as an empty string, so Errors() gives "" both for no file
    // and for no messages.
    std::ifstream in(root + "/" + name);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Profile() { return Read("os2.ini"); }
  std::string Errors() { return Read("stderr"); }
};

// Starts program on the scratch tree with the robot channel, sends the
// commands, each answer compared with its expected answer unless that is
// empty, keeps the answers and waits for the end (watchdog 20 s). Returns
// the wait status, or -1.
int RunProgram(const Scratch& scratch, const std::string& program, const std::vector<std::string>& extraEnv,
               const std::vector<std::pair<std::string, std::string>>& commands, std::vector<std::string>* answers)
{
  // OS2_ settings of the calling environment are dropped, or they would mix with the ones set
  // below. Only OS2_BUILD_DIR is passed on.
  std::vector<std::string> env;
  for (char** e = environ; *e; e++)
    if (strncmp(*e, "OS2_", 4) != 0 || strncmp(*e, "OS2_BUILD_DIR=", 14) == 0) env.push_back(*e);
  env.push_back("OS2_DRIVES=C:=" + scratch.root + "/c;Z:=/");
  env.push_back("OS2_DISPLAY=headless");
  env.push_back("OS2_INI=" + scratch.root + "/os2.ini");
  env.push_back("OS2_ROBOT=" + scratch.root + "/robot.sock");
  for (const std::string& e : extraEnv) env.push_back(e);
  // envp points into the strings of env, so env must be complete before this loop and stay
  // unchanged until the program is started. The NULL marks the end of the list.
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(&e[0]);
  envp.push_back(NULL);
  std::string path = program;
  char* argv[] = {&path[0], NULL};
  pid_t pid;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string errors = scratch.root + "/stderr";
  // Descriptor 2 of the program goes to the file that Scratch::Errors() reads. It is emptied at
  // each start, so it holds the messages of the latest run only.
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // posix_spawn returns the error number itself, 0 for success.
  int spawned = posix_spawn(&pid, path.c_str(), &actions, NULL, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << path;
    return -1;
  }
  {
    // The block ends the connection before the wait for the program begins.
    RobotClient robot;
    EXPECT_TRUE(robot.Connect(scratch.root + "/robot.sock"));
    for (const auto& c : commands) {
      // Every answer is kept, also one that is not compared here, so a test can find it by the
      // position of its command, counted from 0.
      answers->push_back(robot.Command(c.first));
      if (!c.second.empty()) {
        EXPECT_EQ(c.second, answers->back()) << c.first;
      }
    }
  }
  int status = 0;
  pid_t done = 0;
  // With WNOHANG waitpid returns 0 as long as the program runs, so the loop ends early once it has
  // ended: at most 2000 rounds of 10 ms.
  for (int i = 0; i < 2000 && (done = waitpid(pid, &status, WNOHANG)) == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  // After the kill a waitpid that blocks collects the process, so no dead child is left behind for
  // the next test.
  if (done == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the program did not end";
    return -1;
  }
  return status;
}

std::string BuildDir()
{
  const char* build = getenv("OS2_BUILD_DIR");
  return build ? build : ".";
}

TEST(ConvdeskProcess, StartsListsAndSavesSettingsOnExit)
{
  // The help window is a top-level window titled like the main window and
  // above it, so a search by that title finds it first.
  Scratch scratch;
  std::vector<std::string> answers;
  // Window handles are not known beforehand, so the find commands carry an empty expectation and
  // their answers are compared with each other below. Position 4 is the main window, 7 the title
  // search after the Help button, 10 the same search after Escape, and 11 the active window.
  int status = RunProgram(scratch, BuildDir() + "/bin/convdesk", {},
                          {{"wait-idle 10000", "ok"},
                           {"text 100/312", "ok c:\\data"},
                           {"text 100/302", "ok *.gdw"},
                           {"screenshot " + scratch.root + "/main.png", "ok"},
                           {"find 100", ""},
                           {"click 100/114", "ok"},
                           {"wait-idle 10000", "ok"},
                           {"find 'Gridwork and Deckster File Translator'", ""},
                           // Escape closes the help window; the main window is active again
                           // and Alt+F4 ends the program.
                           {"key Esc", "ok"},
                           {"wait-idle 10000", "ok"},
                           {"find 'Gridwork and Deckster File Translator'", ""},
                           {"find active", ""},
                           {"key Alt+F4", "ok"}},
                          &answers);
  // This has to be an ASSERT, since the next lines index into answers.
  ASSERT_EQ(13u, answers.size());
  EXPECT_NE(answers[4], answers[7]) << "the Help button shows the help window";
  EXPECT_EQ(answers[4], answers[10]) << "Escape hid the help window";
  EXPECT_EQ(answers[4], answers[11]) << "the main window is active again";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_TRUE(fs::exists(scratch.root + "/main.png"));
  std::string profile = scratch.Profile();
  // DATA from the starting profile comes back in small letters. DstDir was not in that profile at
  // all; it is saved with the same directory as SrcDir.
  EXPECT_NE(std::string::npos, profile.find("SrcDir=c:\\\\data\n")) << profile;
  EXPECT_NE(std::string::npos, profile.find("DstDir=c:\\\\data\n")) << profile;
  EXPECT_NE(std::string::npos, profile.find("TranType=0\n")) << profile;
}

TEST(ConvdeskProcess, RunsWithoutHelpWhenTheLibraryIsMissing)
{
  // A copy of the program in a directory without TRANS.HLP.
  Scratch scratch;
  fs::create_directories(scratch.root + "/bin");
  fs::copy_file(BuildDir() + "/bin/convdesk", scratch.root + "/bin/convdesk");
  std::vector<std::string> answers;
  // The copy no longer sits next to the lib directory of the build, so LD_LIBRARY_PATH tells the
  // loader where its shared libraries are.
  int status = RunProgram(scratch, scratch.root + "/bin/convdesk", {"LD_LIBRARY_PATH=" + BuildDir() + "/lib"},
                          {{"wait-idle 10000", "ok"},
                           {"find 100", ""},
                           {"click 100/114", "ok"},
                           {"wait-idle 10000", "ok"},
                           {"find 'Gridwork and Deckster File Translator'", ""},
                           {"text 100/312", "ok c:\\data"},
                           {"click 100/2", "ok"}},
                          &answers);
  ASSERT_EQ(7u, answers.size());
  EXPECT_EQ(answers[1], answers[4]) << "no help window: the title finds the main window";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  EXPECT_NE(std::string::npos, scratch.Profile().find("SrcDir=c:\\\\data\n"));
}

size_t Count(const std::string& text, const std::string& part)
{
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) n++;
  return n;
}

// The shortest session: wait, check that the source directory from the profile is shown, and leave
// with button 2, after which the settings are saved.
const std::vector<std::pair<std::string, std::string>> OpenAndExit = {
  {"wait-idle 10000", "ok"}, {"text 100/312", "ok c:\\data"}, {"click 100/2", "ok"}};

TEST(ConvdeskProcess, AMalformedProfileLineIsKeptAndTheSettingsStillWork)
{
  Scratch scratch;
  std::ofstream(scratch.root + "/os2.ini") << "[Gridwork and Deckster File Translator]\nWindow=#zz\n"
                                              "SrcDir=c:\\\\DATA\nTranType=1\n[Other]\nx=1\n";
  std::vector<std::string> answers;
  int status = RunProgram(scratch, BuildDir() + "/bin/convdesk", {}, OpenAndExit, &answers);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  std::string profile = scratch.Profile();
  // The bad line keeps its place and its text, SrcDir is changed where it stands, and the new
  // DstDir goes to the end of its own section, before [Other].
  EXPECT_NE(std::string::npos, profile.find("[Gridwork and Deckster File Translator]\nWindow=#zz\n"
                                            "SrcDir=c:\\\\data\nTranType=1\nDstDir=c:\\\\data\n[Other]\nx=1\n"))
      << profile;
  std::string errors = scratch.Errors();
  // One message for the whole run, however often the profile is used.
  EXPECT_EQ(1u, Count(errors, "the profile " + scratch.root + "/os2.ini: line 2 cannot be read")) << errors;
}

TEST(ConvdeskProcess, AProfileThatCannotBeWrittenIsNamedWithTheReason)
{
  Scratch scratch;
  std::string before = scratch.Profile();
  // Mode 0444 takes the write permission from the owner too. It does not hold back root, so the
  // test needs an ordinary user.
  ASSERT_EQ(0, chmod((scratch.root + "/os2.ini").c_str(), 0444));
  std::vector<std::string> answers;
  int status = RunProgram(scratch, BuildDir() + "/bin/convdesk", {}, OpenAndExit, &answers);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the exit code stays";
  EXPECT_EQ(before, scratch.Profile());
  std::string errors = scratch.Errors();
  // All of the error output is compared, so a second message, or the same one twice, fails the
  // test.
  EXPECT_EQ("convdesk: cannot write the profile " + scratch.root +
                "/os2.ini: Permission denied; the settings are not saved\n",
            errors);
}

TEST(ConvdeskProcess, ALargeProfileIsReadAndWrittenWhole)
{
  // 20000 applications of 3 keys and one application of 20000 keys: a
  // search per record that is not linear would not end in time.
  Scratch scratch;
  {
    // The block closes the stream, so the whole profile is in the file before its size is taken.
    std::ofstream out(scratch.root + "/os2.ini");
    for (int a = 0; a < 20000; a++)
      out << "[app" << a << "]\nk1=value " << a << "\nk2=#00ff\nk3=text\n";
    // The program's own section lies between the many small sections and the wide one, so a change
    // in the middle must leave both sides intact.
    out << "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\DATA\n";
    out << "[Wide]\n";
    for (int k = 0; k < 20000; k++) out << "key" << k << "=" << k << "\n";
  }
  size_t before = scratch.Profile().size();
  std::vector<std::string> answers;
  int status = RunProgram(scratch, BuildDir() + "/bin/convdesk", {}, OpenAndExit, &answers);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status));
  std::string profile = scratch.Profile();
  // SrcDir only changes its case, while DstDir and TranType are added, so the file must grow; a
  // smaller one would have lost records.
  EXPECT_GT(profile.size(), before);
  EXPECT_NE(std::string::npos, profile.find("[app19999]\nk1=value 19999\nk2=#00ff\nk3=text\n"));
  EXPECT_NE(std::string::npos, profile.find("key19999=19999\n"));
  EXPECT_NE(std::string::npos, profile.find("SrcDir=c:\\\\data\nDstDir=c:\\\\data\nTranType=0\n"));
  EXPECT_EQ("", scratch.Errors());
}

TEST(ConvdeskProcess, TranslatesTheSamplesWithTheRealLibraries)
{
  // The bundled samples, each translated with its type by the libraries
  // beside the program, against the expected target bytes.
  const char* source = getenv("OS2_SOURCE_DIR");
  ASSERT_TRUE(source);
  const std::string samples = std::string(source) + "/samples/convdesk";
  const std::string golden = std::string(source) + "/tests/translators/golden";
  if (!fs::exists(BuildDir() + "/bin/gwconv.dll") || !fs::exists(BuildDir() + "/bin/dkconv.dll"))
    GTEST_SKIP() << "the translator libraries are not built";
  Scratch scratch;
  fs::create_directories(scratch.root + "/c/samples");
  fs::create_directories(scratch.root + "/c/out");
  for (const auto& e : fs::directory_iterator(samples)) fs::copy_file(e.path(), scratch.root + "/c/samples/" + e.path().filename().string());
  const struct { int type; std::vector<std::string> targets; } runs[] = {
    {0, {"budget.gdo", "sales 1994.gdo"}}, {1, {"forecast.gdw"}}, {2, {"roadmap.dko"}}, {3, {"keynote.dkw"}}};
  for (const auto& run : runs) {
    // Each run starts from a fresh profile that differs only in TranType, so nothing saved by the
    // run before carries over.
    std::ofstream(scratch.root + "/os2.ini", std::ios::trunc)
        << "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\samples\nDstDir=c:\\\\out\nTranType=" << run.type << "\n";
    std::vector<std::string> answers;
    // Home and Shift+End select the whole file list, and button 1 starts the run. Afterwards
    // neither the progress dialog 300 nor the error dialog 700 may be open.
    int status = RunProgram(scratch, BuildDir() + "/bin/convdesk", {},
                            {{"wait-idle 10000", "ok"},
                             {"click 100/303", "ok"},
                             {"key Home", "ok"},
                             {"key Shift+End", "ok"},
                             {"click 100/1", "ok"},
                             {"wait-idle 10000", "ok"},
                             {"find 300", "error no window 300"},
                             {"find 700", "error no window 700"},
                             {"click 100/2", "ok"}},
                            &answers);
    ASSERT_TRUE(WIFEXITED(status)) << run.type;
    EXPECT_EQ(0, WEXITSTATUS(status));
    for (const std::string& name : run.targets) {
      std::ifstream want(golden + "/" + name, std::ios::binary), got(scratch.root + "/c/out/" + name, std::ios::binary);
      ASSERT_TRUE(got.good()) << name << " was not written";
      // The extra parentheses around the first iterator keep the compiler from reading this line
      // as a function declaration.
      std::string a((std::istreambuf_iterator<char>(want)), std::istreambuf_iterator<char>());
      std::string b((std::istreambuf_iterator<char>(got)), std::istreambuf_iterator<char>());
      // A missing expected file would read as empty, and two empty strings would compare equal;
      // this check prevents that.
      EXPECT_FALSE(a.empty());
      EXPECT_EQ(a, b) << name;
    }
  }
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(scratch.root + "/c/out")) written.push_back(e.path().filename().string());
  // All runs share one output directory: 2 + 1 + 1 + 1 targets make 5, and a temporary file or
  // backup left there would raise the count.
  EXPECT_EQ(5u, written.size()) << "only the targets, nothing kept aside";
}

}  // namespace
