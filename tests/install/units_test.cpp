// The bootstrap's rules without windows: options, full paths and the source
// directory, the error table and the severity, and the words handed to the
// two child programs (checked against the platform's own split).
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "install.h"
#include "resources/ids.h"
#include "sequence.h"
#include "host/drives.h"
#include "host/process.h"

namespace {

// Feeds tables of inputs to the bootstrap's path, option, error and quoting functions. Small
// helpers turn the filled buffers into strings, and SourceOf answers "(none)" when no directory
// could be derived. Quoted text is split again by the platform, so the tests check the words a
// child receives and not just the spelling. Drives and code page are process-wide settings taken
// from the environment: a test that changes them calls os2::reload_settings afterwards, and once
// more after undoing the change.
std::string SourceOf(const std::string& full)
{
  CHAR dir[264];
  return SourceDirFromPath(full.c_str(), dir, sizeof dir) ? dir : "(none)";
}

// First of all: the lead-byte table is fetched once per process.
TEST(Dbcs, LastBackslashIsNeverASecondByte)
{
  // Code page 932: 0x81 leads a double-byte character whose second byte is 0x5C.
  setenv("OS2_CODEPAGE", "932", 1);
  os2::reload_settings();
  // The literal is broken before DIR because \x5C would otherwise take the D as a further hex
  // digit. The cut belongs at the backslash before INSTALL.EXE.
  EXPECT_EQ(std::string("C:\\\x81\x5C" "DIR"), SourceOf("C:\\\x81\x5C" "DIR\\INSTALL.EXE"));
  // The last byte is 0x5C but belongs to the character begun by 0x81, so the cut falls at the
  // backslash after the colon, and a root keeps its backslash.
  EXPECT_EQ(std::string("C:\\"), SourceOf("C:\\\x81\x5C"));
  unsetenv("OS2_CODEPAGE");
  os2::reload_settings();
}

// A null stateFile means that only the length is checked, and it must be 255.
struct ParseCase {
  std::vector<std::string> args;
  bool unattended;
  const char* stateFile;
  bool tooLong;
};

TEST(ParseCommandLine, OptionSpellings)
{
  // If it were set, every row would come out unattended.
  unsetenv("REMOTE_INSTALL_STATE");
  // One character more than the longest name accepted. Such a name leaves stateFile empty and sets
  // tooLong; a later option that fits clears the mark again, as the last row shows.
  const std::string longPath = "/l1=" + std::string(256, 'a');
  const ParseCase cases[] = {
    {{"/x"}, true, "", false},
    {{"/X"}, true, "", false},
    {{"-x"}, true, "", false},
    {{"-X"}, true, "", false},
    {{"/xx"}, false, "", false},
    {{"x"}, false, "", false},
    {{"/y"}, false, "", false},
    {{"/L1:C:\\LOG\\STATE.OUT"}, false, "C:\\LOG\\STATE.OUT", false},
    {{"-l1=a.out"}, false, "a.out", false},
    {{"/l1="}, false, "", false},
    {{"/l1=first", "/x", "/L1=second"}, true, "second", false},
    {{"/l2=no"}, false, "", false},
    {{longPath}, false, "", true},
    {{"/l1=" + std::string(255, 'b')}, false, nullptr, false},
    {{longPath, "/l1=fits"}, false, "fits", false},
  };
  for (const ParseCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("INSTALL")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    INSTALLOPTIONS options;
    // Filled with junk so that a field ParseCommandLine fails to set shows up in the checks below.
    memset(&options, 0x55, sizeof options);
    ParseCommandLine((int)argv.size(), argv.data(), &options);
    // Shortened so that a failing long row does not print its 256 letters.
    std::string first = c.args[0].substr(0, 20);
    EXPECT_EQ(c.unattended, (options.optionFlags & OPTION_UNATTENDED) != 0) << first;
    EXPECT_EQ(0, options.optionFlags & ~OPTION_UNATTENDED) << first;
    if (c.stateFile) {
      EXPECT_STREQ(c.stateFile, options.stateFile) << first;
    } else {
      EXPECT_EQ(255u, strlen(options.stateFile)) << first;
    }
    EXPECT_EQ(c.tooLong, options.tooLong != 0) << first;
  }
}

TEST(ParseCommandLine, RemoteInstallStateInTheEnvironmentEvenEmpty)
{
  char* argv[] = {const_cast<char*>("INSTALL")};
  INSTALLOPTIONS options;
  unsetenv("REMOTE_INSTALL_STATE");
  ParseCommandLine(1, argv, &options);
  EXPECT_EQ(0, options.optionFlags);
  // Being present is what counts, not the value: unset gives 0, an empty string gives
  // OPTION_UNATTENDED.
  setenv("REMOTE_INSTALL_STATE", "", 1);
  ParseCommandLine(1, argv, &options);
  EXPECT_EQ(OPTION_UNATTENDED, options.optionFlags);
  unsetenv("REMOTE_INSTALL_STATE");
}

// The drive table of these tests: A: and C: on scratch directories.
class PathTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    char tmpl[] = "/tmp/install-units-XXXXXX";
    m_root = mkdtemp(tmpl);
    std::string a = m_root + "/a", c = m_root + "/c";
    ASSERT_EQ(0, system(("mkdir -p " + a + "/DISK1 " + c).c_str()));
    // DISK1 exists only below A:, which is also marked removable; C: is an empty directory.
    setenv("OS2_DRIVES", ("A:=" + a + ",removable;C:=" + c).c_str(), 1);
    os2::reload_settings();
  }
  void TearDown() override
  {
    system(("rm -rf " + m_root).c_str());
    unsetenv("OS2_DRIVES");
    // Without this the platform would go on using drives whose directories have just been removed.
    os2::reload_settings();
  }
  std::string m_root;
};

std::string FullPath(const char* path)
{
  CHAR out[288];
  MakeFullPath(path, out, sizeof out);
  return out;
}


TEST_F(PathTest, FullPathAndSourceDirectory)
{
  // Drives count from 1, so 1 is A: and 3 is C:.
  ASSERT_EQ((APIRET)NO_ERROR, DosSetDefaultDisk(1));
  ASSERT_EQ((APIRET)NO_ERROR, DosSetCurrentDir("A:\\"));
  EXPECT_EQ("A:\\INSTALL", FullPath("INSTALL"));
  EXPECT_EQ("A:\\", SourceOf(FullPath("INSTALL")));
  // Each drive keeps its own current directory. With C: as the default, A:INSTALL still resolves
  // through A:\DISK1.
  ASSERT_EQ((APIRET)NO_ERROR, DosSetCurrentDir("A:\\DISK1"));
  ASSERT_EQ((APIRET)NO_ERROR, DosSetDefaultDisk(3));
  EXPECT_EQ("A:\\DISK1\\INSTALL", FullPath("A:INSTALL"));
  EXPECT_EQ("A:\\DISK1", SourceOf(FullPath("A:INSTALL")));
  EXPECT_EQ("A:\\DISK1\\INSTALL", FullPath("a:INSTALL"));
  // A path from the root takes only the default drive; the ".." stays in it unresolved.
  EXPECT_EQ("C:\\X\\..\\Y", FullPath("\\X\\..\\Y"));
  EXPECT_EQ("C:\\DISK1\\INSTALL.EXE", FullPath("C:\\DISK1\\INSTALL.EXE"));
  EXPECT_EQ("C:\\DISK1", SourceOf("C:\\DISK1\\INSTALL.EXE"));
  EXPECT_EQ("Q:X", FullPath("Q:X")) << "a drive that cannot be asked";
  EXPECT_EQ("", FullPath(""));
  EXPECT_EQ("(none)", SourceOf("INSTALL"));
  // A path that does not fit the buffer is refused, not cut.
  CHAR small[8];
  // The path needs 15 bytes with its terminator and its directory 10, so neither fits in 8.
  MakeFullPath("C:\\LONGER\\NAME", small, sizeof small);
  EXPECT_STREQ("", small);
  CHAR dir[8];
  EXPECT_FALSE(SourceDirFromPath("C:\\LONGER\\NAME", dir, sizeof dir));
}

TEST(Errors, CodesToMessagesAndSeverity)
{
  // Several codes share a message. The bare 4660 gives the same one as IERR_EXEC_FAILED, and the
  // unattended progress test counts on that.
  const struct { ULONG code, id; } table[] = {
    {IERR_NO_TARGET_DRIVE, IDS_CREATE_DIR}, {IERR_CREATE_DIR, IDS_CREATE_DIR},
    {IERR_NOT_FOUND, IDS_NOT_FOUND},        {IERR_PACKED_FILE_MISSING, IDS_NOT_FOUND},
    {IERR_FILE_IN_USE, IDS_IN_USE},         {IERR_DISK_FULL, IDS_DISK_FULL},
    {IERR_WRITE_FAILED, IDS_TRANSFER},      {IERR_NO_MEMORY, IDS_NO_MEMORY},
    {IERR_EXEC_FAILED, IDS_EXEC_UNPACK},    {IERR_UNPACK_ABENDED, IDS_UNPACK_DATA},
    {IERR_UNPACK_FAILED, IDS_UNPACK_DATA},  {IERR_START_FAILED, IDS_START_UTILITY},
    {IERR_NAME_TOO_LONG, IDS_NAME_TOO_LONG}, {4660, IDS_EXEC_UNPACK},
    {ERROR_QUE_INVALID_HANDLE, IDS_EXEC_UNPACK},
  };
  for (const auto& row : table) EXPECT_EQ(row.id, ErrorStringId(row.code)) << row.code;

  const struct { ULONG before; const char* text; ULONG after; } severity[] = {
    {0, "QZXIE603: text", 5636}, {3, "QZXIW603: text", 5636}, {0, "QZXIF603: text", 5636},
    {0, "QZXII603: text", 0},    {7000, "QZXIE603: text", 7000}, {0, "QZXIE603 text", 0},
    {0, "short", 0},             {0, "", 0},
  };
  for (const auto& row : severity) EXPECT_EQ(row.after, ApplyMessageSeverity(row.before, row.text)) << row.text;
}

std::vector<std::string> Split(const std::string& tail)
{
  std::vector<std::string> words;
  os2::split_tail(tail, &words);
  return words;
}

TEST(ChildArguments, QuotedSoThatTheChildSeesTheWordsMeant)
{
  // The hard cases are backslashes before a quote or at the end, where they meet the closing
  // quote, and the empty word, which must still arrive as one word.
  const char* words[] = {"plain", "C:\\A B", "ends\\", "C:\\A B\\", "a\"b", "", "\\\\server\\x y\\\\", "two\\\\\"q"};
  for (const char* w : words) {
    CHAR out[128];
    ULONG n = QuoteArgument(out, w);
    // With NULL it only measures; both calls give the length without the terminator.
    EXPECT_EQ(n, QuoteArgument(NULL, w));
    EXPECT_EQ(n, strlen(out));
    std::vector<std::string> split = Split(out);
    ASSERT_EQ(1u, split.size()) << out;
    EXPECT_EQ(w, split[0]) << out;
  }
  CHAR out[32];
  QuoteArgument(out, "C:\\A B");
  EXPECT_STREQ("\"C:\\A B\"", out) << "ordinary arguments as the Part writes them";
}

struct ArgCase {
  const char* source;
  std::vector<std::string> args;
  bool unattended;
  const char* expected;
};

TEST(ChildArguments, UtilityArgumentString)
{
  // An unattended run adds /x unless the arguments already hold /x or /X. A -x does not count, so
  // the second row gets /x after it. The source is quoted only when it contains a space.
  const ArgCase cases[] = {
    {"A:\\", {"/x", "C:\\A B"}, true, "/4=A:\\ \"/x\" \"C:\\A B\""},
    {"A:\\", {"/l1=C:\\X.OUT", "-x"}, true, "/4=A:\\ \"/l1=C:\\X.OUT\" \"-x\" /x"},
    {"A:\\", {}, true, "/4=A:\\ /x"},
    {"A:\\", {}, false, "/4=A:\\"},
    {"D:\\DISK1", {"/X"}, true, "/4=D:\\DISK1 \"/X\""},
    {"C:\\MY MEDIUM", {"end\\"}, false, "/4=\"C:\\MY MEDIUM\" \"end\\\\\""},
  };
  for (const ArgCase& c : cases) {
    std::vector<char*> argv{const_cast<char*>("INSTALL")};
    for (const std::string& a : c.args) argv.push_back(const_cast<char*>(a.c_str()));
    PSZ text = BuildUtilityArguments(c.source, (int)argv.size(), argv.data(), c.unattended);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ(c.expected, text);
    std::vector<std::string> split = Split(text);
    // At least, not exactly: an added /x makes one word more, as in the second row with four words
    // for two arguments.
    ASSERT_GE(split.size(), 1 + c.args.size()) << text;
    EXPECT_EQ(std::string("/4=") + c.source, split[0]);
    for (size_t i = 0; i < c.args.size(); i++) EXPECT_EQ(c.args[i], split[1 + i]) << text;
    // The string belongs to the caller and is released with free.
    free(text);
  }
}

}  // namespace
