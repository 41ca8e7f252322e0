// Round trips pack -> unpack through the built programs, for every header
// version, with both forms of the decompressor.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utime.h>

#include <string>
#include <vector>

#include "lzw_encode.h"
#include "scratch.h"
#include "test_data.h"

namespace {

std::string xattr(const std::string& path, const char* name) {
  char buf[70000];
  ssize_t n = getxattr(path.c_str(), name, buf, sizeof buf);
  return n < 0 ? "<none>" : std::string(buf, (size_t)n);
}

// Gives 0 for a path that can't be read, which never equals the times the tests set, so an output
// that was not created fails the comparison.
time_t mtime(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

void set_mtime(const std::string& path, time_t t) {
  utimbuf u = {t, t};
  utime(path.c_str(), &u);
}

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// In real mode the system holds no extended attributes: files restore
// without them, with message 284.
const char kDiscarded[] =
    "The extended attributes for the file or directory\r\nwere discarded because the target file "
    "system does not\r\nsupport extended attributes.\r\n";

// The parameter selects the form of unpack: true runs it with OS2_REALMODE=1. googletest builds a
// new fixture for each test, so every one starts with empty scratch drives.
class Restore : public ::testing::TestWithParam<bool> {
 protected:
  bool real_mode() const { return GetParam(); }
  std::string with_eas(const std::string& value) const { return real_mode() ? "<none>" : value; }
  Scratch s;
};

struct ChainFile {
  std::string name;
  std::string data;
};

// Sizes sit on the edges: nothing at all, exactly 32,767 bytes, one byte more, the 16-bit maximum
// of 65,535, then several megabytes, one of them a single repeated byte. The order is the order in
// the chain, and the count must match the "6 file(s) unpacked" line expected below.
std::vector<ChainFile> chain_files() {
  return {
      {"empty.dat", ""},
      {"fill1.txt", as_string(TextLike(32767, 1))},
      {"spill.bin", as_string(BinaryLike(32768, 2))},
      {"max16.bin", as_string(RandomBytes(65535, 3))},
      {"code.bin", as_string(BinaryLike(3 << 20, 4))},
      {"run.dat", std::string(5 << 20, 'x')},
  };
}

TEST_P(Restore, ChainOfEveryHardSizeWithAnEaStreamInTheMiddle) {
  std::vector<ChainFile> files = chain_files();
  mkdir(s.path("in").c_str(), 0755);
  mkdir(s.path("out").c_str(), 0755);
  std::vector<std::string> args = {"chain.pak"};
  time_t when = 1000000000;  // an even second
  for (const ChainFile& f : files) {
    s.write("in/" + f.name, f.data);
    set_mtime(s.path("in/" + f.name), when);
    args.push_back("in/" + f.name);
    // One day and two seconds: every file gets its own date and time while the seconds stay even,
    // as in 1000000000, 1000086402, 1000172804.
    when += 86400 + 2;
  }
  // Only spill.bin, third in the chain, carries attributes, so an attribute stream lies between
  // the streams of its neighbours. This must happen before Pack reads the file.
  ASSERT_EQ(setxattr(s.path("in/spill.bin").c_str(), "user.ICON", "\x01\x02\x03", 3, 0), 0);
  ASSERT_EQ(setxattr(s.path("in/spill.bin").c_str(), "user.COMMENT", "middle", 6, 0), 0);
  ASSERT_EQ(Pack(s, args), 0);
  ProcResult r = Unpack(s, {"C:\\chain.pak", "C:\\out"}, real_mode());
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::string expect = "C:\\chain.pak\r\n";
  for (const ChainFile& f : files) expect += "- C:\\out\\" + f.name + "\r\n";
  expect += "       0 file(s) copied.\r\n       6 file(s) unpacked.\r\n";
  EXPECT_EQ(r.out, expect);
  // The whole error output is compared: in real mode the message appears once although the file
  // has two attributes, and the exit code is still 0.
  EXPECT_EQ(r.err, real_mode() ? kDiscarded : "");
  for (const ChainFile& f : files) {
    // EXPECT_TRUE on the comparison, not EXPECT_EQ, keeps megabytes of contents out of a failure
    // message.
    EXPECT_TRUE(s.read("out/" + f.name) == f.data) << f.name;
    EXPECT_EQ(mtime(s.path("out/" + f.name)), mtime(s.path("in/" + f.name))) << f.name;
  }
  EXPECT_EQ(xattr(s.path("out/spill.bin"), "user.ICON"), with_eas("\x01\x02\x03"));
  EXPECT_EQ(xattr(s.path("out/spill.bin"), "user.COMMENT"), with_eas("middle"));
  // The file before spill.bin must not pick up its attributes.
  EXPECT_EQ(xattr(s.path("out/fill1.txt"), "user.COMMENT"), "<none>");
}

TEST_P(Restore, EveryVersionAndLayoutChoice) {
  struct Case {
    const char* name;
    std::vector<std::string> pack_options;
  };
  // The names are more than labels: the loop tests their first three characters to decide whether
  // a second file is packed and whether attributes are expected.
  const Case cases[] = {
      {"1.1", {"--format=1.1"}},
      {"1.2 word 0x1400", {"--format=1.2", "--ver=0x1400"}},
      {"1.3", {"--format=1.3"}},
      {"1.3 zero groups", {"--format=1.3", "--zero-groups=5"}},
      {"2.0 zero groups", {"--zero-groups=7"}},
      {"2.0 name padding", {"--name-pad=4"}},
      {"2.0 unaligned name padding", {"--name-pad=2", "--zero-groups=1"}},
  };
  std::string data = as_string(TextLike(70000, 9));
  s.write("doc.txt", data);
  ASSERT_EQ(setxattr(s.path("doc.txt").c_str(), "user.TYPE", "text", 4, 0), 0);
  s.write("two.txt", "second file");
  set_mtime(s.path("doc.txt"), 1200000000);
  for (const Case& c : cases) {
    // The case's index in the array names its directory (out0, out1 and so on), so output left by
    // an earlier case can't satisfy a later one.
    std::string dir = std::string("out") + std::to_string(&c - cases);
    mkdir(s.path(dir).c_str(), 0755);
    std::vector<std::string> args = c.pack_options;
    args.push_back("x.pak");
    args.push_back("doc.txt");
    // rfind with position 0 matches only at the start, making it a prefix test. Only the 2.0 cases
    // pack two files.
    bool chain = std::string(c.name).rfind("2.0", 0) == 0;
    if (chain) args.push_back("two.txt");
    ASSERT_EQ(Pack(s, args), 0) << c.name;
    ProcResult r = Unpack(s, {"C:\\x.pak", "C:\\" + dir}, real_mode());
    EXPECT_EQ(r.exit_code, 0) << c.name << r.err;
    EXPECT_TRUE(s.read(dir + "/doc.txt") == data) << c.name;
    EXPECT_EQ(mtime(s.path(dir + "/doc.txt")), 1200000000) << c.name;
    // Cases named 1.1 and 1.2 expect no attributes in either mode; for 1.3 and 2.0 it depends on
    // the mode.
    bool has_eas = std::string(c.name).rfind("1.1", 0) != 0 && std::string(c.name).rfind("1.2", 0) != 0;
    EXPECT_EQ(xattr(s.path(dir + "/doc.txt"), "user.TYPE"), has_eas ? with_eas("text") : "<none>") << c.name;
    if (chain) {
      EXPECT_EQ(s.read(dir + "/two.txt"), "second file") << c.name;
    }
  }
}

TEST_P(Restore, Version13WithOnlyExtendedAttributes) {
  s.write("meta.txt", "contents not stored");
  ASSERT_EQ(setxattr(s.path("meta.txt").c_str(), "user.KEY", "value", 5, 0), 0);
  ASSERT_EQ(Pack(s, {"--format=1.3", "--no-data", "m.pak", "meta.txt"}), 0);
  mkdir(s.path("out").c_str(), 0755);
  ProcResult r = Unpack(s, {"C:\\m.pak", "C:\\out"}, real_mode());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // Empty contents also show that the file was created, since read returns "<missing>" for a file
  // it can't open.
  EXPECT_EQ(s.read("out/meta.txt"), "");
  EXPECT_EQ(xattr(s.path("out/meta.txt"), "user.KEY"), with_eas("value"));
  // With no contents stored, the attributes are all there is to restore. Real mode discards them,
  // so it counts 0 files where the other form counts 1.
  EXPECT_NE(r.out.find(real_mode() ? "0 file(s) unpacked" : "1 file(s) unpacked"), std::string::npos);
}

TEST_P(Restore, AttributesAndNeededFlagSurvive) {
  s.write("ro.txt", "read only");
  // Set while the file is still writable: Linux asks for write permission to set a user attribute,
  // which the chmod below takes away.
  ASSERT_EQ(setxattr(s.path("ro.txt").c_str(), "user.DOSATTRIB", "0x22", 4, 0), 0);
  chmod(s.path("ro.txt").c_str(), 0444);
  ASSERT_EQ(Pack(s, {"r.pak", "ro.txt"}), 0);
  mkdir(s.path("out").c_str(), 0755);
  ProcResult r = Unpack(s, {"C:\\r.pak", "C:\\out"}, real_mode());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat(s.path("out/ro.txt").c_str(), &st), 0);
  // Looks at the mode bits instead of trying to write, because root can write to a read-only file.
  EXPECT_FALSE(st.st_mode & S_IWUSR);
  // Expected in both modes, so it does not go through with_eas.
  EXPECT_EQ(xattr(s.path("out/ro.txt"), "user.DOSATTRIB"), "0x22");
}

// Streams whose end code, padding, zero groups or following header fall
// on the boundaries of the reader's buffers (512 then every 24,576 bytes
// for a first stream at offset 32) or of the single-threaded reads (every
// 24,576 bytes from offset 32).
TEST_P(Restore, PaddingAndHeadersAcrossInputBuffers) {
  static LzwEncoder enc;
  LzwEncoderInit(&enc);
  mkdir(s.path("out").c_str(), 0755);
  // 26 fixed bytes plus "a.dat" and its NUL make 32, already a multiple of 4, so the name needs no
  // padding.
  const size_t first_stream = 32;  // header of a 5-character name
  // The offset in the file to aim at: 24,608 in real mode, 25,088 otherwise.
  const size_t boundary = real_mode() ? first_stream + 24576 : 512 + 24576;
  std::vector<uint8_t> data = RandomBytes(40000, 11);
  s.write("b.txt", as_string(TextLike(3000, 12)));
  int made = 0;
  size_t n = 10000;
  for (;; n += 100) {  // coarse: the stream grows about 1.4 bytes per byte
    std::vector<uint8_t> stream;
    LzwEncodeStream(&enc, data.data(), n, &stream);
    // Stops while the stream's end is still short of the boundary, by less than 200 bytes, so that
    // the fine loop can approach it in small steps.
    if (first_stream + stream.size() + 200 > boundary) break;
  }
  // Three more random bytes add about four to the stream. Only sizes whose stream ends from 40
  // bytes before the boundary to 4 after it are packed and unpacked, 24 at most.
  for (; n < 24000 && made < 24; n += 3) {
    std::vector<uint8_t> stream;
    LzwEncodeStream(&enc, data.data(), n, &stream);
    size_t end = first_stream + stream.size();
    if (end > boundary + 4) break;
    if (end + 40 < boundary) continue;
    made++;
    s.write("a.dat", std::vector<unsigned char>(data.begin(), data.begin() + (long)n));
    ASSERT_EQ(Pack(s, {"--zero-groups=3", "p.pak", "a.dat", "b.txt"}), 0);
    ProcResult r = Unpack(s, {"C:\\p.pak", "C:\\out"}, real_mode());
    ASSERT_EQ(r.exit_code, 0) << n << r.err;
    EXPECT_EQ(s.read("out/a.dat").size(), n);
    EXPECT_TRUE(s.read("out/a.dat") == std::string(data.begin(), data.begin() + (long)n)) << n;
    EXPECT_EQ(s.read("out/b.txt"), s.read("b.txt")) << n;
  }
  // Guards the search itself: if the stream sizes changed so that few ends fell near the boundary,
  // the loop would pass without testing anything.
  EXPECT_GT(made, 5);
}

INSTANTIATE_TEST_SUITE_P(Forms, Restore, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "SingleThreaded" : "Pipeline"; });

}  // namespace
