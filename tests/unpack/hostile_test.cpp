// Hostile neighbours and hostile names: a process that swaps a directory of
// the target for a link while a restore runs, a target taken away mid-run,
// stored names with control characters or differing only in case, EA names
// the host cannot take as they are, and the command line a shell user meets.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "scratch.h"

namespace {

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return names;
  while (dirent* e = readdir(d))
    if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
  closedir(d);
  return names;
}

std::string FileName(int i) {
  char name[32];
  snprintf(name, sizeof name, "f%05d.dat", i);
  return name;
}

std::string Contents(int i) { return "contents of file " + std::to_string(i) + "\n"; }

// Packs n small files as one chain, stored as dir\fNNNNN.dat (dir "" for
// none), through a list file.
void PackMany(const Scratch& s, int n, const std::string& dir, const char* pak) {
  std::string src = dir.empty() ? "src" : dir;
  mkdir(s.path(src).c_str(), 0755);
  std::string list;
  for (int i = 0; i < n; i++) {
    s.write(src + "/" + FileName(i), Contents(i));
    list += (dir.empty() ? "" : src + "/") + FileName(i) + "\n";
  }
  s.write("list.txt", list);
  ProcOptions opt;
  opt.cwd = dir.empty() ? s.path(src) : s.root;
  std::string out = dir.empty() ? "../" + std::string(pak) : std::string(pak);
  ProcResult r = RunProgram({BuiltProgram("pack"), "--files-from=" + s.path("list.txt"), out}, opt);
  ASSERT_EQ(r.exit_code, 0) << r.err;
}

// A child process that runs until killed; *count tells how often it acted.
struct Neighbour {
  pid_t pid = -1;
  std::atomic<int>* count = nullptr;
  Neighbour() {
    void* m = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    count = new (m) std::atomic<int>(0);
  }
  ~Neighbour() {
    stop();
    munmap(count, sizeof(std::atomic<int>));
  }
  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// Swaps dir for a link to outside again and again, each time for a moment.
void StartSwapper(Neighbour* n, const std::string& dir, const std::string& outside) {
  n->pid = fork();
  if (n->pid != 0) return;
  std::string moved = dir + ".real";
  for (;;) {
    if (rename(dir.c_str(), moved.c_str()) == 0) {
      if (symlink(outside.c_str(), dir.c_str()) == 0) {
        n->count->fetch_add(1);
        usleep(300);
        unlink(dir.c_str());
      }
      rename(moved.c_str(), dir.c_str());
    }
    usleep(100);
  }
}

// Once dir holds the file first, renames dir away to gone and, when
// outside is given, puts a link to outside in its place.
void StartRemover(Neighbour* n, const std::string& dir, const std::string& first, const std::string& gone,
                  const std::string& outside) {
  n->pid = fork();
  if (n->pid != 0) return;
  while (access((dir + "/" + first).c_str(), F_OK) != 0) usleep(200);
  rename(dir.c_str(), gone.c_str());
  if (!outside.empty()) symlink(outside.c_str(), dir.c_str());
  n->count->fetch_add(1);
  for (;;) pause();
}

std::vector<std::string> XattrNames(const std::string& path) {
  char list[8192];
  ssize_t n = listxattr(path.c_str(), list, sizeof list);
  std::vector<std::string> names;
  for (ssize_t i = 0; i < n; i += (ssize_t)strlen(list + i) + 1) names.push_back(list + i);
  std::sort(names.begin(), names.end());
  return names;
}

class Hostile : public ::testing::TestWithParam<bool> {
 protected:
  bool real_mode() const { return GetParam(); }
  Scratch s;
};

// Before, a few hundred of the files went through the link to the other
// directory. Now every file is created along real directories only: what a
// swap catches fails (message 3) and nothing ever lands outside.
TEST_P(Hostile, ASwapperNeverGetsAFileOutsideTheTarget) {
  const int n = 3000;
  PackMany(s, n, "sub", "many.pak");
  mkdir(s.path("out").c_str(), 0755);
  mkdir(s.path("out/sub").c_str(), 0755);
  mkdir(s.path("elsewhere").c_str(), 0755);
  Neighbour swapper;
  StartSwapper(&swapper, s.path("out/sub"), s.path("elsewhere"));
  ProcOptions opt;
  opt.timeout_seconds = 240;
  ProcResult r = Unpack(s, {"C:\\many.pak", "C:\\out", "/P"}, real_mode(), opt);
  swapper.stop();
  struct stat st;
  if (lstat(s.path("out/sub").c_str(), &st) == 0 && S_ISLNK(st.st_mode)) unlink(s.path("out/sub").c_str());
  if (lstat(s.path("out/sub").c_str(), &st) != 0) rename(s.path("out/sub.real").c_str(), s.path("out/sub").c_str());
  ASSERT_FALSE(r.timed_out);
  EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 2) << r.exit_code << r.err.substr(0, 2000);
  EXPECT_GT(swapper.count->load(), 10) << "the swapper hardly ran";
  EXPECT_EQ(Entries(s.path("elsewhere")).size(), 0u) << "files were written outside the target";
  EXPECT_EQ(r.err.find("SYS1240"), std::string::npos) << "the target itself stayed";
  int restored = 0;
  for (int i = 0; i < n; i++) {
    std::string rel = "out/sub/" + FileName(i);
    if (!s.exists(rel)) continue;
    restored++;
    EXPECT_EQ(s.read(rel), Contents(i)) << rel;
  }
  EXPECT_GT(restored, 0);
}

// The target renamed away, or replaced by a link to elsewhere, while a
// restore runs: one message, exit code 4, no "damaged", nothing elsewhere.
TEST_P(Hostile, TheTargetGoneMidRunIsSaidOnce) {
  const int n = 2000;
  PackMany(s, n, "", "many.pak");
  mkdir(s.path("elsewhere").c_str(), 0755);
  for (int with_link = 0; with_link < 2; with_link++) {
    system(("rm -rf '" + s.path("out") + "' '" + s.path("gone") + "'").c_str());
    mkdir(s.path("out").c_str(), 0755);
    Neighbour remover;
    StartRemover(&remover, s.path("out"), FileName(100), s.path("gone"), with_link ? s.path("elsewhere") : "");
    ProcOptions opt;
    opt.timeout_seconds = 240;
    ProcResult r = Unpack(s, {"C:\\many.pak", "C:\\out"}, real_mode(), opt);
    remover.stop();
    ASSERT_FALSE(r.timed_out);
    ASSERT_EQ(remover.count->load(), 1);
    std::string what = with_link ? "replaced by a link" : "renamed away";
    EXPECT_EQ(r.exit_code, 4) << what << r.err.substr(0, 2000);
    EXPECT_EQ(r.err, "SYS1240: The target directory C:\\out\\ is no longer there; nothing more is restored.\r\n")
        << what;
    EXPECT_EQ(Entries(s.path("elsewhere")).size(), 0u) << what;
    for (const std::string& name : Entries(s.path("gone"))) {
      int i = atoi(name.c_str() + 1);
      EXPECT_EQ(ReadFile(s.path("gone/" + name)), Contents(i)) << what << " " << name;
    }
  }
}

// A directory above the one being restored into moved outside the target
// and a link put in its place: the directory restored into is itself
// unchanged, but no file may follow it outside.
TEST_P(Hostile, AParentMovedOutsideTakesNoMoreFiles) {
  const int n = 2000;
  mkdir(s.path("a").c_str(), 0755);
  PackMany(s, n, "a/b", "many.pak");
  mkdir(s.path("out").c_str(), 0755);
  mkdir(s.path("out/a").c_str(), 0755);
  mkdir(s.path("out/a/b").c_str(), 0755);
  mkdir(s.path("elsewhere").c_str(), 0755);
  Neighbour mover;
  StartRemover(&mover, s.path("out/a"), "b/" + FileName(100), s.path("elsewhere/a"), s.path("elsewhere/a"));
  ProcOptions opt;
  opt.timeout_seconds = 240;
  ProcResult r = Unpack(s, {"C:\\many.pak", "C:\\out", "/P"}, real_mode(), opt);
  mover.stop();
  ASSERT_FALSE(r.timed_out);
  ASSERT_EQ(mover.count->load(), 1);
  EXPECT_NE(r.exit_code, 0) << r.err.substr(0, 2000);
  EXPECT_LT(Entries(s.path("elsewhere/a/b")).size(), (size_t)n / 2) << "files followed the moved directory";
  EXPECT_FALSE(access(s.path("elsewhere/a/b/" + FileName(n - 1)).c_str(), F_OK) == 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, Hostile, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SingleThreaded" : "Pipeline"; });

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write("a.txt", "first");
    s.write("b.txt", "second");
    mkdir(s.path("out").c_str(), 0755);
  }
  Scratch s;
};

// Control characters are printed in caret form; the drive refuses to
// create such a name (message 123), so nothing of it reaches the host.
TEST_F(Names, ControlCharactersArePrintedEscapedAndNeverCreated) {
  ASSERT_EQ(Pack(s, {"--as=evil\x1b[2J\rname.txt", "p.pak", "a.txt", "b.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\p.pak", "/show"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "C:\\p.pak\r\n->evil^[[2J^Mname.txt\r\n->b.txt\r\n");
  r = Unpack(s, {"C:\\p.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.out,
            "C:\\p.pak\r\n- C:\\out\\evil^[[2J^Mname.txt\r\n- C:\\out\\b.txt\r\n       0 file(s) copied.\r\n"
            "       1 file(s) unpacked.\r\n");
  EXPECT_EQ(r.err, "SYS0123: The file name, directory name, or volume label\r\nsyntax is incorrect.\r\n");
  EXPECT_EQ(Entries(s.path("out")), std::vector<std::string>{"b.txt"});
}

// "/" is a separator of the platform too: without /P a stored "sub/x.txt"
// lands in the target itself, never in a directory of it.
TEST_F(Names, ASlashInAStoredNameSeparatesToo) {
  mkdir(s.path("out/sub").c_str(), 0755);
  ASSERT_EQ(Pack(s, {"--as=sub/x.txt", "p.pak", "a.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/x.txt"), "first");
  EXPECT_FALSE(s.exists("out/sub/x.txt"));
  r = Unpack(s, {"C:\\p.pak", "C:\\out", "/P"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/sub/x.txt"), "first");
}

// The drive finds names without regard to case: the second file replaces
// the first under the first one's spelling, with one warning.
TEST_F(Names, CaseOnlyCollisionsWarnOnce) {
  s.write("c.txt", "third");
  ASSERT_EQ(Pack(s, {"--as=README.TXT", "p.pak", "a.txt", "--as=readme.txt", "b.txt", "--as=Readme.Txt", "c.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "SYS1241: C:\\out\\readme.txt differs only in case from a file restored before it and replaces that "
                   "file.\r\n");
  EXPECT_EQ(Entries(s.path("out")), std::vector<std::string>{"README.TXT"});
  EXPECT_EQ(s.read("out/README.TXT"), "third");
}

// The same among many names, past several doublings of the table that
// finds them: one warning for each name, the first time only.
TEST_F(Names, CaseOnlyCollisionsAmongManyNamesWarnOnceEach) {
  std::vector<std::string> args = {"p.pak"};
  for (int i = 0; i < 3000; i++) {
    args.push_back("--as=n" + std::to_string(i) + ".txt");
    args.push_back("a.txt");
  }
  for (const char* again : {"N7.TXT", "n2999.TXT", "N7.TXT", "n7.txt"}) {
    args.push_back(std::string("--as=") + again);
    args.push_back("b.txt");
  }
  ASSERT_EQ(Pack(s, args), 0);
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "SYS1241: C:\\out\\N7.TXT differs only in case from a file restored before it and replaces that "
                   "file.\r\nSYS1241: C:\\out\\n2999.TXT differs only in case from a file restored before it and "
                   "replaces that file.\r\n");
  EXPECT_EQ(Entries(s.path("out")).size(), 3000u);
  EXPECT_EQ(s.read("out/n7.txt"), "second");
  EXPECT_EQ(s.read("out/n6.txt"), "first");
}

// A read-only 1.3 file with EAs: the EA pass comes before read-only.
TEST_F(Names, ReadOnlyVersion13FileKeepsItsEas) {
  ASSERT_EQ(setxattr(s.path("a.txt").c_str(), "user.KEY", "kept", 4, 0), 0);
  chmod(s.path("a.txt").c_str(), 0444);
  ASSERT_EQ(Pack(s, {"--format=1.3", "ro.pak", "a.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\ro.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  char v[16];
  ssize_t got = getxattr(s.path("out/a.txt").c_str(), "user.KEY", v, sizeof v);
  EXPECT_EQ(std::string(v, got > 0 ? (size_t)got : 0), "kept");
  struct stat st;
  ASSERT_EQ(stat(s.path("out/a.txt").c_str(), &st), 0);
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  EXPECT_EQ(s.read("out/a.txt"), "first");
}

// EA names the host cannot take as they are: the platform's own names and
// a 255-byte name of high bytes. All are stored; the platform's records
// stay its own.
TEST_F(Names, EveryValidEaNameIsStored) {
  std::string long_name;
  for (int i = 0; i < 255; i++) long_name += (char)(0x80 + i % 0x7F);
  ASSERT_EQ(Pack(s, {"--ea=DOSEAFLAGS=not flags", "--ea=DOSATTRIB=0x7", "--ea=" + long_name + "=long", "p.pak",
                     "a.txt"}),
            0);
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  char v[64];
  ssize_t got = getxattr(s.path("out/a.txt").c_str(), "user.%DOSEAFLAGS", v, sizeof v);
  EXPECT_EQ(std::string(v, got > 0 ? (size_t)got : 0), "not flags");
  EXPECT_LT(getxattr(s.path("out/a.txt").c_str(), "user.DOSATTRIB", v, sizeof v), 0) << "the attributes stay 0";
  // Packed again, the restored file gives the same three EAs back.
  ASSERT_EQ(Pack(s, {"again.pak", "out/a.txt"}), 0);
  mkdir(s.path("out2").c_str(), 0755);
  r = Unpack(s, {"C:\\again.pak", "C:\\out2"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::string> first = XattrNames(s.path("out/a.txt"));
  EXPECT_EQ(XattrNames(s.path("out2/a.txt")), first);
  ASSERT_EQ(first.size(), 3u);
  for (const std::string& name : first) {
    EXPECT_EQ(name.compare(0, 6, "user.%"), 0) << name;
    std::string a(65536, 0), b(65536, 0);
    ssize_t na = getxattr(s.path("out/a.txt").c_str(), name.c_str(), &a[0], a.size());
    ssize_t nb = getxattr(s.path("out2/a.txt").c_str(), name.c_str(), &b[0], b.size());
    EXPECT_TRUE(na > 0 && na == nb && a == b) << name;
  }
}

// What a shell user meets: help, named options, missing directories,
// paths the drive table cannot reach.
TEST_F(Names, TheCommandLineSaysWhatIsWrong) {
  ASSERT_EQ(Pack(s, {"--keep-paths", "p.pak", "a.txt"}), 0);
  s.write("sub.txt", "in a directory");
  mkdir(s.path("sub").c_str(), 0755);
  s.write("sub/x.txt", "x");
  ASSERT_EQ(Pack(s, {"--keep-paths", "sub.pak", "sub/x.txt"}), 0);
  const std::string kHint =
      "Host paths reach the program through drive letters: set OS2_DRIVES,\r\nfor example "
      "OS2_DRIVES=\"C:=$HOME\", and name C:\\dir\\file.\r\n";
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    std::string err;
  } cases[] = {
      {{"--help"}, 0, ""},
      {{"-h"}, 0, ""},
      {{"/?"}, 0, ""},
      {{"C:\\p.pak", "C:\\out", "/Q"},
       4,
       "SYS1003: The syntax of the command is incorrect.\r\nSYS1246: The option /Q is not known; unpack --help "
       "lists the options.\r\n"},
      {{"--version"},
       4,
       "SYS1003: The syntax of the command is incorrect.\r\nSYS1246: The option --version is not known; unpack "
       "--help lists the options.\r\n"},
      {{"/home/me/p.pak"}, 4, "SYS1003: The syntax of the command is incorrect.\r\n" + kHint},
      {{"..\\p.pak", "C:\\out"},
       4,
       "SYS1247: The path ..\\p.pak cannot be reached through the drive table: name it with\r\na drive letter "
       "(C:\\dir\\file) or from the current directory.\r\n" + kHint},
      {{"C:\\sub.pak", "C:\\out", "/P"},
       2,
       "SYS0003: The system cannot find the path specified.\r\nSYS1245: The directory C:\\out\\sub\\ does not "
       "exist. unpack creates no directories\r\n(with /P, every directory of a stored path must exist): create it "
       "first.\r\n"},
  };
  for (const Case& c : cases) {
    ProcResult r = Unpack(s, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << r.err;
    EXPECT_EQ(r.err, c.err) << c.args[0];
    if (c.exit_code == 0) {
      EXPECT_EQ(r.out.compare(0, 16, "Restores files, "), 0) << r.out;
    }
  }
}

TEST_F(Names, PackTakesTreesAndListsAndRefusesNamesThatClimb) {
  mkdir(s.path("tree").c_str(), 0755);
  mkdir(s.path("tree/deep").c_str(), 0755);
  s.write("tree/one.txt", "1");
  s.write("tree/deep/two.txt", "2");
  ASSERT_EQ(Pack(s, {"-r", "tree.pak", "tree"}), 0);
  ProcOptions opt;
  opt.cwd = s.root;
  opt.input = "a.txt\n./tree/deep/two.txt\n";
  ProcResult r = RunProgram({BuiltProgram("pack"), "-T", "-", "list.pak"}, opt);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  r = Unpack(s, {"C:\\list.pak", "/show"});
  EXPECT_EQ(r.out, "C:\\list.pak\r\n->a.txt\r\n->tree\\deep\\two.txt\r\n");
  mkdir(s.path("out/tree").c_str(), 0755);
  mkdir(s.path("out/tree/deep").c_str(), 0755);
  r = Unpack(s, {"C:\\tree.pak", "C:\\out", "/P"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/tree/one.txt"), "1");
  EXPECT_EQ(s.read("out/tree/deep/two.txt"), "2");
  struct Case {
    std::vector<std::string> args;
    int exit_code;
    const char* err_holds;
  } cases[] = {
      {{"--help"}, 0, ""},
      {{"--bogus", "x.pak", "a.txt"}, 2, "pack: unknown option or bad value: --bogus"},
      {{"--keep-paths", "x.pak", s.path("a.txt")}, 1, "a stored name must be relative"},
      {{"--keep-paths", "x.pak", "tree/../a.txt"}, 1, "may not hold \"..\""},
      {{"--as=\\abs.txt", "x.pak", "a.txt"}, 1, "a stored name must be relative"},
      {{"--as=..\\up.txt", "x.pak", "a.txt"}, 1, "may not hold \"..\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv = {BuiltProgram("pack")};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ProcResult p = RunProgram(argv, opt);
    EXPECT_EQ(p.exit_code, c.exit_code) << c.args[0] << p.err;
    EXPECT_NE(p.err.find(c.err_holds), std::string::npos) << c.args[0] << ": " << p.err;
  }
  EXPECT_FALSE(s.exists("x.pak"));
}

}  // namespace
