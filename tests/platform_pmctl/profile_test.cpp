// The user profile: round trips through the Prf calls, the text form, a
// profile that does not parse, and two processes writing at once.
#include <os2.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "pm/shell/profile_store.h"
#include "pm/shell/profile_text.h"

namespace {

// Exercises the profile at two levels: the Prf calls against real files in a scratch directory,
// and the text functions that parse, format, search and edit a profile in memory. The fixture
// points OS2_INI at a fresh path, so a test starts with no stored settings, and read_file fetches
// the raw text to check what was written. Lines that do not parse are a recurring theme: they
// answer no query, yet they survive changes made elsewhere. The last test forks two writers and
// reads the file while they work.
std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened gives an empty string, so a missing profile shows up as a failed
  // comparison in the caller.
  s << in.rdbuf();
  return s.str();
}

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
    // array and not a string literal.
    char pattern[] = "/tmp/pmctl_profile_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
    // The folder "sub" is not created here, so the first write has to make it.
    m_ini = m_dir + "/sub/os2.ini";
    setenv("OS2_INI", m_ini.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("OS2_INI");
    std::string cmd = "rm -rf '" + m_dir + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  std::string m_dir, m_ini;
};

TEST_F(ProfileTest, StringAndIntRoundTrip) {
  char buf[64];
  // Without a default, a missing key gives an empty string and length 0. Otherwise the returned
  // length includes the terminating zero, as with "dflt", which gives 5.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "SrcDir", nullptr, buf, sizeof buf), 0u);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "SrcDir", "dflt", buf, sizeof buf), 5u);
  EXPECT_STREQ(buf, "dflt");
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "App", "TranType", 7), 7);

  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "App", "SrcDir", "c:\\data"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "App", "TranType", "2"));
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "SrcDir", "dflt", buf, sizeof buf), 8u);
  EXPECT_STREQ(buf, "c:\\data");
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "App", "TranType", 0), 2);
  // Names are compared exactly.
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "app", "TranType", -5), -5);

  // Cut to the buffer, always terminated.
  char small[4];
  // Four bytes hold "c:\" and the zero, and the call returns the 4 bytes stored, not the 8 of the
  // full value.
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "App", "SrcDir", nullptr, small, sizeof small), 4u);
  EXPECT_STREQ(small, "c:\\");

  ULONG size = 0;
  ASSERT_TRUE(PrfQueryProfileSize(HINI_PROFILE, "App", "SrcDir", &size));
  EXPECT_EQ(size, 8u);  // the terminating zero is stored
  // The file holds the backslash doubled, as its escaped form, and the terminating zero of the
  // value does not appear in the text.
  EXPECT_NE(read_file(m_ini).find("SrcDir=c:\\\\data\n"), std::string::npos);
}

TEST_F(ProfileTest, FailuresAreReportedThroughWinGetLastError) {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  // Reading the last error also resets it, so this call makes sure that the first check below sees
  // its own error and not an older one.
  WinGetLastError(hab);
  EXPECT_FALSE(PrfWriteProfileString((HINI)1234, "A", "k", "v"));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_INI_FILE_HANDLE);
  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, nullptr, "k", "v"));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_INVALID_PARM);
  ULONG size = 0;
  EXPECT_FALSE(PrfQueryProfileSize(HINI_PROFILE, "Nothing", "here", &size));
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(hab)), PMERR_NOT_IN_IDX);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
}

// An optional sign and the digits after it count, and reading stops at the first other character,
// so "12abc" gives 12. Text without digits gives 0 and not the default 555, because the key
// exists. Numbers too large for a LONG are held at its limits.
TEST_F(ProfileTest, IntParsingTable) {
  struct Row {
    const char* text;
    LONG value;
  } rows[] = {{"42", 42}, {"-17", -17}, {"+3", 3}, {"12abc", 12}, {"abc", 0}, {"", 0},
              {"99999999999", 0x7FFFFFFF}, {"-99999999999", (LONG)0x80000000}};
  for (const Row& row : rows) {
    ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "N", "k", row.text));
    EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "N", "k", 555), row.value) << row.text;
  }
}

TEST_F(ProfileTest, DeleteKeyAndApplicationAndListNames) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k1", "1"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k2", "2"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "B", "k", "3"));

  char list[64];
  ULONG n = PrfQueryProfileString(HINI_PROFILE, nullptr, nullptr, nullptr, list, sizeof list);
  // A list of names ends each name with a zero and the list with one more, so A and B take 5
  // bytes. The comparison needs an explicit length because of those zeros.
  EXPECT_EQ(std::string(list, n), std::string("A\0B\0\0", 5));
  n = PrfQueryProfileString(HINI_PROFILE, "A", nullptr, nullptr, list, sizeof list);
  EXPECT_EQ(std::string(list, n), std::string("k1\0k2\0\0", 7));

  // A null value deletes the key, and a null key further down deletes the whole application. A
  // null application is refused.
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k1", nullptr));
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "A", "k1", -1), -1);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "A", "k2", -1), 2);
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", nullptr, nullptr));
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "A", "k2", -1), -1);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "B", "k", -1), 3);
  n = PrfQueryProfileString(HINI_PROFILE, nullptr, nullptr, nullptr, list, sizeof list);
  EXPECT_EQ(std::string(list, n), std::string("B\0\0", 3));

  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, nullptr, "k", "v"));
  EXPECT_FALSE(PrfWriteProfileString((HINI)1234, "A", "k", "v"));
}

TEST_F(ProfileTest, BinaryDataRoundTrip) {
  unsigned char data[256];
  // The data contains each byte value once, among them zero, newline and backslash, which the text
  // form cannot hold as they are.
  for (int i = 0; i < 256; ++i) data[i] = static_cast<unsigned char>(255 - i);
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, "Bin", "all", data, sizeof data));
  unsigned char back[300] = {};
  ULONG len = sizeof back;
  ASSERT_TRUE(PrfQueryProfileData(HINI_PROFILE, "Bin", "all", back, &len));
  ASSERT_EQ(len, 256u);
  EXPECT_EQ(std::memcmp(back, data, 256), 0);

  len = 10;
  // Unlike the string query, which cuts, the data query fails when 256 bytes do not fit into 10,
  // and the length stays as the caller set it.
  EXPECT_FALSE(PrfQueryProfileData(HINI_PROFILE, "Bin", "all", back, &len));
  EXPECT_EQ(len, 10u);

  // A value of length 0 is still a stored value: the query succeeds and reports 0 bytes, where a
  // missing key would fail.
  ASSERT_TRUE(PrfWriteProfileData(HINI_PROFILE, "Bin", "empty", data, 0));
  len = sizeof back;
  EXPECT_TRUE(PrfQueryProfileData(HINI_PROFILE, "Bin", "empty", back, &len));
  EXPECT_EQ(len, 0u);
}

TEST_F(ProfileTest, SystemProfileIsSearchedAfterTheUserProfile) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "S", "both", "system"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "S", "sysonly", "s"));
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "S", "both", "user"));
  char buf[32];
  PrfQueryProfileString(HINI_PROFILE, "S", "both", nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "user");
  PrfQueryProfileString(HINI_PROFILE, "S", "sysonly", nullptr, buf, sizeof buf);
  EXPECT_STREQ(buf, "s");
  // The fall back to the system profile belongs to HINI_PROFILE; asking HINI_USERPROFILE finds
  // nothing for a key that is stored in the system profile alone.
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "S", "sysonly", nullptr, buf, sizeof buf), 0u);
  EXPECT_NE(read_file(m_dir + "/sub/os2sys.ini").find("sysonly=s"), std::string::npos);
}

TEST_F(ProfileTest, DefaultLocationFollowsXdgConfigHome) {
  // The fixture has set OS2_INI, which would otherwise decide the location.
  unsetenv("OS2_INI");
  // The old value is copied into a string because setenv may invalidate the pointer from getenv.
  // The checks that follow are EXPECTs, so a failure still reaches the lines that restore it.
  std::string old = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
  setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "X", "k", "v"));
  EXPECT_NE(read_file(m_dir + "/os2/os2.ini").find("k=v"), std::string::npos);
  if (old.empty()) unsetenv("XDG_CONFIG_HOME");
  else setenv("XDG_CONFIG_HOME", old.c_str(), 1);
}

TEST_F(ProfileTest, LinesThatDoNotParseAreKeptAndTheRestAnswers) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k", "v"));
  {
    std::ofstream out(m_ini, std::ios::app);
    out << "Window=#zz\nthis line is no record\n[B\nb=1\n[C]\nc=2\n";
  }
  testing::internal::CaptureStderr();
  char buf[16];
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "A", "k", "d", buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "v");
  EXPECT_EQ(PrfQueryProfileString(HINI_PROFILE, "A", "Window", "d", buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "d") << "a line that does not parse answers no query";
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "C", "c", 0), 2);
  EXPECT_EQ(PrfQueryProfileInt(HINI_PROFILE, "B", "b", 0), 0) << "its section cannot be named";
  ULONG size = 0;
  // With both names null the size is that of the application list, 5 bytes for A and C. The data
  // query then fills a buffer of exactly that size.
  ASSERT_TRUE(PrfQueryProfileSize(HINI_PROFILE, nullptr, nullptr, &size));
  std::vector<char> names(size);
  ASSERT_TRUE(PrfQueryProfileData(HINI_PROFILE, nullptr, nullptr, names.data(), &size));
  EXPECT_EQ(std::string(names.data(), size), std::string("A\0C\0\0", 5));

  // The new key goes behind the last line of [A], which is an unreadable one, and in front of
  // "[B", so a broken section header still ends the section before it.
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k2", "v2"));
  EXPECT_EQ(read_file(m_ini),
            "; profile: [application] then key=text or key=#hex per line\n"
            "[A]\nk=v\nWindow=#zz\nthis line is no record\nk2=v2\n[B\nb=1\n[C]\nc=2\n");
  // Writing the key replaces the line in its place.
  EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "Window", "w"));
  EXPECT_NE(read_file(m_ini).find("[A]\nk=v\nWindow=w\nthis line"), std::string::npos);
  // The capture covers the queries and both writes, so the exact comparison also proves that the
  // message is not repeated.
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "platform_pmctl_tests: the profile " + m_ini +
                      ": line 4 (and 2 more lines) cannot be read; such lines answer no query and are kept as "
                      "they are\n")
      << "said once, naming the file and the first line";
}

TEST_F(ProfileTest, AProfileThatCannotBeWrittenIsLeftAloneAndSaysWhy) {
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "A", "k", "v"));
  ASSERT_EQ(chmod(m_ini.c_str(), 0444), 0);
  std::string before = read_file(m_ini);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, "A", "k", "new"));
  EXPECT_EQ(WinGetLastError(0) & 0xFFFF, (ULONG)PMERR_INI_WRITE_FAIL);
  // A second failing write is made on purpose: the captured text must still hold one message.
  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, "A", "k2", "new"));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(read_file(m_ini), before) << "a read-only profile is not replaced";
  EXPECT_EQ(said, "platform_pmctl_tests: cannot write the profile " + m_ini +
                      ": Permission denied; the settings are not saved\n")
      << "said once";
  char buf[8];
  PrfQueryProfileString(HINI_PROFILE, "A", "k", "", buf, sizeof buf);
  EXPECT_STREQ(buf, "v");
  chmod(m_ini.c_str(), 0644);

  // A profile whose folder cannot be made.
  std::ofstream(m_dir + "/file") << "x";
  // "file" is a regular file, so no folder of that name can be made. The path differs from the one
  // reported before, and a message is expected for it again.
  setenv("OS2_INI", (m_dir + "/file/os2.ini").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(PrfWriteProfileString(HINI_PROFILE, "A", "k", "v"));
  said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot write the profile " + m_dir + "/file/os2.ini: Not a directory"), std::string::npos)
      << said;
}

// The names contain characters that have a meaning in the text form, such as "=", "[", "#", ";"
// and the backslash, besides control bytes, a high byte and blanks at either end. Each one serves
// as application, key and value.
TEST(ProfileText, NamesAndValuesWithAnyBytesRoundTrip) {
  const std::string names[] = {"plain", "a=b", "[x]", "#hash", ";semi", "back\\slash",
                               std::string("\x01\x7f\xfe", 3), "tail ", " lead"};
  for (const std::string& name : names) {
    os2::ProfileStore store;
    os2::profile_set(&store, name, name, name + '\0');
    // This value has a zero inside and none at the end, unlike a string written by
    // PrfWriteProfileString, and both facts must survive the trip.
    os2::profile_set(&store, name, "bin", std::string("a\0b", 3));
    os2::ProfileStore back;
    std::string text = os2::profile_format(store);
    ASSERT_EQ(os2::profile_parse(text, &back), 0) << text;
    const os2::ProfileKey* k = os2::profile_find_key(back, name, name);
    ASSERT_NE(k, nullptr) << text;
    EXPECT_EQ(k->m_value, name + '\0');
    k = os2::profile_find_key(back, name, "bin");
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->m_value, std::string("a\0b", 3));
    // The formatted text may contain printable ASCII and newlines and nothing else, so other bytes
    // have to be escaped.
    for (char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7f)) << text;
  }
}

// The result is the first bad line, or 0. Refused are a key before any section, a line without
// "=", an empty key name, an odd number of hex digits, an unknown escape, an unclosed section
// header and "\x" with one digit.
TEST(ProfileText, BadLinesAreReportedByNumber) {
  struct Row {
    const char* text;
    int bad_line;
  } rows[] = {
      {"[A]\nk=v\n", 0},          {"; c\n\n[A]\nk=#00ff\n", 0}, {"k=v\n", 1},
      {"[A]\nnovalue\n", 2},      {"[A]\n=v\n", 2},             {"[A]\nk=#0\n", 2},
      {"[A]\nk=bad\\q\n", 2},     {"[A\nk=v\n", 1},             {"[A]\nk=\\x4\n", 2},
  };
  for (const Row& row : rows) {
    os2::ProfileStore store;
    EXPECT_EQ(os2::profile_parse(row.text, &store), row.bad_line) << row.text;
  }
}

TEST(ProfileText, ChangesTouchOnlyTheirLines) {
  const std::string base = "; kept comment\n[A]\nk=v\nWindow=#zz\n\n[B\nb=1\n[C]\nc=2\n[A]\nk=again\n";
  // The stored value carries the terminating zero of a string, which is why it is written as plain
  // text, k=new.
  std::string v = std::string("new") + '\0';
  struct Row {
    const char* name;
    const char* app;
    const char* key;
    const std::string* value;
    std::string expected;
  } rows[] = {
      {"existing key: first line replaced, the other dropped", "A", "k", &v,
       "; kept comment\n[A]\nk=new\nWindow=#zz\n\n[B\nb=1\n[C]\nc=2\n[A]\n"},
      {"a line that does not parse replaced in place", "A", "Window", &v,
       "; kept comment\n[A]\nk=v\nWindow=new\n\n[B\nb=1\n[C]\nc=2\n[A]\nk=again\n"},
      {"new key after the first section's last line", "C", "d", &v,
       "; kept comment\n[A]\nk=v\nWindow=#zz\n\n[B\nb=1\n[C]\nc=2\nd=new\n[A]\nk=again\n"},
      {"new application at the end", "D", "d", &v, base + "[D]\nd=new\n"},
      {"a section that does not parse is never the application", "B", "b", &v, base + "[B]\nb=new\n"},
      {"removed key", "A", "k", nullptr, "; kept comment\n[A]\nWindow=#zz\n\n[B\nb=1\n[C]\nc=2\n[A]\n"},
      {"removed application", "A", nullptr, nullptr, "; kept comment\n[B\nb=1\n[C]\nc=2\n"},
  };
  for (const Row& row : rows) {
    std::string text = base;
    // A null key removes the application, which takes out both [A] sections together with the
    // unreadable and blank lines in them.
    EXPECT_TRUE(os2::profile_text_change(&text, row.app, row.key, row.value)) << row.name;
    EXPECT_EQ(text, row.expected) << row.name;
  }
  std::string text = base;
  // Removing what is not there returns false and leaves the text as it was.
  EXPECT_FALSE(os2::profile_text_change(&text, "Z", "z", nullptr));
  EXPECT_EQ(text, base);

  // A query finds what a parse finds, and the same lines do not parse.
  os2::ProfileStore store;
  EXPECT_EQ(os2::profile_parse(base, &store), 4);
  for (const char* key : {"k", "Window", "b", "c"})
    for (const char* app : {"A", "B", "C"}) {
      std::string value;
      std::vector<int> bad;
      // The direct search in the text has to agree with parsing first and searching the store, for
      // the 12 pairs of key and application. That includes B and b, which neither may find, and
      // the list of bad lines.
      const os2::ProfileKey* k = os2::profile_find_key(store, app, key);
      EXPECT_EQ(os2::profile_text_find(base, app, key, &value, &bad), k != nullptr) << app << " " << key;
      if (k) {
        EXPECT_EQ(value, k->m_value);
      }
      EXPECT_EQ(bad, store.m_bad_lines);
    }
}

// Two processes each write their own keys as fast as they can while this
// process reads: no write is lost and every read sees a whole file.
TEST_F(ProfileTest, TwoWritingProcessesLoseNothing) {
  const int kKeys = 150;
  // The file exists before the writers start, so the first read below does not depend on how far
  // they have got.
  ASSERT_TRUE(PrfWriteProfileString(HINI_PROFILE, "Shared", "start", "1"));
  pid_t children[2];
  for (int c = 0; c < 2; ++c) {
    children[c] = fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      alarm(60);  // a child that hangs dies instead
      for (int i = 0; i < kKeys; ++i) {
        std::string key = "w" + std::to_string(c) + "_" + std::to_string(i);
        if (!PrfWriteProfileString(HINI_PROFILE, "Shared", key.c_str(), key.c_str())) _exit(2);
      }
      // _exit ends the child at once. Returning or calling exit would carry on with the test
      // program's own code in the child, such as TearDown, which removes the directory that the
      // others still use. Status 2 marks a failed write.
      _exit(0);
    }
  }
  int torn_reads = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int done = 0, status[2] = {-1, -1};
  while (done < 2 && std::chrono::steady_clock::now() < deadline) {
    os2::ProfileStore store;
    // The file is read directly and not through the Prf calls, so a half written state that fails
    // to parse would be counted as a torn read.
    std::string text = read_file(m_ini);
    if (os2::profile_parse(text, &store) != 0) ++torn_reads;
    for (int c = 0; c < 2; ++c) {
      // WNOHANG lets the reading go on while the writers run. A child that has been collected is
      // set to 0, so it is neither waited for again nor killed below.
      if (children[c] > 0 && waitpid(children[c], &status[c], WNOHANG) == children[c]) {
        children[c] = 0;
        ++done;
      }
    }
  }
  // Writers still running after the deadline are killed and collected before the assertion, so
  // none goes on writing once the test has ended.
  for (int c = 0; c < 2; ++c)
    if (children[c] > 0) kill(children[c], SIGKILL), waitpid(children[c], &status[c], 0);
  ASSERT_EQ(done, 2) << "writers did not finish in time";
  for (int c = 0; c < 2; ++c) ASSERT_TRUE(WIFEXITED(status[c]) && WEXITSTATUS(status[c]) == 0);
  EXPECT_EQ(torn_reads, 0);
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < kKeys; ++i) {
      std::string key = "w" + std::to_string(c) + "_" + std::to_string(i);
      char buf[32];
      // The default is empty and the stored value equals the key, so a lost write among the 300
      // shows up as a mismatch that names the key.
      PrfQueryProfileString(HINI_PROFILE, "Shared", key.c_str(), "", buf, sizeof buf);
      EXPECT_EQ(key, buf);
    }
}

}  // namespace
