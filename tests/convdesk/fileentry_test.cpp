// The file name field rules on a scratch drive table with two drives
// (see scratch_drives.h), the base directory being c:\data.
#include <gtest/gtest.h>
#include <os2.h>
#include <string.h>
#include <string>
#include <vector>
#include "fake_messages.h"
#include "fileentry.h"
#include "request.h"
#include "scratch_drives.h"

namespace {

// Runs typed file name texts through ParseFileEntry, ParseNameList and ResolveEntryDirectory and
// compares results, directories, names and messages. ScratchRoot comes first in each test, because
// the expected paths, sizes and current directories belong to its drives. A row of EntryCase goes
// through Check, which parses it, reads the names out of the global RunRequest and frees them
// again, so that the next row starts with no list.
struct EntryCase {
  const char* text;
  SHORT result;
  const char* dir;                  // result directory
  std::vector<std::string> names;   // FileNames afterwards
  const char* message;              // the one message shown, or NULL
};

class ParseFileEntryTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ScratchRoot();
    RecordedMessages.clear();
    strcpy(RunRequest.SrcDir, "c:\\data");
    RunRequest.FileNames = NULL;
    RunRequest.TotalBytes = -5;
  }

  // Runs one row from parse to release. The order matters: the names are copied into strings
  // before FreeFileNames, and the closing checks require a null list and a balanced wait pointer
  // after failures as well as successes.
  void Check(const EntryCase& c, BOOL report)
  {
    SCOPED_TRACE(std::string("text '") + c.text + "'");
    RecordedMessages.clear();
    // The parser cuts the text in place, so it gets a writable copy instead of the string literal
    // of the row.
    char text[2001];
    strcpy(text, c.text);
    char dir[CCH_PATHNAME] = "untouched";
    SHORT r = ParseFileEntry(text, "c:\\data", dir, HWND_DESKTOP, report);
    EXPECT_EQ(c.result, r);
    // A result of ENTRY_NOTHING promises nothing about the directory, so the empty dir in those
    // rows is not compared.
    if (c.result != ENTRY_NOTHING) {
      EXPECT_STREQ(c.dir, dir);
    }
    // A positive result is itself the number of names. ENTRY_PATTERN also leaves one entry, the
    // pattern: "*.gdo" gives names {"*.gdo"} and must be freed with count 1. Other results own no
    // names.
    LONG count = r >= 1 ? r : r == ENTRY_PATTERN ? 1 : 0;
    std::vector<std::string> names;
    for (LONG i = 0; i < count; i++) names.push_back(RunRequest.FileNames[i]);
    EXPECT_EQ(c.names, names);
    if (c.message) {
      ASSERT_EQ(1u, RecordedMessages.size());
      EXPECT_EQ(c.message, RecordedMessages[0].text);
    } else {
      // The streamed text is evaluated only when the expectation fails, so element 0 exists
      // whenever it is read.
      EXPECT_TRUE(RecordedMessages.empty()) << RecordedMessages[0].text;
    }
    EXPECT_STREQ("c:\\data", RunRequest.SrcDir);
    if (count) FreeFileNames(count);
    EXPECT_EQ(nullptr, RunRequest.FileNames);
    EXPECT_EQ(0, WaitPointerDepth);
  }
};

TEST_F(ParseFileEntryTest, Table)
{
  // Several names leave the directory empty, while a single name gets its directory with a closing
  // backslash. In "my\xFAfile.gdw" the mark 0xFA stands for a blank inside a name, since plain
  // blanks separate names. "d:sub\\" starts from the current directory of d:, which is d:\work
  // here.
  const EntryCase cases[] = {
    {"   ", ENTRY_NOTHING, "", {}, NULL},
    {"..\\", ENTRY_DIRECTORY, "c:\\", {}, NULL},
    {"..", ENTRY_DIRECTORY, "c:\\", {}, NULL},
    {"reports", ENTRY_DIRECTORY, "c:\\data\\reports\\", {}, NULL},
    {"reports\\", ENTRY_DIRECTORY, "c:\\data\\reports\\", {}, NULL},
    {"  reports\\  ", ENTRY_DIRECTORY, "c:\\data\\reports\\", {}, NULL},
    {"\\temp\\", ENTRY_DIRECTORY, "c:\\temp\\", {}, NULL},
    {"reports\\..\\sheets\\", ENTRY_DIRECTORY, "c:\\data\\sheets\\", {}, NULL},
    {"c:reports\\", ENTRY_DIRECTORY, "c:\\data\\reports\\", {}, NULL},
    {"d:sub\\", ENTRY_DIRECTORY, "d:\\work\\sub\\", {}, NULL},
    {"d:", ENTRY_DIRECTORY, "d:\\work\\", {}, NULL},
    {"*.gdo", ENTRY_PATTERN, "c:\\data\\", {"*.gdo"}, NULL},
    {"c:\\temp\\*.gdw", ENTRY_PATTERN, "c:\\temp\\", {"*.gdw"}, NULL},
    {"d:\\work\\x?.gdo", ENTRY_PATTERN, "d:\\work\\", {"x?.gdo"}, NULL},
    {"a.gdw", 1, "c:\\data\\", {"a.gdw"}, NULL},
    {"d:\\work\\x.gdo", 1, "d:\\work\\", {"x.gdo"}, NULL},
    {"..\\data\\a.gdw", 1, "c:\\data\\", {"a.gdw"}, NULL},
    {"my\xFA" "file.gdw", 1, "c:\\data\\", {"my file.gdw"}, NULL},
    {"a.gdw b.gdw", 2, "", {"a.gdw", "b.gdw"}, NULL},
    {"  a.gdw   b.gdw my\xFA" "file.gdw  ", 3, "", {"a.gdw", "b.gdw", "my file.gdw"}, NULL},
    {"a.gdw missing.gdw", ENTRY_NOTHING, "", {}, "The file 'missing.gdw' does not exist"},
    {"a.gdw reports\\b.gdw", ENTRY_NOTHING, "", {}, "Please select files in the same directory"},
    {"a.gdw *.gdw", ENTRY_NOTHING, "", {}, "Please select files in the same directory"},
    {"a...gdw", ENTRY_NOTHING, "", {}, "The file 'a...gdw' does not exist"},
    {"a.gdw b...gdw", ENTRY_NOTHING, "", {}, "The file 'a.gdw b...gdw' does not exist"},
    {"missing.gdw", ENTRY_NOTHING, "", {}, "The file 'c:\\data\\missing.gdw' does not exist"},
    {"nosuch\\a.gdw", ENTRY_NOTHING, "", {}, "Cannot find directory 'c:\\data\\nosuch'"},
    {"a.gdw\\x.gdw", ENTRY_NOTHING, "", {}, "Cannot find directory 'c:\\data\\a.gdw'"},
    {"q:\\a.gdw", ENTRY_NOTHING, "", {}, "Cannot find directory 'q:\\'"},
    {"c:a:b", ENTRY_NOTHING, "", {}, "Invalid file name 'a:b'"},
  };
  for (const EntryCase& c : cases) Check(c, TRUE);
}

// With report FALSE the directory, single file and mixed directory errors stay silent and show in
// the result alone. Names with three dots and missing names in a list still give their message.
TEST_F(ParseFileEntryTest, WithoutReportingOnlyDotsAndMissingListNamesSpeak)
{
  const EntryCase cases[] = {
    {"missing.gdw", ENTRY_NOTHING, "", {}, NULL},
    {"nosuch\\a.gdw", ENTRY_NOTHING, "", {}, NULL},
    {"a.gdw *.gdw", ENTRY_NOTHING, "", {}, NULL},
    {"a...gdw", ENTRY_NOTHING, "", {}, "The file 'a...gdw' does not exist"},
    {"a.gdw missing.gdw", ENTRY_NOTHING, "", {}, "The file 'missing.gdw' does not exist"},
  };
  for (const EntryCase& c : cases) Check(c, FALSE);
}

// The trailing blanks are gone from the caller's buffer afterwards, so callers must pass writable
// text and cannot count on it being unchanged.
TEST_F(ParseFileEntryTest, TextIsCutAfterTheFirstName)
{
  char text[64] = "a.gdw   ";
  char dir[CCH_PATHNAME];
  EXPECT_EQ(1, ParseFileEntry(text, "c:\\data", dir, HWND_DESKTOP, TRUE));
  EXPECT_STREQ("a.gdw", text);
  FreeFileNames(1);
}

TEST_F(ParseFileEntryTest, OverlongSingleNameIsAMissingFile)
{
  std::string text(400, 'n');
  char dir[CCH_PATHNAME];
  EXPECT_EQ(ENTRY_NOTHING, ParseFileEntry(&text[0], "c:\\data", dir, HWND_DESKTOP, TRUE));
  ASSERT_EQ(1u, RecordedMessages.size());
  // The id is compared instead of the text, which leaves open how the long name appears in the
  // message.
  EXPECT_EQ(6u, RecordedMessages[0].id);
}

// The totals follow from the scratch sizes: a.gdw has 10 bytes, b.gdw 20 and "my file.gdw" 5, so
// the marked name with a.gdw gives 15. On a missing name the result is -1 and the list must be
// null, although b.gdw before it was found; the total of that row is not compared.
TEST(ParseNameList, CountsNamesAndSumsTheirSizes)
{
  ScratchRoot();
  strcpy(RunRequest.SrcDir, "c:\\data");
  const struct { const char* text; SHORT count; LONG total; } cases[] = {
    {"a.gdw b.gdw", 2, 30}, {"a.gdw  b.gdw   ", 2, 30}, {"a.gdw", 1, 10},
    {"my\xFA" "file.gdw a.gdw", 2, 15}, {"b.gdw nope", -1, -1},
  };
  for (const auto& c : cases) {
    RecordedMessages.clear();
    EXPECT_EQ(c.count, ParseNameList(HWND_DESKTOP, c.text)) << c.text;
    if (c.count > 0) {
      EXPECT_EQ(c.total, RunRequest.TotalBytes) << c.text;
      FreeFileNames(c.count);
    } else {
      EXPECT_EQ(nullptr, RunRequest.FileNames);
      ASSERT_EQ(1u, RecordedMessages.size());
      EXPECT_EQ("The file 'nope' does not exist", RecordedMessages[0].text);
    }
  }
}

// Return value 0 means an existing directory, -1 a missing one and -2 a path that names a file.
// The path is filled in on failure too. Results have no closing backslash except for a root such
// as c:\, and typed capitals come back in lower case: "D:" with "SUB\\" gives d:\work\sub. An
// empty dir with a drive gives the base directory when the drive is the base's own, otherwise the
// current directory of that drive.
TEST(ResolveEntryDirectory, Table)
{
  ScratchRoot();
  const struct { const char* base; const char* drive; const char* dir; LONG rc; const char* out; } cases[] = {
    {"c:\\data", "", "", 0, "c:\\data"},
    {"c:\\data", "", "reports\\", 0, "c:\\data\\reports"},
    {"c:\\data\\", "", "reports\\", 0, "c:\\data\\reports"},
    {"c:\\data", "", "\\temp\\", 0, "c:\\temp"},
    {"c:\\data", "", "\\", 0, "c:\\"},
    {"c:\\data", "c:", "", 0, "c:\\data"},
    {"c:\\", "c:", "", 0, "c:\\"},
    {"c:\\data", "C:", "reports\\", 0, "c:\\data\\reports"},
    {"c:\\data", "d:", "\\work\\", 0, "d:\\work"},
    {"c:\\data", "d:", "", 0, "d:\\work"},
    {"c:\\data", "D:", "SUB\\", 0, "d:\\work\\sub"},
    {"c:\\data", "", "a.gdw\\", -2, "c:\\data\\a.gdw"},
    {"c:\\data", "", "nosuch\\", -1, "c:\\data\\nosuch"},
    {"c:\\data", "d:", "nosuch\\", -1, "d:\\work\\nosuch"},
  };
  for (const auto& c : cases) {
    char out[CCH_PATHNAME];
    EXPECT_EQ(c.rc, ResolveEntryDirectory(c.base, c.drive, c.dir, out)) << c.drive << c.dir;
    EXPECT_STREQ(c.out, out) << c.drive << c.dir;
  }
}

}  // namespace
