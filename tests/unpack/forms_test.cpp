// One input, one answer: the restore in line (one processor), the threaded
// restore (two processors and all of them) and real mode give the same
// files, the same messages and the same exit code, for sound inputs and
// for damaged ones; and the faults that once made them differ, each in a
// fixture of its own.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <fcntl.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "scratch.h"
#include "test_data.h"

namespace {

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

uint32_t Get32(const std::string& b, size_t at) {
  return (uint8_t)b[at] | (uint8_t)b[at + 1] << 8 | (uint8_t)b[at + 2] << 16 | (uint32_t)(uint8_t)b[at + 3] << 24;
}
void Put32(std::string* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; k++) (*b)[at + k] = (char)(v >> (8 * k));
}

// The offsets of the 2.0 headers of a chain, by their next_file_offset.
std::vector<size_t> Headers(const std::string& b) {
  std::vector<size_t> at = {0};
  while (Get32(b, at.back() + 20) != 0) at.push_back(Get32(b, at.back() + 20));
  return at;
}

// What a run left: exit code, messages and every file of the directory.
struct Answer {
  int exit_code;
  std::string out, err;
  std::map<std::string, std::string> files;
  std::map<std::string, std::string> meta;  // per file: mode, last-write time, EA names
  bool operator==(const Answer& o) const {
    return exit_code == o.exit_code && out == o.out && err == o.err && files == o.files && meta == o.meta;
  }
};

const time_t kOldEnough = 1500000000;  // July 2017

std::string Meta(const std::string& path) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return "<no stat>";
  char names[4096];
  ssize_t n = listxattr(path.c_str(), names, sizeof names);
  std::string eas = n > 0 ? std::string(names, (size_t)n) : "";
  for (char& c : eas) c = c ? c : ' ';
  // Sources dated in the past (SetOld) show whether a restored file got its
  // date; a file left undated has the time of the run.
  std::string when = st.st_mtime < kOldEnough ? std::to_string((long long)st.st_mtime) : "undated";
  return std::to_string(st.st_mode & 07777) + " " + when + " " + eas;
}

// Gives a source file a last-write time in the past (an even second).
void SetOld(const std::string& path, int k) {
  struct timespec t[2];
  t[0].tv_sec = t[1].tv_sec = kOldEnough - 86400 * 30 + 7200 * k;
  t[0].tv_nsec = t[1].tv_nsec = 0;
  utimensat(AT_FDCWD, path.c_str(), t, 0);
}

std::string Describe(const Answer& a) {
  std::string d = "exit " + std::to_string(a.exit_code) + "\nout: " + a.out + "err: " + a.err + "files:";
  for (const auto& f : a.files) d += " " + f.first + "(" + std::to_string(f.second.size()) + ", " + a.meta.at(f.first) + ")";
  return d;
}

struct Form {
  const char* name;
  bool real_mode;
  int cpus;                 // 0: all the test's processors
  const char* env = nullptr;  // NAME=VALUE for the run
  long file_size_limit = 0;   // > 0: the run's files may grow to this many bytes at most
};
const Form kInLine = {"in line", false, 1};
const Form kTwo = {"two processors", false, 2};
const Form kAll = {"all processors", false, 0};
const Form kRealMode = {"real mode", true, 0};

class Forms : public ::testing::Test {
 protected:
  Scratch s;

  // What stands at a target name before the run: "name" a file holding
  // "old"; "kind:name" one of the kinds below. Returns a descriptor the
  // run must find open (or -1).
  int Prepare(const std::string& setup) {
    size_t colon = setup.find(':');
    std::string kind = colon == std::string::npos ? "" : setup.substr(0, colon);
    std::string rel = "out/" + setup.substr(colon + 1);
    std::string path = s.path(rel);
    if (kind == "dir") {
      EXPECT_EQ(mkdir(path.c_str(), 0777), 0);
      return -1;
    }
    if (kind == "symlink") {  // a link that leads outside the target
      s.write("outside.txt", "old");
      EXPECT_EQ(symlink("../outside.txt", path.c_str()), 0);
      return -1;
    }
    s.write(rel, "old");
    if (kind == "ro") chmod(path.c_str(), 0444);
    if (kind == "mode") chmod(path.c_str(), 0640);
    if (kind == "eas") {
      EXPECT_EQ(setxattr(path.c_str(), "user.OWN", "mine", 4, 0), 0);
      EXPECT_EQ(setxattr(path.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0);  // hidden
    }
    if (kind == "link") {
      EXPECT_EQ(link(path.c_str(), s.path("out/twin.lnk").c_str()), 0);
    }
    if (kind != "held") return -1;
    // Another program holds it open for reading and writing, denying
    // both: the platform's four sharing markers (record locks at 2^62 and
    // the three bytes after it), taken as its open takes them.
    int fd = open(path.c_str(), O_RDONLY);
    struct flock fl = {};
    fl.l_type = F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = (off_t)1 << 62;
    fl.l_len = 4;
    EXPECT_EQ(fcntl(fd, F_OFD_SETLK, &fl), 0);
    return fd;
  }

  // Restores C:\<pak> into the empty directory dir of drive drive, rounds
  // times (each over what the one before left). existing: what stands
  // there beforehand (see Prepare).
  Answer Restore(const std::string& pak, const Form& f, const std::string& drive = "C:",
                 const std::vector<std::string>& existing = {}, int rounds = 1) {
    std::string host = drive == "C:" ? s.root : s.noea;
    std::string dir = host + "/out";
    std::string cmd = "rm -rf '" + dir + "' '" + s.path("outside.txt") + "' && mkdir '" + dir + "'";
    EXPECT_EQ(system(cmd.c_str()), 0);
    std::vector<int> held;
    for (const std::string& setup : existing) held.push_back(Prepare(setup));
    if (drive != "C:" && !existing.empty()) ADD_FAILURE() << "existing files only on C:";
    ProcOptions opt;
    opt.cpus = f.cpus;
    if (f.env != nullptr) opt.env.push_back(f.env);
    opt.file_size_limit = f.file_size_limit;
    opt.timeout_seconds = 60;
    ProcResult r;
    for (int k = 0; k < rounds; k++) {
      r = Unpack(s, {"C:\\" + pak, drive + "\\out"}, f.real_mode, opt);
      EXPECT_FALSE(r.timed_out) << f.name;
    }
    for (int fd : held)
      if (fd >= 0) close(fd);
    Answer a = {r.exit_code, r.out, r.err, {}, {}};
    if (s.exists("outside.txt")) a.files["../outside.txt"] = s.read("outside.txt");
    if (DIR* d = opendir(dir.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') {
          std::string path = dir + "/" + e->d_name;
          struct stat st;
          bool file = lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
          a.files[e->d_name] = file ? ReadFile(path) : "<not a file>";
          a.meta[e->d_name] = Meta(path);
        }
      closedir(d);
    }
    return a;
  }

  // The same answer from every form given; returns it.
  Answer OneAnswer(const std::string& pak, const std::vector<Form>& forms, const std::string& what,
                   const std::string& drive = "C:", const std::vector<std::string>& existing = {},
                   int rounds = 1) {
    Answer first = Restore(pak, forms[0], drive, existing, rounds);
    for (size_t k = 1; k < forms.size(); k++) {
      Answer other = Restore(pak, forms[k], drive, existing, rounds);
      EXPECT_TRUE(other == first) << what << ": " << forms[0].name << " and " << forms[k].name << " differ\n"
                                  << Describe(first) << "\n--\n" << Describe(other);
    }
    return first;
  }
};

const char kDamaged[] = "SYS1225: The packed file C:\\p.pak is damaged: its contents cannot be decompressed.\r\n";

TEST_F(Forms, OneLargeAndManySmallFilesSameBytesWithOneAndSeveralThreads) {
  std::vector<std::string> args = {"p.pak", "large.bin"};
  std::vector<uint8_t> large = BinaryLike(3 << 20, 1);
  std::vector<uint8_t> text = TextLike(1 << 20, 2);
  large.insert(large.end(), text.begin(), text.end());
  s.write("large.bin", large);
  for (int k = 0; k < 300; k++) {
    std::string name = "s" + std::to_string(k) + ".txt";
    s.write(name, as_string(k % 3 ? TextLike(1 + k * 7, k) : RandomBytes(k, k)));
    args.push_back(name);
  }
  ASSERT_EQ(Pack(s, args), 0);
  Answer a = OneAnswer("p.pak", {kInLine, kTwo, kAll}, "sound chain");
  EXPECT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(a.files.size(), 301u);
  for (size_t k = 1; k < args.size(); k++) EXPECT_EQ(a.files[args[k]], s.read(args[k])) << args[k];
}

// A chain that starts with a small entry stays in the single-threaded form
// on every count of processors, the upkeep's thread started and stopped
// between entries by their sizes: the same bytes, and the same answer when
// a large entry's data is damaged.
TEST_F(Forms, ChainStartingSmallSameAnswerWhileTheUpkeepFollowsTheSizes) {
  std::vector<std::string> args = {"p.pak"};
  for (int k = 0; k < 8; k++) {
    std::string name = "m" + std::to_string(k) + ".bin";
    std::vector<uint8_t> bytes = k % 2 ? BinaryLike(200000 + k * 1000, k) : TextLike(1 + k * 300, k);
    s.write(name, as_string(bytes));
    args.push_back(name);
  }
  ASSERT_EQ(Pack(s, args), 0);
  Answer a = OneAnswer("p.pak", {kInLine, kTwo, kAll}, "chain starting small");
  EXPECT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(a.files.size(), 8u);
  for (size_t k = 1; k < args.size(); k++) EXPECT_EQ(a.files[args[k]], s.read(args[k])) << args[k];

  const std::string good = s.read("p.pak");
  std::vector<size_t> hdr = Headers(good);
  ASSERT_EQ(hdr.size(), 8u);
  for (size_t h : {hdr[3], hdr[5]}) {
    std::string m = good;
    m[h + 600] ^= 0x5A;
    s.write("p.pak", m);
    Answer d = OneAnswer("p.pak", {kInLine, kTwo, kAll}, "damage at " + std::to_string(h + 600));
    EXPECT_FALSE(d == a) << "damage not seen";
  }
}

// Damage of every kind to a chain: size-bearing fields, links, truncation,
// stray bytes. Whatever each run makes of it, every form makes the same.
TEST_F(Forms, DamagedChainsGiveOneAnswer) {
  s.write("a.bin", as_string(BinaryLike(70000, 3)));
  s.write("b.txt", as_string(TextLike(50000, 4)));
  s.write("c.bin", as_string(RandomBytes(40000, 5)));
  s.write("d.txt", "short");
  ASSERT_EQ(Pack(s, {"good.pak", "a.bin", "b.txt", "c.bin", "d.txt"}), 0);
  const std::string good = s.read("good.pak");
  std::vector<size_t> hdr = Headers(good);
  ASSERT_EQ(hdr.size(), 4u);
  std::vector<std::pair<std::string, std::string>> cases;
  for (size_t h : hdr) {
    for (size_t field : {12u, 16u, 20u, 24u}) {  // ea_offset, file_size, next_file_offset, filename_length
      for (int bit : {0, 1, 3, 9, 17, 30}) {
        std::string m = good;
        m[h + field + bit / 8] ^= (char)(1 << (bit % 8));
        cases.push_back({"header " + std::to_string(h) + " field " + std::to_string(field) + " bit " +
                             std::to_string(bit), m});
      }
    }
  }
  for (size_t cut : {good.size() / 3, good.size() / 2, good.size() - 3, good.size() - 20})
    cases.push_back({"truncated at " + std::to_string(cut), good.substr(0, cut)});
  std::mt19937 rng(11);
  for (int k = 0; k < 16; k++) {
    std::string m = good;
    for (int j = 0; j < 3; j++) m[26 + rng() % (m.size() - 26)] ^= (char)(1 + rng() % 255);
    cases.push_back({"random damage " + std::to_string(k), m});
  }
  for (const auto& c : cases) {
    s.write("p.pak", c.second);
    Answer a = OneAnswer("p.pak", {kInLine, kAll}, c.first);
    EXPECT_TRUE(a.exit_code == 0 || a.exit_code == 2 || a.exit_code == 4) << c.first << " " << a.exit_code;
  }
}

// Without extended attributes (a noea drive, or real mode) the same holds,
// real mode included.
TEST_F(Forms, DamagedChainsGiveOneAnswerWithoutEas) {
  s.write("a.bin", as_string(BinaryLike(60000, 6)));
  s.write("b.txt", as_string(TextLike(30000, 7)));
  s.write("e.txt", "");
  ASSERT_EQ(Pack(s, {"good.pak", "a.bin", "--ea=NOTE=x", "b.txt", "--ea=K=v", "e.txt"}), 0);
  const std::string good = s.read("good.pak");
  std::mt19937 rng(13);
  for (int k = 0; k < 24; k++) {
    std::string m = good;
    size_t at = k < 8 ? Headers(good)[k % 3] + 12 + rng() % 12 : 26 + rng() % (m.size() - 26);
    m[at] ^= (char)(1 << (rng() % 8));
    s.write("p.pak", m);
    OneAnswer("p.pak", {kInLine, kAll, kRealMode}, "damage " + std::to_string(k) + " at " + std::to_string(at),
              "D:");
  }
}

// A 2.0 entry whose data stream is longer or shorter than its file_size:
// a data error, that file removed, the ones before it kept.
TEST_F(Forms, RestoredSizeOtherThanFileSizeIsADataError) {
  s.write("a.txt", as_string(TextLike(20000, 8)));
  s.write("b.bin", as_string(BinaryLike(45000, 9)));
  s.write("c.txt", "third");
  ASSERT_EQ(Pack(s, {"good.pak", "a.txt", "b.bin", "c.txt"}), 0);
  const std::string good = s.read("good.pak");
  size_t b = Headers(good)[1];
  for (int delta : {-1, 1, -45000, 65536}) {
    std::string m = good;
    Put32(&m, b + 16, (uint32_t)(45000 + delta));
    s.write("p.pak", m);
    Answer a = OneAnswer("p.pak", {kInLine, kTwo, kAll, kRealMode}, "file_size " + std::to_string(45000 + delta));
    EXPECT_EQ(a.exit_code, 4);
    EXPECT_EQ(a.err, kDamaged);
    EXPECT_EQ(a.files.count("b.bin"), 0u);
    EXPECT_EQ(a.files["a.txt"], s.read("a.txt"));
  }
  // The first entry too, where the walk and not the decoder read the header.
  std::string m = good;
  Put32(&m, 16, 19999);
  s.write("p.pak", m);
  Answer a = OneAnswer("p.pak", {kInLine, kAll, kRealMode}, "first file_size");
  EXPECT_EQ(a.exit_code, 4);
  EXPECT_TRUE(a.files.empty());
}

// The last entry's next_file_offset points backwards: its chain promises a
// follower that is not there, so that entry is damaged and goes, every
// time and in every form; the entries before it stay.
TEST_F(Forms, BackwardNextOnTheLastEntryRemovesIt) {
  s.write("a.bin", as_string(BinaryLike(200000, 10)));
  s.write("b.bin", as_string(BinaryLike(150000, 11)));
  ASSERT_EQ(Pack(s, {"good.pak", "a.bin", "b.bin"}), 0);
  const std::string good = s.read("good.pak");
  size_t last = Headers(good)[1];
  for (uint32_t target : {4u, 0x10u, (uint32_t)last}) {
    std::string m = good;
    Put32(&m, last + 20, target);
    s.write("p.pak", m);
    for (int round = 0; round < 4; round++) {
      Answer a = OneAnswer("p.pak", {kInLine, kAll, kRealMode}, "next " + std::to_string(target));
      EXPECT_EQ(a.exit_code, 4);
      EXPECT_EQ(a.err, kDamaged);
      EXPECT_EQ(a.files.size(), 1u);
      EXPECT_EQ(a.files["a.bin"], s.read("a.bin"));
      EXPECT_NE(a.out.find("1 file(s) unpacked"), std::string::npos) << a.out;
    }
  }
  // A backward next that the stream overrides (the next entry follows at
  // once) changes nothing.
  std::string m = good;
  Put32(&m, 20, 0x10);
  s.write("p.pak", m);
  Answer a = OneAnswer("p.pak", {kInLine, kAll, kRealMode}, "first next backwards");
  EXPECT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.files.size(), 2u);
}

// Without extended attributes, an entry refused because it needs them
// (282) or an entry that holds only extended attributes (284) stands on
// its own: every later entry of the chain restores.
TEST_F(Forms, EntriesAfterARefusedOrEaOnlyEntryRestoreWithoutEas) {
  s.write("a.txt", as_string(TextLike(30000, 12)));
  s.write("n.txt", as_string(TextLike(40000, 13)));
  s.write("e.txt", "");
  s.write("c.bin", as_string(BinaryLike(90000, 14)));
  ASSERT_EQ(setxattr(s.path("n.txt").c_str(), "user.NEED", "v", 1, 0), 0);
  ASSERT_EQ(setxattr(s.path("e.txt").c_str(), "user.ONLY", "w", 1, 0), 0);
  struct Chain {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> restored;
    int exit_code;
  };
  const Chain chains[] = {
      {"refused first", {"n.txt", "a.txt", "c.bin"}, {"a.txt", "c.bin"}, 2},
      {"refused in the middle", {"a.txt", "n.txt", "c.bin"}, {"a.txt", "c.bin"}, 2},
      {"EA-only first", {"e.txt", "a.txt", "c.bin"}, {"a.txt", "c.bin", "e.txt"}, 0},
      {"EA-only in the middle", {"a.txt", "e.txt", "c.bin"}, {"a.txt", "c.bin", "e.txt"}, 0},
      {"both", {"a.txt", "n.txt", "e.txt", "c.bin", "n.txt", "a.txt"}, {"a.txt", "c.bin", "e.txt"}, 2},
  };
  for (const Chain& c : chains) {
    std::vector<std::string> args = {"p.pak"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    ASSERT_EQ(Pack(s, args), 0) << c.name;
    // n.txt's entries need their extended attributes (flags bit 0).
    std::string b = s.read("p.pak");
    for (size_t h : Headers(b))
      if (b.compare(h + 26, 6, std::string("n.txt\0", 6)) == 0) b[h + 10] |= 1;
    s.write("p.pak", b);
    for (const char* drive : {"D:", "C:"}) {
      std::vector<Form> forms = {kRealMode};
      if (std::string(drive) == "D:") forms = {kInLine, kAll, kRealMode};
      Answer a = OneAnswer("p.pak", forms, c.name, drive);
      EXPECT_EQ(a.exit_code, c.exit_code) << c.name << " on " << drive << "\n" << Describe(a);
      std::vector<std::string> names;
      for (const auto& f : a.files) names.push_back(f.first);
      EXPECT_EQ(names, c.restored) << c.name << " on " << drive;
      for (const std::string& n : names) EXPECT_EQ(a.files[n], s.read(n)) << c.name << " " << n;
      EXPECT_EQ(a.err.find("damaged"), std::string::npos) << c.name << "\n" << a.err;
    }
  }
}

// The large entries of a chain are decoded ahead on worker threads into
// files of their own and committed in order; anything unusual sends the
// rest of the chain down the path in line. Whatever the chain, the answer
// is the one in line: the same files with the same bytes, modes, dates and
// EAs, the same messages and exit code, and no file of the workers left.
class Ahead : public Forms {
 protected:
  // Worker files given their targets' names (unnamed files, or named ones
  // moved where the drive has no unnamed files), by a run's trace.
  static size_t Renames(const Answer& a) {
    size_t n = 0;
    for (const char* call : {"DosNameReplacing(", "DosMoveReplacing(\"C:\\out\\~U"})
      for (size_t at = 0; (at = a.err.find(call, at)) != std::string::npos; at++) n++;
    return n;
  }
  void SetUp() override {
    Source("big1.bin", as_string(BinaryLike(300000, 21)));
    Source("big2.txt", as_string(TextLike(200000, 22)));
    Source("big3.bin", as_string(RandomBytes(100000, 23)));
    Source("big4.bin", as_string(BinaryLike(150000, 24)));
    Source("big5.txt", as_string(TextLike(120000, 25)));
    Source("BIG1.BIN", as_string(TextLike(90000, 29)));
    Source("s1.txt", as_string(TextLike(100, 26)));
    Source("s2.bin", as_string(BinaryLike(5000, 27)));
    Source("empty.txt", "");
    Source("ro.bin", as_string(BinaryLike(80000, 28)));
    Source("Big4.Bin", as_string(TextLike(3000, 30)));
    Source("~u000003.tmp", as_string(BinaryLike(60000, 31)));
    Source("huge.bin", as_string(BinaryLike(3 << 20, 32)));
    chmod(s.path("ro.bin").c_str(), 0444);
  }
  void Source(const std::string& name, const std::string& bytes) {
    s.write(name, bytes);
    SetOld(s.path(name), (int)name.size());
  }
};

const std::vector<std::string> kMixed = {"big1.bin", "s1.txt",   "big2.txt", "empty.txt",
                                         "big3.bin", "s2.bin",   "big4.bin", "big5.txt"};

TEST_F(Ahead, ChainsGiveTheAnswerInLine) {
  enum Damage { NONE, FLIP_DATA, NEXT_PLUS_4, NEXT_SKIPS_ONE, LAST_NEXT_BACK, TRUNCATED };
  struct Case {
    const char* name;
    std::vector<std::string> files;  // pack's arguments after the packed file
    Damage damage;
    int entry;  // the entry damaged
    std::vector<std::string> existing;  // see Prepare
    int exit_code;  // -1: any
    int rounds = 1;
  };
  const Case cases[] = {
      {"large and small mixed", kMixed, NONE, 0, {}, 0},
      {"read-only file and EAs", {"--ea=NOTE=x", "big1.bin", "ro.bin", "s1.txt", "--ea=K=v", "big2.txt", "big3.bin",
                                  "--ea=L=w", "big4.bin"}, NONE, 0, {}, 0},
      {"entry with only EAs", {"big1.bin", "--ea=ONLY=y", "empty.txt", "big2.txt", "big3.bin"}, NONE, 0, {}, 0},
      {"same name twice", {"big1.bin", "big2.txt", "big1.bin", "big3.bin"}, NONE, 0, {}, 0},
      {"names that differ in case", {"big1.bin", "BIG1.BIN", "big2.txt", "big3.bin"}, NONE, 0, {}, 0},
      {"existing target", kMixed, NONE, 0, {"big3.bin"}, 0},
      {"existing first target", kMixed, NONE, 0, {"big1.bin"}, 0},
      {"restored twice into one directory", kMixed, NONE, 0, {}, 0, 2},
      {"restored twice with EAs and read-only", {"--ea=NOTE=x", "big1.bin", "ro.bin", "big2.txt", "big3.bin"}, NONE,
       0, {}, -1, 2},
      {"existing read-only target", kMixed, NONE, 0, {"ro:big3.bin"}, 2},
      {"directory at a target name", kMixed, NONE, 0, {"dir:big4.bin"}, 2},
      {"existing target with EAs of its own", kMixed, NONE, 0, {"eas:big3.bin"}, 0},
      {"existing target with other permissions", kMixed, NONE, 0, {"mode:big2.txt"}, 0},
      {"target with a second link", kMixed, NONE, 0, {"link:big3.bin"}, 0},
      {"symbolic link at a target name", kMixed, NONE, 0, {"symlink:big4.bin"}, 0},
      {"target held open denying writes", kMixed, NONE, 0, {"held:big3.bin"}, 2},
      // A name a worker's file may bear, while the entries after it are
      // decoded into such files.
      {"entry named as a worker's file", {"big1.bin", "big2.txt", "~u000003.tmp", "huge.bin", "big4.bin"}, NONE, 0, {},
       0},
      // The walk starts a run of its own behind the refused entry.
      {"refused target, then names of other lengths",
       {"big1.bin", "big2.txt", "big3.bin", "ro.bin", "big4.bin", "big5.txt"}, NONE, 0, {"ro:big3.bin"}, 2},
      {"small entry in line named as a later large one", {"big1.bin", "Big4.Bin", "big2.txt", "big3.bin", "big4.bin"},
       NONE, 0, {}, 0},
      {"corrupt middle entry", kMixed, FLIP_DATA, 4, {}, 4},
      {"corrupt first entry", kMixed, FLIP_DATA, 0, {}, 4},
      {"next_file_offset 4 too far", kMixed, NEXT_PLUS_4, 2, {}, -1},
      {"next_file_offset skips an entry", kMixed, NEXT_SKIPS_ONE, 2, {}, -1},
      {"last next_file_offset backwards", kMixed, LAST_NEXT_BACK, 7, {}, 4},
      {"truncated in a large entry", kMixed, TRUNCATED, 6, {}, 4},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"p.pak"};
    args.insert(args.end(), c.files.begin(), c.files.end());
    ASSERT_EQ(Pack(s, args), 0) << c.name;
    std::string b = s.read("p.pak");
    std::vector<size_t> hdr = Headers(b);
    size_t h = hdr[(size_t)c.entry];
    switch (c.damage) {
      case NONE: break;
      case FLIP_DATA: b[h + 26 + Get32(b, h + 24) % 65536 + 900] ^= 0x21; break;
      case NEXT_PLUS_4: Put32(&b, h + 20, Get32(b, h + 20) + 4); break;
      case NEXT_SKIPS_ONE: Put32(&b, h + 20, (uint32_t)hdr[(size_t)c.entry + 2]); break;
      case LAST_NEXT_BACK: Put32(&b, h + 20, 4); break;
      case TRUNCATED: b.resize(h + 26 + 40000); break;
    }
    s.write("p.pak", b);
    Answer a = OneAnswer("p.pak", {kInLine, kTwo, kAll}, c.name, "C:", c.existing, c.rounds);
    if (c.exit_code >= 0) {
      EXPECT_EQ(a.exit_code, c.exit_code) << c.name << "\n" << Describe(a);
    }
    // The later of two names that differ in case keeps the earlier spelling;
    // what stood there before may stay.
    if (c.damage == NONE && c.existing.empty() && std::string(c.name).find("name") == std::string::npos) {
      for (const auto& f : a.files) EXPECT_EQ(f.second, s.read(f.first)) << c.name << " " << f.first;
    }
  }
  // Without EAs on the target: refused, discarded and EA-only entries.
  ASSERT_EQ(Pack(s, {"p.pak", "big1.bin", "--ea=NOTE=x", "big2.txt", "--ea=ONLY=y", "empty.txt", "big3.bin"}), 0);
  OneAnswer("p.pak", {kInLine, kTwo, kAll}, "EAs on a drive without them", "D:");
}

// Files may grow only so far (a quota, a limit of the process): a write
// past it fails as on a full disk, with the message in line, and neither
// the half-written target nor any worker's file is left.
TEST_F(Ahead, AFileSizeLimitIsAFullDiskInEveryForm) {
  std::vector<std::string> args = {"p.pak"};
  args.insert(args.end(), kMixed.begin(), kMixed.end());
  ASSERT_EQ(Pack(s, args), 0);
  for (long limit : {250000L, 100000L}) {
    std::vector<Form> forms = {kInLine, kTwo, kAll};
    for (Form& f : forms) f.file_size_limit = limit;
    Answer a = OneAnswer("p.pak", forms, "limit " + std::to_string(limit));
    EXPECT_GT(a.exit_code, 0) << limit << "\n" << Describe(a);
    EXPECT_NE(a.err.find("SYS0112"), std::string::npos) << limit << "\n" << Describe(a);
    for (const auto& f : a.files) {
      EXPECT_NE(f.first.substr(0, 2), "~U") << limit;
      EXPECT_TRUE(f.second == s.read(f.first)) << limit << " " << f.first << " " << f.second.size();
    }
  }
}

// The large entries of a sound chain are the workers' (each committed by a
// rename of its file), on two processors and on all of them; a chain of
// small entries starts no thread.
TEST_F(Ahead, LargeEntriesAreCommittedFromTheWorkersFiles) {
  std::vector<std::string> args = {"p.pak"};
  args.insert(args.end(), kMixed.begin(), kMixed.end());
  ASSERT_EQ(Pack(s, args), 0);
  for (Form f : {kTwo, kAll}) {
    f.env = "OS2_TRACE=1";
    Answer a = Restore("p.pak", f);
    EXPECT_EQ(a.exit_code, 0) << f.name;
    EXPECT_EQ(Renames(a), 5u) << f.name;
    // Restored again over the files of the first round: the same.
    a = Restore("p.pak", f, "C:", {}, 2);
    EXPECT_EQ(a.exit_code, 0) << f.name;
    EXPECT_EQ(Renames(a), 5u) << f.name;
    EXPECT_EQ(a.err.find("DosOpen(\"C:\\out\\big"), std::string::npos) << f.name;
    // A target the rename cannot replace is restored in line, and the
    // workers go on with the entries after it.
    a = Restore("p.pak", f, "C:", {"ro:big3.bin"});
    EXPECT_EQ(a.exit_code, 2) << f.name;
    EXPECT_EQ(Renames(a), 4u) << f.name;
    EXPECT_NE(a.err.find("DosOpen(\"C:\\out\\big3.bin"), std::string::npos) << f.name;
    EXPECT_EQ(a.files["big4.bin"], s.read("big4.bin"));
  }
  // A small entry restored in line makes the file that a large entry
  // planned before it must replace: the commit finds it, moves the
  // worker's file over it under its spelling, and warns of the case.
  ASSERT_EQ(Pack(s, {"p.pak", "big1.bin", "Big4.Bin", "big2.txt", "big3.bin", "big4.bin"}), 0);
  Form f = kAll;
  f.env = "OS2_TRACE=1";
  Answer a = Restore("p.pak", f);
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(Renames(a), 4u);
  EXPECT_NE(a.err.find(", \"C:\\out\\big4.bin\")"), std::string::npos);
  EXPECT_EQ(a.files.size(), 4u);
  EXPECT_EQ(a.files["Big4.Bin"], s.read("big4.bin"));
  EXPECT_NE(a.err.find("big4.bin differs only in case"), std::string::npos);
  std::vector<std::string> small = {"p.pak"};
  for (int k = 0; k < 50; k++) {
    std::string name = "t" + std::to_string(k) + ".txt";
    s.write(name, as_string(TextLike(10 + k, k)));
    small.push_back(name);
  }
  ASSERT_EQ(Pack(s, small), 0);
  a = Restore("p.pak", f);
  EXPECT_EQ(a.exit_code, 0);
  EXPECT_EQ(a.err.find("DosCreateThread"), std::string::npos);
  EXPECT_EQ(a.files.size(), 50u);
}

// When threads cannot be created (none at all, or only some of those the
// workers, the pipeline and the upkeep want), the restore goes in line.
TEST_F(Ahead, ThreadsThatCannotBeCreatedLeaveTheRestoreInLine) {
  std::vector<std::string> args = {"p.pak"};
  args.insert(args.end(), kMixed.begin(), kMixed.end());
  ASSERT_EQ(Pack(s, args), 0);
  std::vector<Form> forms = {kInLine};
  for (const char* env : {"OS2_THREAD_LIMIT=0", "OS2_THREAD_LIMIT=1", "OS2_THREAD_LIMIT=2", "OS2_THREAD_LIMIT=9"}) {
    forms.push_back({env, false, 0, env});
    forms.push_back({env, false, 2, env});
  }
  Answer a = OneAnswer("p.pak", forms, "thread limits");
  EXPECT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.files.size(), kMixed.size());
  // The pipeline alone, from a single 1.3 file.
  ASSERT_EQ(Pack(s, {"--format=1.3", "one.pak", "big1.bin"}), 0);
  Answer one = OneAnswer("one.pak", {kInLine, {"no threads", false, 0, "OS2_THREAD_LIMIT=0"}}, "1.3 without threads");
  EXPECT_EQ(one.exit_code, 0) << one.err;
  EXPECT_EQ(one.files["big1.bin"], s.read("big1.bin"));
}

}  // namespace
