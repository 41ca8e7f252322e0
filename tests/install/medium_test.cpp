// The built bootstrap run as a user would run it, from media made in a
// scratch tree: INSTALL (the built program) and INSTALL.IN_ written by the
// built packer around the stand-in utility. Each run gets its own drive
// table (A: the medium, C: and further disks with fixed, removable, remote
// and free= marks) and is checked by its exit status, its standard error,
// the state file, what the utility saw, and what is left on the disks.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>
#include "sharedvars.h"

// Builds an installation medium, starts its INSTALL as a child process and checks the traces it
// leaves. MakeMedium comes first, then RunInstall, which starts the program, waits for it and
// collects its standard error. Tests that must act while the install is running call Start and
// Wait themselves. m_drives is read at each start, so a change to the drive table counts for the
// next run. The utility's record and the state file outlive a run, so a test deletes them before a
// later run whose check depends on a fresh or absent file.
extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string BuildDir()
{
  const char* build = getenv("OS2_BUILD_DIR");
  return build ? build : ".";
}

// A missing file reads as an empty string, so callers that must tell missing from empty ask
// fs::exists.
std::string ReadFile(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What a command line prints.
std::string Said(const std::string& command)
{
  // Only standard output is collected. If the command cannot be started the result is empty, and
  // the caller's text checks fail.
  std::string said;
  FILE* out = popen(command.c_str(), "r");
  if (!out) return said;
  // A longer line arrives in several pieces, which the loop joins again.
  char line[512];
  while (fgets(line, sizeof line, out)) said += line;
  pclose(out);
  return said;
}

struct RunResult {
  int status = -1;
  std::string err;
  // A death by signal gives -1, and so does the initial status: its low seven bits are all set,
  // which is not the pattern of a normal exit.
  int Exit() const { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }
};

// Gives each test its own root folder with one host folder per drive, and holds the steps they
// share. m_root and m_drives are the only state; the helpers derive their paths and the child's
// environment from them.
class MediumTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    std::string tmpl = BuildDir() + "/install-medium-XXXXXX";
    // mkdtemp writes the real name over the X characters, so it needs a writable buffer with a
    // terminating zero.
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back(0);
    m_root = mkdtemp(name.data());
    for (const char* d : {"a", "c", "d", "e", "f"}) fs::create_directories(m_root + "/" + d);
    // Only A: and C: are in the table at first. The folders d, e and f become drives when a test
    // names them in m_drives.
    m_drives = "A:=" + m_root + "/a,removable;C:=" + m_root + "/c";
  }
  void TearDown() override
  {
    // With an error code, remove_all reports a failure without throwing out of the clean-up.
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  // A medium: INSTALL and INSTALL.IN_ packed from the files given as
  // (stored name, host path); the stand-in utility by default.
  void MakeMedium(std::vector<std::pair<std::string, std::string>> files = {})
  {
    if (files.empty()) files.push_back({"INSPILOT.EXE", BuildDir() + "/bin/install_testpilot"});
    // Overwriting is needed because a test may build its medium again over the last one, as
    // FaultMedia does for each row.
    fs::copy_file(BuildDir() + "/bin/install", m_root + "/a/INSTALL", fs::copy_options::overwrite_existing);
    std::string command = "'" + BuildDir() + "/bin/pack' '" + m_root + "/a/INSTALL.IN_'";
    for (auto& f : files) command += " --as=" + f.first + " '" + f.second + "'";
    ASSERT_EQ(0, system((command + " >/dev/null").c_str()));
  }

  std::vector<std::string> Environment(const std::vector<std::string>& extra)
  {
    std::vector<std::string> env;
    // Settings of the developer's shell must not leak in: an inherited REMOTE_INSTALL_STATE, for
    // one, would turn the interactive runs into unattended ones.
    for (char** e = environ; *e; e++)
      if (strncmp(*e, "OS2_", 4) != 0 && strncmp(*e, "REMOTE_INSTALL_STATE=", 21) != 0 &&
          strncmp(*e, "TESTPILOT_", 10) != 0)
        env.push_back(*e);
    env.push_back("OS2_DRIVES=" + m_drives);
    env.push_back("OS2_DISPLAY=headless");
    env.push_back("OS2_INI=" + m_root + "/os2.ini");
    env.push_back("LD_LIBRARY_PATH=" + BuildDir() + "/lib");
    env.push_back("TESTPILOT_RECORD=" + m_root + "/record.txt");
    // An extra setting replaces the inherited one of its name.
    for (const std::string& e : extra) {
      // The name keeps its '=', so HOME= does not match a longer name that starts with HOME. Each
      // extra must contain one: without it the name would be empty and match every entry. A value
      // may be empty, and the variable is then set but blank.
      std::string name = e.substr(0, e.find('=') + 1);
      for (auto it = env.begin(); it != env.end();) it = it->compare(0, name.size(), name) == 0 ? env.erase(it) : it + 1;
      env.push_back(e);
    }
    return env;
  }

  // Starts the medium's INSTALL in C:\ (the host folder c).
  pid_t Start(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
              const std::string& errFile, const std::vector<std::string>& wrapper = {})
  {
    std::vector<std::string> env = Environment(extraEnv);
    std::vector<char*> envp;
    // envp and argv only point into the strings of env and words. Both vectors must stay alive and
    // unchanged until posix_spawn has returned.
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(NULL);
    // wrapper: the command to run in place of the medium's INSTALL, or in
    // front of it (a word ending in "--").
    std::string program = m_root + "/a/INSTALL";
    std::vector<std::string> words = wrapper;
    // Three cases: no wrapper runs the medium's INSTALL, a wrapper ending in "--" gets INSTALL
    // appended, and any other wrapper is run as it stands. The arguments follow in each case.
    if (words.empty() || words.back() == "--") words.push_back(program);
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    argv.push_back(NULL);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The file is emptied at each start, so it holds the messages of one run only.
    posix_spawn_file_actions_addopen(&fa, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    // The change of folder happens in the child alone. The test process keeps its own current
    // folder.
    posix_spawn_file_actions_addchdir_np(&fa, (m_root + "/c").c_str());
    pid_t pid = -1;
    EXPECT_EQ(0, posix_spawn(&pid, words[0].c_str(), &fa, NULL, argv.data(), envp.data()));
    posix_spawn_file_actions_destroy(&fa);
    return pid;
  }

  // Waits for the end (watchdog 60 s).
  int Wait(pid_t pid)
  {
    int status = -1;
    for (int i = 0; i < 6000; i++) {
      // WNOHANG returns 0 while the child still runs. The value handed back is the raw wait
      // status, which callers take apart with WIFEXITED and WEXITSTATUS.
      if (waitpid(pid, &status, WNOHANG) == pid) return status;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    // After the kill a blocking wait collects the child, so no zombie stays behind.
    waitpid(pid, &status, 0);
    ADD_FAILURE() << "the bootstrap did not end";
    return -1;
  }

  RunResult RunInstall(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {},
                       const std::vector<std::string>& wrapper = {})
  {
    RunResult r;
    std::string errFile = m_root + "/stderr.txt";
    pid_t pid = Start(args, extraEnv, errFile, wrapper);
    // A failed start must not reach Wait: to waitpid -1 means any child, and to kill it means
    // every process that may be signalled.
    if (pid > 0) r.status = Wait(pid);
    r.err = ReadFile(errFile);
    return r;
  }

  std::string Record() { return ReadFile(m_root + "/record.txt"); }
  std::string StateFile() { return ReadFile(m_root + "/c/QZXINSTS.OUT"); }
  // Whether any disk of the scratch tree holds a temporary directory.
  bool TempDirLeft()
  {
    // symlink_status looks at the entry itself, so a link with a missing target is found as well.
    for (const char* d : {"c", "d", "e", "f"})
      if (fs::exists(fs::symlink_status(m_root + "/" + d + "/INSTTEMP.INS"))) return true;
    return false;
  }
  // The checks shared by the unattended failures: exit status, both messages and the state file.
  // The default state file must not hold an older record, because the identifier is expected at
  // its very start.
  void ExpectError(const RunResult& r, const char* id)
  {
    // An exit status has only eight bits. 5636 is 22 * 256 + 4 and would be cut to 4, so the
    // bootstrap ends with 255 and writes the full code to standard error.
    EXPECT_EQ(255, r.Exit()) << r.err;
    EXPECT_TRUE(Contains(r.err, "install: exit code 5636\n")) << r.err;
    EXPECT_TRUE(Contains(r.err, std::string("install: ") + id)) << r.err;
    std::string state = StateFile();
    EXPECT_EQ(0u, state.find(id)) << state;
    // The record closes with an empty line.
    EXPECT_EQ("\r\n\r\n", state.substr(state.size() - 4)) << state;
  }

  std::string m_root;
  std::string m_drives;
};

TEST_F(MediumTest, UnattendedRunPassesTheArgumentsAndEndsWithTheUtilitysResult)
{
  MakeMedium();
  fs::create_directories(m_root + "/c/INSTTEMP.INS");  // an existing one is used and removed
  // The arguments are picked for quoting: one has a blank, one ends in a backslash and one
  // contains a quote. Each must reach the utility as it was given.
  RunResult r = RunInstall({"/x", "C:\\A B", "end\\", "q\"uote"}, {"TESTPILOT_RESULT=3"});
  EXPECT_EQ(3, r.Exit()) << r.err;
  std::string record = Record();
  // The bootstrap puts the medium's path in front as /4= and keeps the order of the rest.
  EXPECT_TRUE(Contains(record, "arg /4=A:\\\narg /x\narg C:\\A B\narg end\\\narg q\"uote\ndir ")) << record;
  EXPECT_FALSE(Contains(record, "arg /x\narg C:\\A B\narg end\\\narg q\"uote\narg /x")) << "no second /x";
  // canonical gives an absolute path without links, since the build folder may be relative. Mode
  // 700 is expected although the directory was there before the run.
  EXPECT_TRUE(Contains(record, "dir " + fs::canonical(m_root).string() + "/c/INSTTEMP.INS\nmode 700\n")) << record;
  EXPECT_TRUE(Contains(record, "file INSPILOT.EXE\n")) << record;
  EXPECT_TRUE(Contains(record, "file INSXTRCT.EXE\n")) << record;
  EXPECT_FALSE(TempDirLeft());
  EXPECT_FALSE(fs::exists(m_root + "/c/QZXINSTS.OUT"));
  for (const char* step : {"install: target drive C: (", "install: temporary directory C:\\INSTTEMP.INS\n",
                           "install: unpacking A:\\INSTALL.IN_\n", "install: starting the installation utility /4=A:\\ \"/x\"",
                           "install: the installation utility ended with result 3\n",
                           "install: removed the temporary files of C:\\INSTTEMP.INS\n"})
    EXPECT_TRUE(Contains(r.err, step)) << step << "\n" << r.err;
}

TEST_F(MediumTest, MediumInAFolderWithABlank)
{
  MakeMedium();
  std::string folder = m_root + "/a/MY MEDIUM";
  fs::create_directories(folder);
  fs::copy_file(m_root + "/a/INSTALL", folder + "/INSTALL");
  fs::copy_file(m_root + "/a/INSTALL.IN_", folder + "/INSTALL.IN_");
  // The one word of the wrapper replaces the medium's own INSTALL, so the copy in the subfolder
  // runs and has to find the packed file beside itself.
  RunResult r = RunInstall({"/x"}, {}, {folder + "/INSTALL"});
  EXPECT_EQ(0, r.Exit()) << r.err;
  EXPECT_TRUE(Contains(r.err, "install: unpacking A:\\MY MEDIUM\\INSTALL.IN_\n")) << r.err;
  EXPECT_EQ(0u, Record().find("arg /4=A:\\MY MEDIUM\narg /x\ndir ")) << Record();
}

TEST_F(MediumTest, ResultCodesOfTheUtility)
{
  MakeMedium();
  // 255 still fits into an exit status. 256 would be cut to 0 and look like success, so it becomes
  // 255 and the real number goes to standard error.
  const struct { const char* result; int exit; const char* told; } rows[] = {
    {"0", 0, nullptr}, {"1", 1, nullptr}, {"255", 255, nullptr}, {"256", 255, "INSPILOT.EXE: exit code 256"},
  };
  for (const auto& row : rows) {
    RunResult r = RunInstall({"/x"}, {std::string("TESTPILOT_RESULT=") + row.result});
    EXPECT_EQ(row.exit, r.Exit()) << row.result << "\n" << r.err;
    if (row.told) {
      EXPECT_TRUE(Contains(r.err, row.told)) << r.err;
    }
    // A non-zero result belongs to the utility and must not be reported as an error of the
    // bootstrap's own.
    EXPECT_FALSE(Contains(r.err, "QZXIE")) << r.err;
  }
}

TEST_F(MediumTest, TargetDriveByTheDriveTable)
{
  MakeMedium();
  std::string r0 = m_root;
  // Row 1 picks D: with 20000000 bytes free, since the larger E: is remote and F: is removable.
  // Row 2 is a tie, which the first drive wins. Row 3 goes to the drive with more room. Rows 4 and
  // 5 fix the limit: 1000000 bytes are enough, 999999 are not, and no remote or removable drive
  // steps in.
  const struct { std::string drives; const char* chosen; } rows[] = {
    {"C:=" + r0 + "/c,fixed,free=5000000;D:=" + r0 + "/d,fixed,free=20000000;E:=" + r0 + "/e,remote,free=90000000;F:=" + r0 + "/f,removable,free=50000000", "D:"},
    {"C:=" + r0 + "/c,free=2000000;D:=" + r0 + "/d,free=2000000", "C:"},
    {"C:=" + r0 + "/c,free=500000;D:=" + r0 + "/d,free=3000000", "D:"},
    {"C:=" + r0 + "/c,free=1000000", "C:"},
    {"C:=" + r0 + "/c,free=999999;D:=" + r0 + "/d,remote;E:=" + r0 + "/e,removable", nullptr},
  };
  for (const auto& row : rows) {
    m_drives = "A:=" + r0 + "/a,removable;" + row.drives;
    // ExpectError wants its identifier at the start of the state file, and the record must be gone
    // to prove that the utility did not run.
    fs::remove(m_root + "/c/QZXINSTS.OUT");
    fs::remove(m_root + "/record.txt");
    RunResult r = RunInstall({"/x"});
    if (row.chosen) {
      EXPECT_EQ(0, r.Exit()) << row.drives << "\n" << r.err;
      EXPECT_TRUE(Contains(r.err, std::string("install: target drive ") + row.chosen)) << row.drives << "\n" << r.err;
      // The drive letter becomes the host folder's name, so 'D' gives /d/INSTTEMP.INS.
      EXPECT_TRUE(Contains(Record(), std::string("/") + (char)(row.chosen[0] - 'A' + 'a') + "/INSTTEMP.INS\n"))
          << Record();
    } else {
      ExpectError(r, "QZXIE602");
      EXPECT_FALSE(fs::exists(m_root + "/record.txt")) << "the utility did not run";
    }
    EXPECT_FALSE(TempDirLeft()) << row.drives;
  }
}

TEST_F(MediumTest, FaultMedia)
{
  const std::string junk = m_root + "/junk.bin";
  std::ofstream(junk, std::ios::binary) << "not a program";
  struct Row {
    const char* what;
    // Called inside the loop, not when the table is built. Each row makes a whole medium first,
    // because the row before it left a damaged one.
    std::function<void()> make;
    const char* id;
  };
  const Row rows[] = {
    {"no INSTALL.IN_", [&] { MakeMedium(); fs::remove(m_root + "/a/INSTALL.IN_"); }, "QZXIE603"},
    {"damaged INSTALL.IN_", [&] {
       MakeMedium();
       // Cut in the middle of the utility's data.
       fs::resize_file(m_root + "/a/INSTALL.IN_", fs::file_size(m_root + "/a/INSTALL.IN_") / 2);
     }, "QZXIE609"},
    {"no INSPILOT.EXE", [&] { MakeMedium({{"README.TXT", junk}}); }, "QZXIE610"},
  };
  for (const Row& row : rows) {
    row.make();
    fs::remove(m_root + "/c/QZXINSTS.OUT");
    RunResult r = RunInstall({"/x"});
    // Adds the row's name to failures reported from inside ExpectError.
    SCOPED_TRACE(row.what);
    ExpectError(r, row.id);
    EXPECT_FALSE(TempDirLeft());
  }
}

TEST_F(MediumTest, NoRoomForTheUnpackUtility)
{
  // Files of the run may not grow past 64 KiB (the unpack utility is larger):
  // a full disk, QZXIE605, and no cut program left to run.
  if (access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no prlimit";
  MakeMedium();
  // An ignored signal stays ignored across exec. A write past the limit then fails with an error
  // the bootstrap can report, where the default action would kill the process.
  signal(SIGXFSZ, SIG_IGN);
  // The last word "--" makes Start append INSTALL and /x, so prlimit runs the bootstrap under the
  // limit.
  RunResult r = RunInstall({"/x"}, {}, {"/usr/bin/prlimit", "--fsize=65536", "--"});
  signal(SIGXFSZ, SIG_DFL);
  ExpectError(r, "QZXIE605");
  EXPECT_FALSE(TempDirLeft());
  EXPECT_FALSE(fs::exists(m_root + "/record.txt"));
}

TEST_F(MediumTest, StaleFilesOfAnEarlierRunAreRemovedBeforeUnpacking)
{
  // The medium carries no INSPILOT.EXE, so the only one that could be started is the stale one
  // planted below. MakeMedium copies INSTALL before it packs, so the host file named here exists
  // in time.
  MakeMedium({{"README.TXT", m_root + "/a/INSTALL"}});
  fs::create_directories(m_root + "/c/INSTTEMP.INS/SUB");
  // The planted script leaves a mark outside the temporary directory, where the clean-up cannot
  // remove the evidence.
  std::ofstream(m_root + "/c/INSTTEMP.INS/INSPILOT.EXE") << "#!/bin/sh\ntouch '" << m_root << "/stale-ran'\n";
  fs::permissions(m_root + "/c/INSTTEMP.INS/INSPILOT.EXE", fs::perms::owner_all);
  std::ofstream(m_root + "/c/INSTTEMP.INS/SUB/OLD.TXT") << "old";
  RunResult r = RunInstall({"/x"});
  ExpectError(r, "QZXIE610");
  EXPECT_FALSE(fs::exists(m_root + "/stale-ran")) << "a stale utility is never started";
  EXPECT_FALSE(TempDirLeft());
}

TEST_F(MediumTest, TemporaryDirectoryThatIsNotOurs)
{
  MakeMedium();
  fs::create_directories(m_root + "/victim");
  std::ofstream(m_root + "/victim/KEEP.TXT") << "keep";
  // A file of that name, and a link planted in its place.
  std::ofstream(m_root + "/c/INSTTEMP.INS") << "a file";
  RunResult r = RunInstall({"/x"});
  ExpectError(r, "QZXIE602");
  EXPECT_EQ("a file", ReadFile(m_root + "/c/INSTTEMP.INS"));
  fs::remove(m_root + "/c/INSTTEMP.INS");
  fs::remove(m_root + "/c/QZXINSTS.OUT");
  // The link leads to a real folder with a file in it. Following it would delete KEEP.TXT or
  // unpack into the folder.
  fs::create_directory_symlink(m_root + "/victim", m_root + "/c/INSTTEMP.INS");
  r = RunInstall({"/x"});
  ExpectError(r, "QZXIE602");
  EXPECT_TRUE(fs::is_symlink(m_root + "/c/INSTTEMP.INS"));
  EXPECT_EQ("keep", ReadFile(m_root + "/victim/KEEP.TXT"));
  // Exactly one entry: nothing was added next to KEEP.TXT either.
  EXPECT_EQ(1, std::distance(fs::directory_iterator(m_root + "/victim"), fs::directory_iterator()));
  EXPECT_FALSE(fs::exists(m_root + "/record.txt"));

  // A directory the user cannot write (the superuser can write anywhere).
  if (geteuid() != 0) {
    fs::remove(m_root + "/c/INSTTEMP.INS");
    fs::remove(m_root + "/c/QZXINSTS.OUT");
    fs::create_directory(m_root + "/c/INSTTEMP.INS");
    // Without the write bit no file can be created in the directory, although it can be listed and
    // entered.
    fs::permissions(m_root + "/c/INSTTEMP.INS", fs::perms::owner_read | fs::perms::owner_exec);
    r = RunInstall({"/x"});
    ExpectError(r, "QZXIE602");
    EXPECT_FALSE(fs::exists(m_root + "/record.txt"));
    fs::permissions(m_root + "/c/INSTTEMP.INS", fs::perms::owner_all);
  }
  // A directory of another user (open to all, so anyone could swap files).
  if (geteuid() == 0) {
    fs::remove(m_root + "/c/INSTTEMP.INS");
    fs::remove(m_root + "/c/QZXINSTS.OUT");
    fs::create_directory(m_root + "/c/INSTTEMP.INS");
    std::ofstream(m_root + "/c/INSTTEMP.INS/THEIRS.TXT") << "theirs";
    // Only the superuser can give a directory away, hence the check above. The id just has to
    // differ from the one the test runs under.
    ASSERT_EQ(0, chown((m_root + "/c/INSTTEMP.INS").c_str(), 65534, 65534));
    fs::permissions(m_root + "/c/INSTTEMP.INS", fs::perms::all);
    r = RunInstall({"/x"});
    ExpectError(r, "QZXIE602");
    EXPECT_EQ("theirs", ReadFile(m_root + "/c/INSTTEMP.INS/THEIRS.TXT"));
    // The bootstrap sets its own directory to mode 700, so unchanged rights show that it refused
    // this one before touching it.
    EXPECT_EQ(fs::perms::all, fs::status(m_root + "/c/INSTTEMP.INS").permissions() & fs::perms::all);
  }
}

TEST_F(MediumTest, TwoBootstrapsAtOnce)
{
  MakeMedium();
  // The first one's utility runs until the second one has ended.
  std::string go = m_root + "/second-done";
  pid_t first = Start({"/x"}, {"TESTPILOT_WAIT_FOR=" + go}, m_root + "/first.txt");
  // The record appears once the utility runs, which shows that the first bootstrap has unpacked
  // and started it. The wait ends after 2000 steps of 10 ms, about 20 seconds.
  for (int i = 0; i < 2000 && !fs::exists(m_root + "/record.txt"); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(m_root + "/record.txt")) << "the first one's utility runs";
  std::string firstRecord = Record();
  // With the first record out of the way, a new one could only come from a utility started by the
  // second bootstrap.
  fs::remove(m_root + "/record.txt");
  RunResult second = RunInstall({"/x"});
  ExpectError(second, "QZXIE604");
  EXPECT_FALSE(fs::exists(m_root + "/record.txt"));
  EXPECT_TRUE(fs::exists(m_root + "/c/INSTTEMP.INS/INSPILOT.EXE")) << "the first one's files stay";
  // This file releases the first utility, which must still end normally after the refused second
  // run.
  std::ofstream(go) << "go";
  int status = Wait(first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(m_root + "/first.txt");
  EXPECT_FALSE(TempDirLeft());
}

TEST_F(MediumTest, UnattendedThroughTheEnvironmentAndThePool)
{
  MakeMedium();
  // The variable is set but empty: its presence alone makes the run unattended, and /x is added
  // for the utility.
  RunResult r = RunInstall({}, {"REMOTE_INSTALL_STATE="});
  EXPECT_EQ(0, r.Exit()) << r.err;
  EXPECT_EQ(0u, Record().find("arg /4=A:\\\narg /x\ndir ")) << Record();

  // A holder of the pool that set the variable, then the same holder killed:
  // the pool goes with it, and the next run is interactive again.
  std::string holder = BuildDir() + "/bin/install_poolholder";
  // toHolder becomes the holder's standard input and fromHolder its standard output.
  int toHolder[2], fromHolder[2];
  ASSERT_EQ(0, pipe(toHolder));
  ASSERT_EQ(0, pipe(fromHolder));
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, toHolder[0], 0);
  posix_spawn_file_actions_adddup2(&fa, fromHolder[1], 1);
  char* argv[] = {&holder[0], const_cast<char*>("remote_install_state=1"), const_cast<char*>("QZXIBORG=left"), NULL};
  pid_t pid;
  ASSERT_EQ(0, posix_spawn(&pid, holder.c_str(), &fa, NULL, argv, environ));
  posix_spawn_file_actions_destroy(&fa);
  // The child's ends are closed here, so the read below sees the end of the pipe if the holder
  // dies early.
  close(toHolder[0]);
  close(fromHolder[1]);
  char ready[6] = {};
  // Blocks until the holder reports, so the next run does not start before the pool is set up.
  ASSERT_EQ(6, read(fromHolder[0], ready, 6));
  r = RunInstall({"/l1=C:\\S.OUT"});
  EXPECT_EQ(0, r.Exit()) << r.err;
  // The unattended state comes from the pool this time. The added /x follows the user's own
  // argument.
  EXPECT_TRUE(Contains(Record(), "arg /l1=C:\\S.OUT\narg /x\n")) << Record();
  // At its end the bootstrap removed QZXIBORG from the pool the holder keeps.
  CHAR value[16];
  ULONG size = sizeof value;
  unsetenv("QZXIBORG");
  EXPECT_EQ(0u, GetSharedVar("QZXIBORG", value, &size));
  // size is passed by address, so it is set back to the full buffer before the second call.
  size = sizeof value;
  // The holder was given this name in lower case, and it is found in upper case.
  EXPECT_EQ(1u, GetSharedVar("REMOTE_INSTALL_STATE", value, &size));
  // SIGKILL leaves the holder no chance to tidy up, so the pool has to vanish with the process.
  // The waitpid makes sure it has ended before the next run.
  kill(pid, SIGKILL);
  waitpid(pid, NULL, 0);
  close(toHolder[1]);
  close(fromHolder[0]);
  r = RunInstall({});
  EXPECT_EQ(0, r.Exit()) << r.err;
  EXPECT_EQ(0u, Record().find("arg /4=A:\\\ndir ")) << "interactive: no /x\n" << Record();
  EXPECT_EQ("", r.err) << "an interactive run writes no steps";
}

TEST_F(MediumTest, StateFileOption)
{
  MakeMedium();
  // Without the packed file each run fails, and so has a record to write.
  fs::remove(m_root + "/a/INSTALL.IN_");
  fs::create_directories(m_root + "/c/LOG");
  std::ofstream(m_root + "/c/LOG/STATE.OUT", std::ios::binary) << "OLD";
  // The other spellings are tested here: a dash for the slash, capital letters, and a colon in
  // place of the equals sign.
  RunResult r = RunInstall({"-X", "/L1:C:\\LOG\\STATE.OUT"});
  EXPECT_EQ(255, r.Exit());
  // The record is appended. The old text had no line end, so one is put in first to start the
  // record on its own line.
  EXPECT_EQ(0u, ReadFile(m_root + "/c/LOG/STATE.OUT").find("OLD\r\nQZXIE603: ")) << ReadFile(m_root + "/c/LOG/STATE.OUT");
  // The folder NOPE does not exist. The bootstrap must not create it, and the original error must
  // still come through.
  r = RunInstall({"/x", "/l1=C:\\NOPE\\X.OUT"});
  EXPECT_EQ(255, r.Exit()) << "the exit code is raised although the record is lost";
  EXPECT_TRUE(Contains(r.err, "QZXIE603")) << r.err;
  EXPECT_FALSE(fs::exists(m_root + "/c/NOPE"));
  // A name this long is refused with its own error, and the record goes to the default state file.
  r = RunInstall({"/x", "/l1=C:\\" + std::string(300, 'L')});
  EXPECT_EQ(255, r.Exit());
  EXPECT_TRUE(Contains(r.err, "QZXIE611")) << r.err;
  EXPECT_TRUE(Contains(StateFile(), "QZXIE611")) << "the default state file, not a cut name";
}

TEST_F(MediumTest, CtrlCOrSigtermDuringTheInstallRemovesTheTemporaryFiles)
{
  MakeMedium();
  // A hangup (the terminal closed) asks the process to end as SIGTERM does.
  const struct { int signal, exit; } rows[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 143}};
  for (const auto& row : rows) {
    fs::remove(m_root + "/record.txt");
    // The utility would sleep far longer than the 10 seconds allowed below, so a quick end shows
    // that it was stopped and not waited for.
    pid_t pid = Start({"/x"}, {"TESTPILOT_SLEEP=30000"}, m_root + "/err.txt");
    for (int i = 0; i < 2000 && !fs::exists(m_root + "/record.txt"); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(m_root + "/c/INSTTEMP.INS/INSPILOT.EXE"));
    auto begin = std::chrono::steady_clock::now();
    kill(pid, row.signal);
    int status = Wait(pid);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(10)) << "the utility is stopped too";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == row.exit) << status;
    EXPECT_TRUE(Contains(ReadFile(m_root + "/err.txt"), "install: interrupted")) << ReadFile(m_root + "/err.txt");
    EXPECT_FALSE(TempDirLeft());
  }
}

// Interactive: the error is a message box (its window id the error code)
// with an alarm, and no state file is written.
TEST_F(MediumTest, InteractiveErrorIsAMessageBox)
{
  MakeMedium();
  fs::remove(m_root + "/a/INSTALL.IN_");
  std::string socket = m_root + "/robot.sock";
  pid_t pid = Start({}, {"OS2_ROBOT=" + socket}, m_root + "/err.txt");
  std::string robot = "'" + BuildDir() + "/bin/os2robot' '" + socket + "' ";
  // The box comes once the unpack utility has failed.
  for (int i = 0; i < 200 && !Contains(Said(robot + "'find 200'"), "ok 0x"); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Text and alarms are read before Enter, because Enter closes the box and lets the bootstrap
  // end.
  std::string said = Said(robot + "'wait-idle 10000' 'text 200' alarms 'key Enter'");
  int status = Wait(pid);
  EXPECT_TRUE(Contains(said, "ok Error\n")) << said;
  EXPECT_TRUE(Contains(said, "ok 2\n")) << "an error alarm\n" << said;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  std::string err = ReadFile(m_root + "/err.txt");
  // The exit code still goes to standard error, but the identifier does not: the user has seen the
  // error in the box.
  EXPECT_TRUE(Contains(err, "install: exit code 5636\n")) << err;
  EXPECT_FALSE(Contains(err, "QZXIE")) << err;
  EXPECT_FALSE(fs::exists(m_root + "/c/QZXINSTS.OUT"));
  EXPECT_FALSE(TempDirLeft());
}

TEST_F(MediumTest, HelpAndAMediumOffEveryDrive)
{
  MakeMedium();
  RunResult r = RunInstall({"--help"});
  EXPECT_EQ(0, r.Exit());
  // The medium on no drive: its own path has no form in the system.
  m_drives = "C:=" + m_root + "/c";
  r = RunInstall({"/x"});
  ExpectError(r, "QZXIE603");
  // A medium deeper than the bootstrap's buffers hold: refused, not cut.
  std::string deep = m_root + "/a/" + std::string(100, 'D') + "/" + std::string(100, 'E') + "/" + std::string(100, 'F');
  fs::create_directories(deep);
  fs::copy_file(m_root + "/a/INSTALL", deep + "/INSTALL");
  fs::copy_file(m_root + "/a/INSTALL.IN_", deep + "/INSTALL.IN_");
  m_drives = "A:=" + m_root + "/a,removable;C:=" + m_root + "/c";
  fs::remove(m_root + "/c/QZXINSTS.OUT");
  r = RunInstall({"/x"}, {}, {deep + "/INSTALL"});
  ExpectError(r, "QZXIE611");
  // Holds for the whole test: neither the help nor the two refused runs started the utility.
  EXPECT_FALSE(fs::exists(m_root + "/record.txt"));
}

// The medium the build writes, with the real installation utility and the
// translator: an unattended install into a scratch home, then the
// installed translator started through its launcher, listing the installed
// samples.
TEST_F(MediumTest, TheBuiltMediumInstallsTheTranslator)
{
  std::string medium = BuildDir() + "/medium";
  // Looks for the stored file name inside the packed file, so a medium built without the utility
  // skips the test.
  std::string packed = ReadFile(medium + "/INSTALL.IN_");
  if (!Contains(packed, "INSPILOT.EXE")) GTEST_SKIP() << "the medium holds no installation utility";
  std::string home = m_root + "/c";
  // Drive C: and HOME are the same folder, so what the utility installs can be checked below home.
  // The built medium is used in place as M: and not copied.
  m_drives = "C:=" + home + ";M:=" + medium + ",removable";
  std::string errFile = m_root + "/stderr.txt";
  // The empty XDG_DATA_HOME replaces an inherited one, and the program then goes to .local/share
  // below the home.
  std::vector<std::string> env = {"HOME=" + home, "XDG_DATA_HOME=", "XDG_CONFIG_HOME=" + home + "/.config"};
  pid_t pid = Start({"/x"}, env, errFile, {medium + "/INSTALL"});
  int status = pid > 0 ? Wait(pid) : -1;
  std::string err = ReadFile(errFile);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << err;
  EXPECT_TRUE(Contains(err, "install: the installation utility ended with result 0\n")) << err;
  EXPECT_FALSE(TempDirLeft());
  std::string launcher = home + "/.local/bin/convdesk";
  ASSERT_TRUE(fs::exists(launcher)) << err;
  EXPECT_TRUE(fs::exists(home + "/.local/share/os2desk/samples/budget.gdw"));

  // Environment names this file in OS2_INI. It must be written before the translator starts, so
  // that the list opens on the installed samples.
  std::ofstream(m_root + "/os2.ini")
      << "[Gridwork and Deckster File Translator]\nSrcDir=c:\\\\.local\\\\share\\\\os2desk\\\\samples\nTranType=0\n";
  std::string socket = m_root + "/robot.sock";
  env.push_back("OS2_ROBOT=" + socket);
  // The blank value replaces the build's library folder, so the launcher has to find the installed
  // platform library.
  env.push_back("LD_LIBRARY_PATH=");
  pid_t translator = Start({}, env, m_root + "/convdesk.txt", {launcher});
  // Said returns when the robot is done. Its last command, the click on 100/2, ends the
  // translator, so the Wait that follows is short.
  std::string said = Said("'" + BuildDir() + "/bin/os2robot' '" + socket + "' 'wait-idle 10000' 'items 100/303' 'click 100/2'");
  status = Wait(translator);
  // The two samples come back in one answer, separated by a tab.
  EXPECT_TRUE(Contains(said, "ok budget.gdw\tsales 1994.gdw")) << said << ReadFile(m_root + "/convdesk.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(m_root + "/convdesk.txt");
}

}  // namespace
