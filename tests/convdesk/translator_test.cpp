// Selection of the translator table row for each translation type.
#include <gtest/gtest.h>
#include <os2.h>
#include <string>
#include "../../convdesk/run/translator.h"
#include "fake_messages.h"
#include "request.h"

namespace {

// SelectTranslatorRow takes the type from RunRequest and leaves the row it found there too, so
// TranType is set before each call. The type is the row's place in the table, counted from 0: type
// 2 must give the third row, .dko.
TEST(SelectTranslatorRow, ShippedTableGivesEveryType)
{
  const struct { LONG type; const char* ext; const char* lib; const char* entry; } rows[] = {
    {0, ".gdo", "gwconv.dll", "Translate"},     {1, ".gdw", "gwconv.dll", "Translate"},
    {2, ".dko", "dkconv.dll", "DKS_Translate"}, {3, ".dkw", "dkconv.dll", "DKS_Translate"},
  };
  for (const auto& r : rows) {
    RunRequest.TranType = r.type;
    ASSERT_EQ(1, SelectTranslatorRow()) << r.type;
    EXPECT_STREQ(r.ext, RunRequest.TranslatorRow.TargetExt);
    EXPECT_STREQ(r.lib, RunRequest.TranslatorRow.Library);
    EXPECT_STREQ(r.entry, RunRequest.TranslatorRow.EntryPoint);
  }
}

TEST(ParseTranslatorRow, FieldLimitsAndMissingRows)
{
  // The limits are tested in pairs: a library or entry name of 19 characters fits and one of 20
  // does not, just as .gdo fits and .gdoo does not.
  const std::string name19(19, 'n'), name20(20, 'n');
  const struct { std::string table; LONG type; LONG ok; } cases[] = {
    {".gdo,gwconv.dll,Translate|", 0, 1},
    {".gdo,gwconv.dll,Translate|", 1, 0},
    {".gdo,gwconv.dll,Translate|", 4, 0},
    {".gdo,gwconv.dll,Translate|", -1, 0},
    {".gdoo,gwconv.dll,Translate|", 0, 0},
    {".gdo," + name19 + ",Translate|", 0, 1},
    {".gdo," + name20 + ",Translate|", 0, 0},
    {".gdo,gwconv.dll," + name19 + "|", 0, 1},
    {".gdo,gwconv.dll," + name20 + "|", 0, 0},
    {".gdo,gwconv.dll", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.ok, ParseTranslatorRow(c.table.c_str(), c.type)) << c.table << " " << c.type;
    // A row that does not parse names no library, so no run goes on with
    // the one of an earlier row.
    if (!c.ok) {
      // The first case leaves gwconv.dll in RunRequest, so the second, which asks a table of one
      // row for type 1, passes only if the failed parse empties the name.
      EXPECT_STREQ("", RunRequest.TranslatorRow.Library) << c.table;
    }
  }
}

}  // namespace
