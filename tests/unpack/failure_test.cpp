// Failures a user can meet: damaged packed files, a target without
// extended attributes, Ctrl+C during a long restore, a full disk. Every
// run has a time limit: a loop or a hang fails the test.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_data.h"

namespace {

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

class Failure : public ::testing::TestWithParam<bool> {
 protected:
  bool real_mode() const { return GetParam(); }
  Scratch s;
};

ProcResult UnpackLimited(const Scratch& s, const std::vector<std::string>& args, bool real_mode) {
  ProcOptions opt;
  opt.timeout_seconds = 20;
  return Unpack(s, args, real_mode, opt);
}

// Damaged copies of a three-entry chain. Damage the format can tell
// (truncation, a code above the last one assigned, a bad following
// header) ends with the data error message naming the packed file, exit
// code 4, and no partial file: what is left is complete. Random damage may
// also just change contents (the format has no checksum); either way no
// run may loop, hang or crash.
TEST_P(Failure, DamagedPackedFilesAreDataErrors) {
  s.write("a.bin", as_string(BinaryLike(50000, 1)));
  s.write("b.txt", as_string(TextLike(40000, 2)));
  ASSERT_EQ(setxattr(s.path("b.txt").c_str(), "user.NOTE", "x", 1, 0), 0);
  s.write("c.bin", as_string(BinaryLike(30000, 3)));
  ASSERT_EQ(Pack(s, {"good.pak", "a.bin", "b.txt", "c.bin"}), 0);
  std::string good = s.read("good.pak");
  mkdir(s.path("out").c_str(), 0755);
  struct Damage {
    const char* name;
    std::string bytes;
    bool detectable;
  };
  std::vector<Damage> cases;
  cases.push_back({"truncated in the first stream", good.substr(0, 20000), true});
  cases.push_back({"truncated in the middle", good.substr(0, good.size() / 2), true});
  cases.push_back({"truncated before the end code", good.substr(0, good.size() - 30), true});
  std::string bad_code = good;
  bad_code[40] = (char)0xFF;  // a code far above the last one assigned
  bad_code[41] = (char)0xF0;
  cases.push_back({"code above the last assigned", bad_code, true});
  std::string bad_len = good;
  bad_len[24] = 0x07;  // odd filename_length in the first header
  cases.push_back({"odd name length", bad_len, true});
  std::mt19937 rng(7);
  for (int k = 0; k < 12; k++) {
    std::string m = good;
    for (int j = 0; j < 4; j++) m[40 + rng() % (m.size() - 40)] ^= (char)(1 + rng() % 255);
    cases.push_back({"random damage", m, false});
  }
  const char* names[] = {"a.bin", "b.txt", "c.bin"};
  for (const Damage& d : cases) {
    s.write("bad.pak", d.bytes);
    for (const char* n : names) unlink(s.path(std::string("out/") + n).c_str());
    ProcResult r = UnpackLimited(s, {"C:\\bad.pak", "C:\\out"}, real_mode());
    ASSERT_FALSE(r.timed_out) << d.name;
    ASSERT_GE(r.exit_code, 0) << d.name << " crashed";
    EXPECT_TRUE(r.exit_code == 0 || r.exit_code == 2 || r.exit_code == 4) << d.name << " " << r.exit_code;
    if (r.exit_code == 4) {
      EXPECT_NE(r.err.find("SYS1225: The packed file C:\\bad.pak is damaged"), std::string::npos)
          << d.name << ": " << r.err;
    }
    if (!d.detectable) continue;
    EXPECT_EQ(r.exit_code, 4) << d.name;
    for (const char* n : names) {
      std::string rel = std::string("out/") + n;
      if (s.exists(rel)) {
        EXPECT_EQ(s.read(rel), s.read(n)) << d.name << " " << n;
      }
    }
  }
}

TEST_P(Failure, FileBeforeADamagedHeaderIsKept) {
  s.write("a.txt", as_string(TextLike(10000, 4)));
  s.write("b.txt", "second");
  ASSERT_EQ(Pack(s, {"p.pak", "a.txt", "b.txt"}), 0);
  std::string bytes = s.read("p.pak");
  uint32_t next = (uint8_t)bytes[20] | ((uint8_t)bytes[21] << 8) | ((uint8_t)bytes[22] << 16);
  bytes[next + 24] = 0x03;  // the second header's filename_length is odd
  s.write("p.pak", bytes);
  mkdir(s.path("out").c_str(), 0755);
  ProcResult r = UnpackLimited(s, {"C:\\p.pak", "C:\\out"}, real_mode());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_EQ(r.err, "SYS1225: The packed file C:\\p.pak is damaged: its contents cannot be decompressed.\r\n");
  EXPECT_EQ(s.read("out/a.txt"), s.read("a.txt"));
  EXPECT_FALSE(s.exists("out/b.txt"));
}

TEST_P(Failure, PartialTargetIsDeleted) {
  s.write("big.bin", as_string(BinaryLike(400000, 5)));
  ASSERT_EQ(Pack(s, {"--format=1.3", "p.pak", "big.bin"}), 0);
  std::string bytes = s.read("p.pak");
  s.write("p.pak", bytes.substr(0, bytes.size() * 3 / 4));
  mkdir(s.path("out").c_str(), 0755);
  ProcResult r = UnpackLimited(s, {"C:\\p.pak", "C:\\out"}, real_mode());
  EXPECT_EQ(r.exit_code, 4);
  EXPECT_NE(r.err.find("SYS1225"), std::string::npos) << r.err;
  EXPECT_FALSE(s.exists("out/big.bin"));
}

TEST_P(Failure, EaListOf65534BytesIsAppliedOneMoreIsADataError) {
  // The list: its length, one entry header, the name "BIG" and its NUL.
  for (int extra = 0; extra < 2; extra++) {
    s.write("value", std::string(65534 - 4 - 4 - 4 + extra, 'v'));
    s.write("e.txt", "body");
    ASSERT_EQ(Pack(s, {"--format=1.3", "--ea-from=BIG=value", "e.pak", "e.txt"}), 0);
    mkdir(s.path("out").c_str(), 0755);
    unlink(s.path("out/e.txt").c_str());
    ProcResult r = UnpackLimited(s, {"C:\\e.pak", "C:\\out"}, real_mode());
    if (extra == 0 || real_mode()) {
      // Applied (or, where the target holds no EAs, not decoded at all):
      // whether the file system keeps so large a value is its own matter.
      EXPECT_NE(r.exit_code, 4) << r.err;
      EXPECT_EQ(r.err.find("SYS1225"), std::string::npos) << r.err;
      // A host that cannot hold the value says so, naming it (ext4: one
      // block for all of a file's xattrs); never "not supported".
      if (!real_mode() && !r.err.empty()) {
        EXPECT_EQ(r.err.compare(0, 42, "The extended attribute BIG is too large fo"), 0) << r.err;
      }
    } else {
      EXPECT_EQ(r.exit_code, 4) << r.err;
      EXPECT_NE(r.err.find("SYS1225"), std::string::npos) << r.err;
      EXPECT_FALSE(s.exists("out/e.txt"));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, Failure, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SingleThreaded" : "Pipeline"; });

// D: is marked as holding no extended attributes.
TEST(NoEaTarget, NeededAttributesRefusedOthersDiscarded) {
  Scratch s;
  s.write("need.txt", "needs its eas");
  ASSERT_EQ(setxattr(s.path("need.txt").c_str(), "user.KEY", "v", 1, 0), 0);
  s.write("opt.txt", "eas optional");
  ASSERT_EQ(setxattr(s.path("opt.txt").c_str(), "user.KEY", "v", 1, 0), 0);
  s.write("none.txt", "no eas");
  ASSERT_EQ(Pack(s, {"--format=1.3", "--need-eas", "need.pak", "need.txt"}), 0);
  ASSERT_EQ(Pack(s, {"--format=1.3", "opt.pak", "opt.txt"}), 0);
  ASSERT_EQ(Pack(s, {"--format=1.3", "none.pak", "none.txt"}), 0);
  const char kRefused[] = "SYS0282: ";
  const char kDiscarded[] = "The extended attributes for the file or directory\r\nwere discarded";
  struct Case {
    const char* pak;
    const char* option;
    int exit_code;
    const char* err;  // start of standard error ("" for none)
    bool restored;
  };
  const Case cases[] = {
      {"need.pak", nullptr, 2, kRefused, false},
      {"opt.pak", nullptr, 0, kDiscarded, true},
      {"none.pak", nullptr, 0, "", true},
      {"need.pak", "/F", 2, kRefused, false},
      {"opt.pak", "/F", 2, kRefused, false},
      {"none.pak", "/F", 0, "", true},
  };
  for (const Case& c : cases) {
    system(("rm -f " + s.noea + "/*").c_str());
    std::vector<std::string> args = {std::string("C:\\") + c.pak, "D:\\"};
    if (c.option) args.push_back(c.option);
    ProcResult r = Unpack(s, args);
    std::string what = std::string(c.pak) + (c.option ? c.option : "");
    EXPECT_EQ(r.exit_code, c.exit_code) << what << r.err;
    EXPECT_EQ(r.err.compare(0, strlen(c.err), c.err), 0) << what << ": " << r.err;
    if (c.err[0] == 0) {
      EXPECT_EQ(r.err, "") << what;
    }
    std::string name = std::string(c.pak).substr(0, std::string(c.pak).find('.')) + ".txt";
    EXPECT_EQ(access((s.noea + "/" + name).c_str(), F_OK) == 0, c.restored) << what;
  }
}

// The message 282 and 284 rule also holds where setting the EAs fails for
// their size alone (ext4 keeps all of a file's xattrs in one block).
TEST(SizeLimitedEas, NeededAttributesRefusedOthersDiscarded) {
  Scratch s;
  s.write("probe", "");
  std::string value(6000, 'q');
  if (setxattr(s.path("probe").c_str(), "user.A", value.data(), value.size(), 0) == 0)
    GTEST_SKIP() << "the scratch file system holds 6,000-byte xattrs: no size limit to meet";
  s.write("value", value);
  s.write("big.txt", "body");
  s.write("small.txt", "other");
  ASSERT_EQ(Pack(s, {"--ea-from=A=value", "big.pak", "big.txt", "--ea=B=b", "small.txt"}), 0);
  ASSERT_EQ(Pack(s, {"--need-eas", "--ea-from=A=value", "need.pak", "big.txt", "small.txt"}), 0);
  mkdir(s.path("out").c_str(), 0755);
  ProcResult r = Unpack(s, {"C:\\big.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The truth: this attribute is too large, not EAs unsupported.
  EXPECT_EQ(r.err,
            "The extended attribute A is too large for the target file system;\r\nthe file is "
            "restored without its extended attributes.\r\n");
  EXPECT_EQ(s.read("out/big.txt"), "body");
  char buf[16];
  EXPECT_EQ(getxattr(s.path("out/big.txt").c_str(), "user.A", buf, sizeof buf), -1);
  EXPECT_EQ(getxattr(s.path("out/small.txt").c_str(), "user.B", buf, sizeof buf), 1);
  unlink(s.path("out/big.txt").c_str());
  unlink(s.path("out/small.txt").c_str());
  r = Unpack(s, {"C:\\need.pak", "C:\\out"});
  EXPECT_EQ(r.exit_code, 2) << r.err;
  EXPECT_EQ(r.err.compare(0, 46, "SYS1243: The extended attribute A is too large"), 0) << r.err;
  EXPECT_FALSE(s.exists("out/big.txt"));
  EXPECT_EQ(s.read("out/small.txt"), "other");
}

// p.pak: a chain of sixteen entries f0.dat .. f15.dat of 4 MiB each (hard
// links of one file), long enough to interrupt mid-run.
static int PackSixteenLongFiles(Scratch& s) {
  s.write("long.dat", as_string(BinaryLike(4 << 20, 6)));
  std::vector<std::string> args = {"p.pak"};
  for (int i = 0; i < 16; i++) {
    std::string name = "f" + std::to_string(i) + ".dat";
    link(s.path("long.dat").c_str(), s.path(name).c_str());
    args.push_back(name);
  }
  return Pack(s, args);
}

// Ctrl+C, a request to end the process (SIGTERM) or a hangup (SIGHUP: the
// terminal closed, the session dropped) during a long restore: exit code 3,
// every file restored complete, nothing else left (no half-written target,
// no file decoded ahead). Started under nohup, the restore outlives the
// hangup.
TEST(Interrupt, CtrlCOrEndRequestDuringALongRestoreEndsWithExitCode3) {
  Scratch s;
  ASSERT_EQ(PackSixteenLongFiles(s), 0);
  // In line (one thread, the target written as it is decoded) and decoded
  // ahead on workers.
  const struct {
    int sig;
    bool real_mode;
    bool nohup;
    int exit_code;
  } rows[] = {{SIGINT, false, false, 3}, {SIGTERM, false, false, 3}, {SIGHUP, false, false, 3},
              {SIGINT, true, false, 3},  {SIGTERM, true, false, 3},  {SIGHUP, true, false, 3},
              {SIGHUP, false, true, 0}};
  for (const auto& row : rows) {
    const int sig = row.sig;
    SCOPED_TRACE(std::string(row.real_mode ? "in line" : "workers") + (row.nohup ? " under nohup" : "") +
                 ", signal " + std::to_string(sig));
    system(("rm -rf '" + s.path("out") + "'").c_str());
    mkdir(s.path("out").c_str(), 0755);
    ProcOptions opt;
    opt.interrupt_when = "- C:\\out\\f2.dat";
    opt.interrupt_signal = sig;
    opt.timeout_seconds = 120;
    ProcResult r;
    if (row.nohup) {
      opt.env = s.env();
      opt.cwd = s.root;
      r = RunProgram({"/usr/bin/nohup", BuiltProgram("unpack"), "C:\\p.pak", "C:\\out"}, opt);
    } else {
      r = Unpack(s, {"C:\\p.pak", "C:\\out"}, row.real_mode, opt);
    }
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, row.exit_code) << r.err;
    const bool whole = row.exit_code == 0;
    EXPECT_EQ(r.out.find("^C\r\n") != std::string::npos, sig == SIGINT) << r.out;
    EXPECT_EQ(r.out.find("file(s) unpacked") != std::string::npos, whole);
    EXPECT_EQ(r.out.find("f15.dat") != std::string::npos, whole);
    if (DIR* d = opendir(s.path("out").c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name != "." && name != "..") {
          EXPECT_EQ(name.compare(0, 1, "f"), 0) << name;
        }
      }
      closedir(d);
    }
    for (int i = 0; i < 16; i++) {
      std::string name = "out/f" + std::to_string(i) + ".dat";
      if (s.exists(name) || whole) {
        EXPECT_EQ(s.read(name).size(), (size_t)(4 << 20)) << name;
      }
    }
  }
}

// The target directory renamed while workers decode the later entries into
// files beside their targets: the restore stops (the directory is gone)
// and none of the workers' files is left, in the renamed directory or
// anywhere else.
TEST(Interrupt, ATargetDirectoryRenamedMidRunKeepsNoWorkerFile) {
  Scratch s;
  ASSERT_EQ(PackSixteenLongFiles(s), 0);
  mkdir(s.path("out").c_str(), 0755);
  ProcOptions opt;
  opt.interrupt_when = "- C:\\out\\f2.dat";
  opt.when_seen = [&s] { rename(s.path("out").c_str(), s.path("moved").c_str()); };
  opt.timeout_seconds = 120;
  ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"}, false, opt);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 4) << r.err;
  EXPECT_EQ(r.out.find("f15.dat"), std::string::npos) << r.out;
  ASSERT_TRUE(s.exists("moved"));
  for (const std::string& dir : {s.root, s.path("moved")}) {
    DIR* d = opendir(dir.c_str());
    ASSERT_NE(d, nullptr) << dir;
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      EXPECT_NE(name.compare(0, 2, "~U"), 0) << dir << "/" << name;
      EXPECT_NE(name.compare(0, 3, ".~L"), 0) << dir << "/" << name;
    }
    closedir(d);
  }
}

// A tiny file system in a private mount namespace: message 112, exit
// code 4, the partial file deleted.
TEST(FullDisk, ShortWriteIsMessage112AndThePartialFileGoes) {
  Scratch s;
  if (system("unshare -rm true 2>/dev/null") != 0 && system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -rm and unshare -m both refused)";
  s.write("big.bin", as_string(RandomBytes(300000, 8)));
  ASSERT_EQ(Pack(s, {"--format=1.3", "p.pak", "big.bin"}), 0);
  mkdir(s.path("tiny").c_str(), 0755);
  // Both decoders on the packed file, then the plain-file copy of the same data.
  for (int run = 0; run < 3; run++) {
    int real = run == 1;
    std::string source = run == 2 ? "C:\\big.bin" : "C:\\p.pak";
    std::string unshare = system("unshare -rm true 2>/dev/null") == 0 ? "unshare -rm" : "unshare -m";
    s.write("full.sh", "mount -t tmpfs -o size=64k tmpfs '" + s.path("tiny") + "' || exit 99\n"
                       "OS2_DRIVES='C:=" + s.root + "' OS2_REALMODE=" + std::to_string(real) + " '" +
                       BuiltProgram("unpack") + "' '" + source + "' 'C:\\tiny'\n"
                       "echo \"rc=$?\"\nls '" + s.path("tiny") + "'\n");
    std::vector<std::string> argv = {"/usr/bin/unshare", unshare == "unshare -rm" ? "-rm" : "-m", "/bin/sh", s.path("full.sh")};
    ProcResult r = RunProgram(argv);
    ASSERT_FALSE(r.timed_out);
    EXPECT_NE(r.err.find("SYS0112: There is not enough space on the disk."), std::string::npos) << source << r.err;
    EXPECT_NE(r.out.find("rc=4"), std::string::npos) << source << r.out;
    EXPECT_EQ(r.out.find("big.bin\n"), std::string::npos) << "partial file left: " << source << r.out;
  }
}

// A chain that fills the disk part of the way: decoded ahead on worker
// threads (whose files take room of their own) or in line, the same files
// are restored, the same message and exit code end the run, and no file
// of the workers is left.
TEST(FullDisk, ChainDecodedAheadFillsTheDiskAsTheRestoreInLineDoes) {
  Scratch s;
  if (system("unshare -rm true 2>/dev/null") != 0 && system("unshare -m true 2>/dev/null") != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -rm and unshare -m both refused)";
  std::vector<std::string> args = {"p.pak"};
  for (int k = 0; k < 7; k++) {
    std::string name = "f" + std::to_string(k) + ".bin";
    s.write(name, as_string(RandomBytes(60000, 20 + k)));
    args.push_back(name);
  }
  ASSERT_EQ(Pack(s, args), 0);
  mkdir(s.path("tiny").c_str(), 0755);
  std::string unshare = system("unshare -rm true 2>/dev/null") == 0 ? "-rm" : "-m";
  s.write("full.sh", "mount -t tmpfs -o size=256k tmpfs '" + s.path("tiny") + "' || exit 99\n"
                     "OS2_DRIVES='C:=" + s.root + "' '" + BuiltProgram("unpack") + "' 'C:\\p.pak' 'C:\\tiny'\n"
                     "echo \"rc=$?\"\ncd '" + s.path("tiny") + "' && for f in *; do echo \"$f $(wc -c < \"$f\")\"; done\n");
  ProcResult answer[2];
  for (int cpus : {1, 0}) {
    ProcOptions opt;
    opt.cpus = cpus;
    answer[cpus == 0] = RunProgram({"/usr/bin/unshare", unshare, "/bin/sh", s.path("full.sh")}, opt);
  }
  ASSERT_FALSE(answer[0].timed_out || answer[1].timed_out);
  EXPECT_NE(answer[0].err.find("SYS0112: There is not enough space on the disk."), std::string::npos) << answer[0].err;
  EXPECT_NE(answer[0].out.find("rc=4"), std::string::npos) << answer[0].out;
  EXPECT_EQ(answer[1].out, answer[0].out);
  EXPECT_EQ(answer[1].err, answer[0].err);
}

}  // namespace
