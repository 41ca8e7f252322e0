// The path and display-name rules, one table of cases per operation.
#include <gtest/gtest.h>
#include <os2.h>
#include <string.h>
#include <string>
#include "fake_messages.h"
#include "pathrules.h"
#include "request.h"
#include "scratch_drives.h"

namespace {

// With add TRUE the name must end in a backslash afterwards, with FALSE it must lose one; blanks
// and tabs around the name go as well.
struct NormalizeCase { const char* in; BOOL add; const char* out; };

TEST(NormalizeDirSeparator, Table)
{
  // A bare "c:" stays as it is both ways, since "c:\" would mean the root and not the drive's
  // current directory. The root keeps its backslash under FALSE for the same reason. Only one
  // backslash is taken off, so "c:\data\\" ends as "c:\data\", and a name of nothing but blanks
  // becomes empty.
  const NormalizeCase cases[] = {
    {"c:\\data", TRUE, "c:\\data\\"},      {"c:", TRUE, "c:"},
    {"c:\\", TRUE, "c:\\"},                {"", TRUE, ""},
    {" \tc:\\data \t", TRUE, "c:\\data\\"}, {"   ", TRUE, ""},
    {"c:\\data\\", FALSE, "c:\\data"},     {"c:\\", FALSE, "c:\\"},
    {"  c:\\data  ", FALSE, "c:\\data"},   {"\\", FALSE, "\\"},
    {"c:\\data\\\\", FALSE, "c:\\data\\"}, {"c:", FALSE, "c:"},
    {"data", FALSE, "data"},
  };
  for (const NormalizeCase& c : cases) {
    char buf[CCH_PATHNAME];
    strcpy(buf, c.in);
    EXPECT_TRUE(NormalizeDirSeparator(buf, c.add, sizeof buf)) << c.in;
    EXPECT_STREQ(c.out, buf) << "'" << c.in << "' add=" << c.add;
  }
}

TEST(NormalizeDirSeparator, AddWithoutRoomLeavesNameAndSaysSo)
{
  // The seven characters of "c:\data" and the closing null fill the buffer exactly. One more
  // backslash would need nine bytes, so the call must return FALSE and leave the text alone.
  char buf[8] = "c:\\data";
  EXPECT_FALSE(NormalizeDirSeparator(buf, TRUE, sizeof buf));
  EXPECT_STREQ("c:\\data", buf);
}

struct TextCase { const char* in; const char* out; };

TEST(TrimDirTail, Table)
{
  // A run of closing backslashes shrinks to one, a missing one is added, and a closing dot gives
  // way to it: "c:\data." becomes "c:\data\".
  const TextCase cases[] = {
    {"c:\\data\\sheets\\", "c:\\data\\sheets\\"}, {"c:\\data\\sheets\\\\\\", "c:\\data\\sheets\\"},
    {"c:\\data", "c:\\data\\"},                   {"c:\\data.", "c:\\data\\"},
    {"c:\\", "c:\\"},
  };
  for (const TextCase& c : cases) {
    char buf[CCH_PATHNAME];
    strcpy(buf, c.in);
    TrimDirTail(buf, sizeof buf);
    EXPECT_STREQ(c.out, buf) << c.in;
  }
}

// consumed counts the characters taken from text, comp is the name with its backslash. The two
// lengths can differ: "last" consumes 4 characters but yields the 5 of "last\".
struct ComponentCase { std::string text; ULONG consumed; std::string comp; };

TEST(NextPathComponent, Table)
{
  // The limit is a name of 255 characters: with its backslash it consumes 256, and with the null
  // it takes 257 bytes of comp. A name of 256 characters is refused with 0, the same answer as for
  // an empty text.
  const ComponentCase cases[] = {
    {"data\\rest\\", 5, "data\\"}, {"\\rest", 1, "\\"}, {"last", 4, "last\\"},
    {"", 0, ""}, {std::string(49, 'n') + "\\", 50, std::string(49, 'n') + "\\"},
    {std::string(60, 'n') + "\\", 61, std::string(60, 'n') + "\\"},
    {std::string(255, 'n') + "\\", 256, std::string(255, 'n') + "\\"},
    {std::string(256, 'n') + "\\", 0, ""},
  };
  for (const ComponentCase& c : cases) {
    char comp[CCH_COMPONENT] = "";
    EXPECT_EQ(c.consumed, NextPathComponent(c.text.c_str(), comp)) << c.text;
    // After a result of 0 the content of comp is not part of the contract, so it is not compared.
    if (c.consumed) {
      EXPECT_EQ(c.comp, comp) << c.text;
    }
  }
}

TEST(CanonicalizePath, Table)
{
  const std::string longComp(60, 'l');
  // A ".." removes the name before it, but a path with more ".." than names is left as it was:
  // "c:\data\..\..\" does not even lose its first pair, while "c:\data\reports\..\..\" comes down
  // to "c:\".
  const TextCase cases[] = {
    {"c:\\data\\.\\reports\\..\\sheets\\", "c:\\data\\sheets\\"},
    {"c:\\data\\\\sheets\\", "c:\\data\\sheets\\"},
    {"c:\\..\\", "c:\\..\\"},
    {"c:\\data\\..\\..\\", "c:\\data\\..\\..\\"},
    {"c:\\data\\reports\\..\\..\\", "c:\\"},
    {"c:\\data\\", "c:\\data\\"},
  };
  for (const TextCase& c : cases) {
    char buf[CCH_PATHNAME];
    strcpy(buf, c.in);
    CanonicalizePath(buf);
    EXPECT_STREQ(c.out, buf) << c.in;
  }
  char buf[CCH_PATHNAME];
  snprintf(buf, sizeof buf, "c:\\data\\%s\\sheets\\", longComp.c_str());
  CanonicalizePath(buf);
  EXPECT_EQ("c:\\data\\" + longComp + "\\sheets\\", std::string(buf)) << "a long name is kept whole";
  snprintf(buf, sizeof buf, "c:\\data\\.\\%s\\..\\sheets\\", longComp.c_str());
  CanonicalizePath(buf);
  EXPECT_STREQ("c:\\data\\sheets\\", buf);
}

struct ResolveCase { const char* base; const char* text; LONG found; const char* out; };

TEST(ResolveDirectory, TableOnScratchDrives)
{
  ScratchRoot();
  // Text without a drive, or with the drive of base, is taken relative to base; a leading slash or
  // backslash keeps only the drive of base. Another drive brings its own current directory, so
  // "D:sub" gives "d:\work\sub". A ".." is appended, not worked out. A missing name returns 0 but
  // still leaves the full path in the buffer, and a plain file counts as found.
  const ResolveCase cases[] = {
    {"c:\\data", "..\\", 1, "c:\\data\\.."},
    {"c:\\data", "reports", 1, "c:\\data\\reports"},
    {"c:\\data", "  reports\\ ", 1, "c:\\data\\reports"},
    {"c:\\data", "\\temp", 1, "c:\\temp"},
    {"c:\\data", "/temp", 1, "c:\\temp"},
    {"c:\\data", "c:reports", 1, "c:\\data\\reports"},
    {"c:\\data", "d:", 1, "d:\\work"},
    {"c:\\data", "D:sub", 1, "d:\\work\\sub"},
    {"c:\\data", "d:\\work", 1, "d:\\work"},
    {"", "d:", 1, "d:\\work"},
    {"c:\\data", "missing", 0, "c:\\data\\missing"},
    {"c:\\data", "a.gdw", 1, "c:\\data\\a.gdw"},
  };
  for (const ResolveCase& c : cases) {
    char buf[CCH_PATHNAME];
    strcpy(buf, c.text);
    EXPECT_EQ(c.found, ResolveDirectory(c.base, buf, sizeof buf)) << c.text;
    EXPECT_STREQ(c.out, buf) << c.text;
    // Each call has to put the wait pointer count back to 0, also when the name is not found.
    EXPECT_EQ(0, WaitPointerDepth) << c.text;
  }
}

TEST(ResolveDirectory, ThreeDotsFailAtOnce)
{
  // Three dots in a row are refused wherever they stand, even inside a name such as "a...b" or in
  // a path with its own drive.
  for (const char* text : {"...", "a...b", "..\\...\\x", "c:\\data\\...."}) {
    char buf[CCH_PATHNAME];
    strcpy(buf, text);
    EXPECT_EQ(0, ResolveDirectory("c:\\data", buf, sizeof buf)) << text;
  }
}

struct ShortenCase { const char* path; LONG width; const char* out; };

TEST(ShortenPathForDisplay, Table)
{
  // A path stays whole only when it is shorter than the width, yet a shortened one may fill it:
  // the first result has exactly 25 characters. Leading directories give way to "..." until the
  // rest fits. The last name is never cut, so the result can still be too long, and a path with no
  // directory to drop is returned unchanged.
  const ShortenCase cases[] = {
    {"c:\\program files\\translator\\samples", 25, "c:\\...\\translator\\samples"},
    {"c:\\data\\reports\\1994\\quarterly", 25, "c:\\...\\1994\\quarterly"},
    {"c:\\averyveryveryverylongname", 25, "c:\\averyveryveryverylongname"},
    {"c:\\abcdefghij\\klmnopqrst", 25, "c:\\abcdefghij\\klmnopqrst"},  // 24 characters
    {"c:\\abcdefghij\\klmnopqrstu", 25, "c:\\...\\klmnopqrstu"},       // 25 characters
    {"c:\\data\\", 25, "c:\\data"},
    {"c:\\", 25, "c:\\"},
    {"", 25, ""},
    {"c:\\program files\\translator\\samples\\gridwork", 35, "c:\\...\\translator\\samples\\gridwork"},
    {"c:\\a\\averyveryveryveryverylongname", 25, "c:\\...\\averyveryveryveryverylongname"},
  };
  for (const ShortenCase& c : cases) {
    char out[CCH_PATHNAME];
    ShortenPathForDisplay(c.path, out, sizeof out, c.width);
    EXPECT_STREQ(c.out, out) << c.path;
  }
}

TEST(MarkBlanks, BothWays)
{
  // The literals are split after \xFA because a hex escape would swallow a following f or b as
  // another digit. Restoring turns every 0xFA into a blank, even one that was in the name from the
  // start, as the last row shows.
  const struct { const char* in; BOOL restore; const char* out; } cases[] = {
    {"my file.gdw", FALSE, "my\xFA" "file.gdw"}, {"my\xFA" "file.gdw", TRUE, "my file.gdw"},
    {"a  b", FALSE, "a\xFA\xFA" "b"},           {"plain.gdw", TRUE, "plain.gdw"},
    {"a b\xFA", TRUE, "a b "},
  };
  for (const auto& c : cases) {
    char buf[64];
    strcpy(buf, c.in);
    MarkBlanks(buf, c.restore);
    EXPECT_STREQ(c.out, buf);
  }
}

TEST(SlashesToBackslashes, Table)
{
  const TextCase cases[] = {{"c:/a/b/", "c:\\a\\b\\"}, {"..//x", "..\\\\x"}, {"none", "none"}};
  for (const TextCase& c : cases) {
    char buf[64];
    strcpy(buf, c.in);
    SlashesToBackslashes(buf);
    EXPECT_STREQ(c.out, buf);
  }
}

TEST(ProgramDirFile, Table)
{
  strcpy(RunRequest.ProgramPath, "c:\\prog\\convdesk.exe");
  char buf[CCH_DIRNAME] = "gwconv.dll";
  EXPECT_TRUE(ProgramDirFile(buf, sizeof buf));
  EXPECT_STREQ("c:\\prog\\gwconv.dll", buf);

  strcpy(RunRequest.ProgramPath, "c:\\convdesk.exe");
  strcpy(buf, "dkconv.dll");
  EXPECT_TRUE(ProgramDirFile(buf, sizeof buf));
  EXPECT_STREQ("c:\\dkconv.dll", buf);

  // The name alone fits into 12 bytes, but "c:\gwconv.dll" needs 13 characters and a null, so the
  // call must fail.
  char small[12] = "gwconv.dll";
  EXPECT_FALSE(ProgramDirFile(small, sizeof small));
}

TEST(MakeTargetName, Table)
{
  // The name is cut at its first dot, not its last: "budget.final.gdw" becomes "budget.gdo". Names
  // that differ only after the first dot therefore share one target.
  const struct { const char* ext; const char* name; const char* out; } cases[] = {
    {".gdo", "budget.final.gdw", "d:\\out\\budget.gdo"}, {".gdo", "readme", "d:\\out\\readme.gdo"},
    {".gdo", "a.b.gdw", "d:\\out\\a.gdo"},              {".dkw", "deck.dko", "d:\\out\\deck.dkw"},
    {".gdw", ".gdo", "d:\\out\\.gdw"},
  };
  for (const auto& c : cases) {
    strcpy(RunRequest.TranslatorRow.TargetExt, c.ext);
    char buf[CCH_PATHNAME] = "d:\\out\\";
    EXPECT_TRUE(MakeTargetName(buf, sizeof buf, c.name));
    EXPECT_STREQ(c.out, buf);
  }
}

TEST(FileSizeOf, TableOnScratchDrives)
{
  ScratchRoot();
  const std::string overlong(300, 'n');
  // With a NULL or empty dir the name is a full path. The answer is -1 for a missing file, a
  // missing drive and a name too long for a path.
  const struct { const char* dir; const char* name; LONG size; } cases[] = {
    {"c:\\data", "a.gdw", 10},    {"c:\\data\\", "b.gdw", 20},  {NULL, "c:\\data\\a.gdw", 10},
    {"", "d:\\work\\x.gdo", 7},   {"c:\\data", "my file.gdw", 5}, {"c:\\data", "missing.gdw", -1},
    {"q:\\nodrive", "a.gdw", -1}, {"c:\\data", overlong.c_str(), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.size, FileSizeOf(c.dir, c.name)) << c.name;
}

TEST(AddFileSize, SaturatesInsteadOfWrapping)
{
  // A size of -1 is simply added, so 5 becomes 4. The sum may reach 0x7FFFFFFF, the largest LONG;
  // beyond that it is TOTAL_OVERFLOW, which then stays whatever is added.
  const struct { LONG total, size, sum; } cases[] = {
    {0, 10, 10},          {5, -1, 4},   {-1, 5, 4},
    {0x7FFFFFF0, 0x0F, 0x7FFFFFFF},    {0x7FFFFFF0, 0x7FFFFFF0, TOTAL_OVERFLOW},
    {TOTAL_OVERFLOW, -1, TOTAL_OVERFLOW},
  };
  for (const auto& c : cases) EXPECT_EQ(c.sum, AddFileSize(c.total, c.size)) << c.total << "+" << c.size;
}

}  // namespace
