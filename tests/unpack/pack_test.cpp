// The packer on one processor (entries in line) and on several (entries
// made by workers and copied in): the same bytes for every kind of input,
// which unpack restores; and the same answer, with nothing left behind,
// when the output cannot be written (or is not a regular file) or an
// input is gone.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string.h>
#include <sys/xattr.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_data.h"

namespace {

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string xattr(const std::string& path, const char* name) {
  char buf[4096];
  ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "<none>" : std::string(buf, (size_t)n);
}

// Runs pack on cpus of the test's processors (0: all of them), optionally
// below a file size limit of limit_kib.
ProcResult PackOn(const Scratch& s, const std::vector<std::string>& args, int cpus, int limit_kib = 0) {
  std::vector<std::string> argv = {BuiltProgram("pack")};
  // The limit is set by a shell that then execs pack in its own process, so the exit code and
  // messages are pack's. The old argv[0] arrives as $0 and the arguments added below as "$@", so
  // names need no quoting. ulimit -f counts 512-byte blocks: 256 KiB is passed as 512.
  if (limit_kib > 0)
    argv = {"/bin/sh", "-c", "ulimit -f " + std::to_string(limit_kib * 2) + " && exec \"$0\" \"$@\"", argv[0]};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcOptions opt;
  opt.cwd = s.root;
  opt.cpus = cpus;
  return RunProgram(argv, opt);
}

// Every path below dir, relative to it.
void ListTree(const std::string& dir, const std::string& rel, std::set<std::string>* out) {
  DIR* d = opendir((dir + "/" + rel).c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    std::string path = rel.empty() ? name : rel + "/" + name;
    out->insert(path);
    // Only real directories are entered: a link is listed but not followed, so the walk stays
    // below dir.
    if (e->d_type == DT_DIR) ListTree(dir, path, out);
  }
  closedir(d);
}

struct Input {
  std::string path;  // below the scratch root
  std::string data;
  std::string ea;    // value of user.NOTE, empty for none
};

struct Case {
  const char* name;
  std::vector<Input> files;
  bool tree;  // packed with -r tree, restored with /P
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  Case many = {"many small files", {}, false};
  // Odd k gives text of k * 13 + 1 bytes, as k * 13 stays below 5000 here (k = 299 gives 3888);
  // even k gives k * 7 random bytes, so s0 is empty and s298 has 2086.
  for (int k = 0; k < 300; k++)
    many.files.push_back({"s" + std::to_string(k), as_string(k % 2 ? TextLike(k * 13 % 5000 + 1, k) : RandomBytes(k * 7, k)), ""});
  cases.push_back(many);
  // Empty files stand first, last and two in a row between files with data; e1 has an EA but no
  // data, so its EA must survive without contents to go with it.
  cases.push_back({"empty files",
                   {{"e0", "", ""}, {"a.txt", as_string(TextLike(3000, 1)), ""}, {"e1", "", "empty"},
                    {"e2", "", ""}, {"b.bin", as_string(BinaryLike(200000, 2)), ""}, {"e3", "", ""}},
                   false});
  cases.push_back({"files with EAs",
                   {{"big.bin", as_string(BinaryLike(300000, 3)), "large"}, {"a.txt", as_string(TextLike(5000, 4)), "text"},
                    {"plain.txt", as_string(TextLike(7000, 5)), ""}, {"r.bin", as_string(RandomBytes(90000, 6)), "random"}},
                   false});
  cases.push_back({"one byte over several MiB",
                   {{"run.dat", std::string(6 << 20, 'a'), ""}, {"mid.txt", as_string(TextLike(20000, 7)), ""},
                    {"zero.dat", std::string(5 << 20, '\0'), ""}},
                   false});
  cases.push_back({"random data",
                   {{"r1", as_string(RandomBytes(1 << 20, 8)), ""}, {"r2", as_string(RandomBytes(300000, 9)), ""},
                    {"r3", as_string(RandomBytes(2 << 20, 10)), ""}, {"r4", as_string(RandomBytes(70000, 11)), ""}},
                   false});
  cases.push_back({"directory tree",
                   {{"tree/a.txt", as_string(TextLike(40000, 12)), ""},
                    {"tree/sub/b.bin", as_string(BinaryLike(500000, 13)), "deep"},
                    {"tree/sub/deeper/c.txt", as_string(TextLike(100, 14)), ""},
                    {"tree/sub/deeper/empty", "", ""},
                    {"tree/z.bin", as_string(RandomBytes(150000, 15)), ""}},
                   true});
  return cases;
}

// Packs each case three times from the same inputs, compares the packed bytes, then restores the
// last p.pak and compares contents and EAs. Comparing packed bytes alone would miss an error that
// all runs share; restoring alone would miss a difference in layout.
TEST(Pack, SameBytesInLineAndOnWorkersForEveryKindOfInput) {
  for (const Case& c : Cases()) {
    Scratch s;
    mkdir(s.path("out").c_str(), 0755);
    std::vector<std::string> args = {"p.pak"};
    if (c.tree) args = {"-r", "p.pak", "tree"};
    for (const Input& f : c.files) {
      // Makes each parent before its child: for tree/sub/b.bin the slashes yield tree, then
      // tree/sub. A directory made for an earlier file fails with EEXIST, which is ignored. The
      // same directories are made below out because unpack creates none.
      for (size_t slash = f.path.find('/'); slash != std::string::npos; slash = f.path.find('/', slash + 1)) {
        mkdir(s.path(f.path.substr(0, slash)).c_str(), 0755);
        mkdir(s.path("out/" + f.path.substr(0, slash)).c_str(), 0755);
      }
      s.write(f.path, f.data);
      if (!f.ea.empty()) {
        ASSERT_EQ(setxattr(s.path(f.path).c_str(), "user.NOTE", f.ea.data(), f.ea.size(), 0), 0);
      }
      if (!c.tree) args.push_back(f.path);
    }
    std::string packed[3];
    // The run on one processor is the reference for the other two; 0 leaves the child's processor
    // set as it is.
    const int cpus[3] = {1, 2, 0};
    for (int k = 0; k < 3; k++) {
      ProcResult r = PackOn(s, args, cpus[k]);
      ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
      packed[k] = s.read("p.pak");
    }
    EXPECT_EQ(packed[1], packed[0]) << c.name << ": two processors";
    EXPECT_EQ(packed[2], packed[0]) << c.name << ": all processors";
    std::vector<std::string> unpack = {"C:\\p.pak", "C:\\out"};
    if (c.tree) unpack.push_back("/P");
    ProcResult r = Unpack(s, unpack);
    ASSERT_EQ(r.exit_code, 0) << c.name << ": " << r.err;
    for (const Input& f : c.files) {
      // Without /P only the last part of a path is kept. A name with no slash gives npos, and npos
      // + 1 wraps to 0, so substr returns the whole name.
      std::string restored = "out/" + (c.tree ? f.path : f.path.substr(f.path.find_last_of('/') + 1));
      // Compared inside EXPECT_TRUE so that a mismatch prints the file's name and not megabytes of
      // data.
      EXPECT_TRUE(s.read(restored) == f.data) << c.name << ": " << f.path;
      EXPECT_EQ(xattr(s.path(restored), "user.NOTE"), f.ea.empty() ? "<none>" : f.ea) << c.name << ": " << f.path;
    }
  }
}

// A failed run leaves the directory as it found it: no packed file, no
// temporary file; both forms say the same.
TEST(Pack, FailedRunLeavesNothingBehind) {
  struct Failure {
    const char* name;
    std::vector<std::string> args;
    int limit_kib;
    const char* err;  // the first line of the message
  };
  const std::vector<Failure> failures = {
      {"first input gone", {"p.pak", "gone", "a.bin", "b.txt"}, 0, "pack: gone: not a readable file\n"},
      {"middle input gone", {"p.pak", "a.bin", "gone", "b.txt"}, 0, "pack: gone: not a readable file\n"},
      {"last input gone", {"p.pak", "a.bin", "b.txt", "c.bin", "gone"}, 0, "pack: gone: not a readable file\n"},
      {"output is a directory", {"outdir", "a.bin", "b.txt", "c.bin"}, 0, "pack: cannot write outdir: not a regular file\n"},
      {"output is a named pipe", {"pipe", "a.bin", "b.txt"}, 0, "pack: cannot write pipe: not a regular file\n"},
      {"output's directory missing", {"nodir/p.pak", "a.bin", "b.txt"}, 0, "pack: cannot write nodir/p.pak: "},
      {"output past the file size limit", {"p.pak", "a.bin", "b.txt", "c.bin"}, 256, "pack: p.pak: File too large\n"},
  };
  Scratch s;
  // 600000 random bytes do not shrink below 256 KiB (262144 bytes), so the run with limit_kib set
  // must reach its limit.
  s.write("a.bin", RandomBytes(600000, 1));
  s.write("b.txt", TextLike(50000, 2));
  s.write("c.bin", BinaryLike(800000, 3));
  mkdir(s.path("outdir").c_str(), 0755);
  ASSERT_EQ(mkfifo(s.path("pipe").c_str(), 0644), 0);
  std::set<std::string> before;
  // Taken once, after all inputs exist and before any run. The failures share this scratch
  // directory, so something left by one would show in the later ones too.
  ListTree(s.root, "", &before);
  for (const Failure& f : failures) {
    std::string first_err;
    // One processor goes first because its message is what the other run is held to.
    for (int cpus : {1, 0}) {
      ProcResult r = PackOn(s, f.args, cpus, f.limit_kib);
      EXPECT_EQ(r.exit_code, 1) << f.name << " on " << cpus;
      // Only the first strlen(f.err) characters count, which for the missing directory leaves the
      // system's reason unchecked.
      EXPECT_EQ(r.err.compare(0, strlen(f.err), f.err), 0) << f.name << " on " << cpus << ": " << r.err;
      if (cpus == 1) {
        first_err = r.err;
      } else {
        EXPECT_EQ(r.err, first_err) << f.name;
      }
      std::set<std::string> after;
      ListTree(s.root, "", &after);
      EXPECT_EQ(after, before) << f.name << " on " << cpus;
    }
  }
  // The tree comparison sees paths alone, so a regular file put in the pipe's place under the same
  // name would pass it; the type is checked here.
  struct stat st;
  ASSERT_EQ(lstat(s.path("pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
}

}  // namespace
