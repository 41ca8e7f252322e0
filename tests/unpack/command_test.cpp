// The command line as a user meets it: a table of commands against one
// set of files, with their output, messages and exit codes; standard
// input mode; stored names that try to leave the target.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

#include <string>
#include <vector>

#include "scratch.h"

namespace {

// Rows of the table pair this message with exit code 4. A missing target directory gets it too,
// followed by the text from NoDirectory.
const char kSyntax[] = "SYS1003: The syntax of the command is incorrect.\r\n";

// The scratch root appears to the program as drive C:, so a file written as "a.txt" is named
// C:\a.txt on the command line, and C:\out\a.txt is read back as "out/a.txt".
class Command : public ::testing::Test {
 protected:
  void SetUp() override {
    s.write("a.txt", "first");
    s.write("b.txt", "second");
    s.write("plain.txt", "not packed");
    // Access and modification time both get a fixed moment in the past, so a copy stamped with the
    // current time cannot pass PlainCopyKeepsDateAndContents.
    utimbuf u = {1100000000, 1100000000};
    utime(s.path("plain.txt").c_str(), &u);
    s.write(".hidden", "hidden");
    // A5 96 read low byte first is 0x96a5, the pack_flag that HeaderDump expects. The file is thus
    // taken as packed and fails on its version bytes instead of being copied like plain.txt.
    s.write("badver.pak", std::string("\xA5\x96\x28\x0A", 4) + std::string(30, 'x'));
    mkdir(s.path("out").c_str(), 0755);
    // A failed ASSERT here keeps the test body from running. The packing order matters: a.txt
    // before b.txt is the order in which kRestored and the listings name them.
    ASSERT_EQ(Pack(s, {"p.pak", "a.txt", "b.txt"}), 0);
  }
  Scratch s;
};

// One row of the table. TableOfCommands compares both streams whole, so line ends, column padding
// and the order of messages are part of the expectation.
struct CommandCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  std::string out;  // expected standard output, exactly
  std::string err;  // expected standard error, exactly
};

std::string NoDirectory(const std::string& dir) {
  return "SYS1245: The directory " + dir +
         " does not exist. unpack creates no directories\r\n(with /P, every directory of a stored path must "
         "exist): create it first.\r\n";
}

// Output of a run whose source could not be found: the totals come without the line that names the
// source. Once a source is found, its name stands above them.
const std::string kNoCounts = "       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n";
const std::string kRestored =
    "C:\\p.pak\r\n- C:\\out\\a.txt\r\n- C:\\out\\b.txt\r\n       0 file(s) copied.\r\n       2 file(s) unpacked.\r\n";

// The rows run in this order on one set of files, with no cleanup between them. Later rows meet
// what earlier ones left, such as out\b.txt, which the single file row restores over the first
// row's copy. A new row must leave p.pak, plain.txt and the rest fit for the rows after it.
std::vector<CommandCase> command_cases() {
  // Both sides of the length limit: 3 characters for the drive and root, 25 times 10 for the
  // directories and 6 for the name make 259, which is still looked up and not found. One more
  // makes 260, which is refused as too long.
  std::string long259 = "C:\\";
  for (int i = 0; i < 25; i++) long259 += "abcdefghi\\";
  long259 += "abcdef";
  std::string long260 = long259 + "x";
  return {
      {"the bootstrap's command", {"C:\\p.pak", "C:\\out"}, 0, kRestored, ""},
      {"no argument", {}, 4, "", kSyntax},
      {"target that does not exist", {"C:\\p.pak", "C:\\nope"}, 4, "", kSyntax + NoDirectory("C:\\nope")},
      {"target with backslash is not checked",
       {"C:\\p.pak", "C:\\nope\\"},
       2,
       "C:\\p.pak\r\n- C:\\nope\\a.txt\r\n- C:\\nope\\b.txt\r\n       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       "SYS0003: The system cannot find the path specified.\r\n" + NoDirectory("C:\\nope\\") +
           "SYS0003: The system cannot find the path specified.\r\n"},
      {"plain file is copied",
       {"C:\\plain.txt", "C:\\out"},
       0,
       "C:\\plain.txt\r\n- C:\\out\\plain.txt\r\n       1 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       ""},
      {"list", {"C:\\p.pak", "/show"}, 0, "C:\\p.pak\r\n->a.txt\r\n->b.txt\r\n", ""},
      {"list in other capitals", {"C:\\p.pak", "/SHOW"}, 0, "C:\\p.pak\r\n->a.txt\r\n->b.txt\r\n", ""},
      {"list with a target", {"C:\\p.pak", "/show", "C:\\out"}, 4, "", kSyntax},
      {"list after an option", {"C:\\p.pak", "C:\\out", "/show"}, 4, "", kSyntax},
      {"header dump in other capitals is a target", {"C:\\p.pak", "/headerinfo"}, 4, "", kSyntax},
      {"header dump with an option", {"C:\\p.pak", "/headerINFO", "/P"}, 4, "", kSyntax},
      {"single file",
       {"C:\\p.pak", "C:\\out", "/N:B.TXT"},
       0,
       "C:\\p.pak\r\n- C:\\out\\b.txt\r\n       0 file(s) copied.\r\n       1 file(s) unpacked.\r\n",
       ""},
      {"single file that is not there",
       {"C:\\p.pak", "C:\\out", "/n:zzz"},
       1,
       "C:\\p.pak\r\n       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       "SYS0002: The system cannot find the file specified.\r\n"},
      {"single file with a path", {"C:\\p.pak", "C:\\out", "/N:x\\a.txt"}, 4, "", kSyntax},
      {"two identical options", {"C:\\p.pak", "C:\\out", "/P", "/p"}, 4, "", kSyntax},
      {"more than six arguments", {"C:\\p.pak", "C:\\out", "/P", "/F", "/V", "/N:a", "x"}, 4, "", kSyntax},
      {"an option first", {"/P", "C:\\p.pak"}, 4, "", kSyntax},
      {"wildcard target", {"C:\\p.pak", "C:\\out\\*"}, 4, "", kSyntax},
      {"file as target", {"C:\\p.pak", "C:\\plain.txt"}, 4, "", kSyntax},
      {"argument of 259 characters",
       {long259},
       1,
       kNoCounts,
       "SYS0003: The system cannot find the path specified.\r\n"},
      {"argument of 260 characters", {long260}, 4, "", "SYS1694: The path name is too long.\r\n"},
      {"source that is only a drive", {"C:"}, 4, kNoCounts, "SYS0003: The system cannot find the path specified.\r\n"},
      {"drive that does not exist", {"Q:\\p.pak"}, 4, kNoCounts, "SYS0015: The system cannot find the drive specified.\r\n"},
      {"source that does not exist", {"C:\\none.pak"}, 1, kNoCounts, "SYS0002: The system cannot find the file specified.\r\n"},
      {"hidden source", {"C:\\.hidden"}, 1, kNoCounts, "SYS0002: The system cannot find the file specified.\r\n"},
      {"unknown header version",
       {"C:\\badver.pak", "C:\\out"},
       2,
       "C:\\badver.pak\r\n       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       "SYS1217: The file cannot be decompressed with this version\r\nof the OS/2 UNPACK command.\r\n"},
      {"copy onto itself",
       {"C:\\plain.txt", "C:\\"},
       4,
       "C:\\plain.txt\r\n- C:\\plain.txt\r\n       0 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       "SYS1078: The file cannot be copied onto itself.\r\n"},
      {"wildcard source copies and unpacks",
       {"C:\\pl*.txt", "C:\\out"},
       0,
       "C:\\plain.txt\r\n- C:\\out\\plain.txt\r\n       1 file(s) copied.\r\n       0 file(s) unpacked.\r\n",
       ""},
  };
}

TEST_F(Command, TableOfCommands) {
  for (const CommandCase& c : command_cases()) {
    ProcResult r = Unpack(s, c.args);
    // A hang ends the whole table, while a wrong answer is recorded under the row's name and the
    // next row still runs.
    ASSERT_FALSE(r.timed_out) << c.name;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.name;
    EXPECT_EQ(r.out, c.out) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
  }
  // These files were written by several rows, so this checks the state after the last one. For
  // plain.txt it shows that the refused copy onto itself did not empty the source.
  EXPECT_EQ(s.read("out/a.txt"), "first");
  EXPECT_EQ(s.read("out/b.txt"), "second");
  EXPECT_EQ(s.read("plain.txt"), "not packed");
}

TEST_F(Command, LibrariesInTheWorkingDirectoryAreNeverLoaded) {
  // Media or a download directory may hold files named like the libraries
  // the program needs; it must load its own and the system's only.
  for (const char* name : {"libc.so.6", "libstdc++.so.6", "libos2.so", "libfreetype.so.6", "libm.so.6"})
    s.write(name, "not a library");
  ProcOptions opt;
  // Puts the fake libraries in the current directory of the program. They hold plain text, which
  // the loader cannot load, so picking one up would spoil the exit code or the output.
  opt.cwd = s.root;
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"}, false, opt);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, kRestored);
}

TEST_F(Command, PlainCopyKeepsDateAndContents) {
  ProcResult r = Unpack(s, {"C:\\plain.txt", "C:\\out"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/plain.txt"), "not packed");
  struct stat st;
  ASSERT_EQ(stat(s.path("out/plain.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1100000000);
}

TEST_F(Command, HeaderDump) {
  ASSERT_EQ(Pack(s, {"--format=1.3", "one.pak", "a.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\one.pak", "/headerINFO"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The search stops at "0x" because the date value depends on the packed file. The next check
  // takes up the dump again after it.
  EXPECT_NE(r.out.find("->pack_flag = 0x96a5\r\n->ver = 1.3\r\n->date = 0x"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("->ea_offset = 0x0\r\n->flags = 0\r\n->file_name = a.txt\r\n\r\n"), std::string::npos) << r.out;
  r = Unpack(s, {"C:\\plain.txt", "/headerINFO"});
  EXPECT_EQ(r.out, "C:\\plain.txt\r\n\r\n");
}

TEST_F(Command, StandardInputRunsOneCommandPerLine) {
  ProcOptions opt;
  // Four lines: a restore, a quoted source that is missing, an empty line and a listing. The
  // output of each is followed by an empty line, and the empty input line yields just that. The
  // missing source is reported on standard error but leaves the exit code at 0.
  opt.input = "C:\\p.pak C:\\out\n\"C:\\none.pak\"\n\nC:\\p.pak /show\n";
  ProcResult r = Unpack(s, {"/stdin"}, false, opt);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, kRestored + "\r\n" + kNoCounts + "\r\n" + "\r\n" + "C:\\p.pak\r\n->a.txt\r\n->b.txt\r\n\r\n");
  EXPECT_EQ(r.err, "SYS0002: The system cannot find the file specified.\r\n");

  opt.input = "";
  r = Unpack(s, {"/stdin"}, false, opt);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
}

// A line longer than the line buffer is refused whole: cut short, its last
// argument would name another directory (here C:\out instead of C:\out\sub).
TEST_F(Command, StandardInputRefusesALineTooLongToRead) {
  mkdir(s.path("out/sub").c_str(), 0755);
  ProcOptions opt;
  // The source takes 8 characters and the spaces 4090, so C:\out ends at character 4104 and \sub
  // at 4108. The second line shows that reading resumes at the next command.
  opt.input = "C:\\p.pak" + std::string(4090, ' ') + "C:\\out\\sub\nC:\\p.pak /show\n";
  ProcResult r = Unpack(s, {"/stdin"}, false, opt);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "\r\nC:\\p.pak\r\n->a.txt\r\n->b.txt\r\n\r\n");
  // Exactly one message: the rest of the long line must be skipped, not run as a command of its
  // own.
  EXPECT_EQ(r.err, kSyntax);
  EXPECT_FALSE(s.exists("out/a.txt"));
  EXPECT_FALSE(s.exists("out/sub/a.txt"));
}

TEST_F(Command, KeepPathsRestoresBelowTheTarget) {
  mkdir(s.path("out/sub").c_str(), 0755);
  // The stored name starts with a backslash, yet with /P it is placed below the target, in
  // out/sub. Without /P the directories are dropped and deep.txt lands in out itself.
  ASSERT_EQ(Pack(s, {"--allow-unsafe-names", "--as=\\sub\\deep.txt", "d.pak", "a.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\d.pak", "C:\\out", "/P"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/sub/deep.txt"), "first");
  r = Unpack(s, {"C:\\d.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(s.read("out/deep.txt"), "first");
}

// Stored names decide where files are written: none may climb out.
TEST_F(Command, StoredNamesThatLeaveTheTargetAreRefused) {
  // The target lies two levels below the scratch root, so a name that climbs one or two steps
  // would still land inside the scratch directory, where the checks can find it.
  mkdir(s.path("out/sub").c_str(), 0755);
  // The options are the arguments after the source. The row without any has no target, so the
  // current directory, set to out/sub below, takes that part.
  struct Case {
    const char* stored;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"..\\escape.txt", {"C:\\out\\sub"}},
      {"..", {"C:\\out\\sub"}},
      {"sub\\..\\..\\escape.txt", {"C:\\out\\sub", "/P"}},
      {"../escape.txt", {"C:\\out\\sub", "/P"}},
      {"..\\escape.txt", {}},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Pack(s, {"--allow-unsafe-names", "--as=" + std::string(c.stored), "evil.pak", "a.txt", "b.txt"}), 0);
    std::vector<std::string> args = {"C:\\evil.pak"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ProcOptions opt;
    opt.cwd = s.path("out/sub");
    ProcResult r = Unpack(s, args, false, opt);
    EXPECT_EQ(r.exit_code, 2) << c.stored;
    EXPECT_NE(r.err.find("SYS1226: The stored name "), std::string::npos) << c.stored << r.err;
    // The option --as renames a.txt alone. The second entry, b.txt, must still be restored: a
    // refused name costs its own file, not the rest of the chain.
    EXPECT_NE(r.out.find("1 file(s) unpacked."), std::string::npos) << c.stored << r.out;
    EXPECT_FALSE(s.exists("out/escape.txt")) << c.stored;
    EXPECT_FALSE(s.exists("escape.txt")) << c.stored;
  }
}

// Links met on the way: a directory link inside the target that leads
// elsewhere is refused; a file link is replaced, never written through.
TEST_F(Command, LinksInTheTargetDoNotLeadOutside) {
  // mkdtemp fills in the X characters in place, so the template must be a writable array. The
  // directory lies outside the scratch root and is removed by the test itself.
  char tmpl[] = "/tmp/unpack-victim-XXXXXX";
  std::string victim = mkdtemp(tmpl);
  mkdir(s.path("out/t").c_str(), 0755);
  ASSERT_EQ(symlink(victim.c_str(), s.path("out/t/sub").c_str()), 0);
  // The link points to a file that does not exist. Writing through it would create that file, so
  // its absence at the end, with "second" in out/t/b.txt, shows that the link was replaced.
  ASSERT_EQ(symlink((victim + "/file.txt").c_str(), s.path("out/t/b.txt").c_str()), 0);
  ASSERT_EQ(Pack(s, {"--as=sub\\x.txt", "l.pak", "a.txt", "b.txt"}), 0);
  ProcResult r = Unpack(s, {"C:\\l.pak", "C:\\out\\t", "/P"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_NE(r.err.find("SYS1226: The stored name sub\\x.txt leads outside"), std::string::npos) << r.err;
  EXPECT_EQ(ReadFile(victim + "/x.txt"), "<missing>");
  EXPECT_EQ(ReadFile(victim + "/file.txt"), "<missing>");
  EXPECT_EQ(s.read("out/t/b.txt"), "second");
  std::string cleanup = "rm -rf '" + victim + "'";
  EXPECT_EQ(system(cleanup.c_str()), 0);
}

}  // namespace
