// The run's tables: result codes to reasons for both bases, the translation
// codes, the progress arithmetic and the gauge's figures.
#include <gtest/gtest.h>
#include <os2.h>
#include "../../convdesk/run/results.h"
#include "../../convdesk/run/runstate.h"

namespace {

TEST(ResultReasonId, BothLibrariesAndUnknownCodes)
{
  const struct { USHORT code; LONG base; ULONG id; } cases[] = {
    {2, 0, 100},   {21, 0, 101},  {24, 0, 101},  {25, 0, 102},  {28, 0, 102},  {31, 0, 108},  {41, 0, 104},
    {42, 0, 105},  {43, 0, 106},  {44, 0, 107},  {51, 0, 109},  {91, 0, 111},  {7, 0, 110},   {65535, 0, 110},
    {500, 0, 110}, {501, 0, 110}, {2, 500, 100}, {21, 500, 101}, {22, 500, 101}, {23, 500, 102},
    {24, 500, 102}, {25, 500, 110}, {31, 500, 108}, {41, 500, 113}, {42, 500, 114}, {43, 500, 110},
    {51, 500, 109}, {91, 500, 111}, {7, 500, 110}, {65535, 500, 110},
  };
  for (const auto& c : cases) EXPECT_EQ(c.id, ResultReasonId(c.code, c.base)) << c.code << " base " << c.base;
}

TEST(TranslationCodes, PerType)
{
  EXPECT_EQ(0x0201, TranslationCodeOf(0));
  EXPECT_EQ(0x0102, TranslationCodeOf(1));
  EXPECT_EQ(0x1211, TranslationCodeOf(2));
  EXPECT_EQ(0x1112, TranslationCodeOf(3));
  EXPECT_EQ(0, ResultBaseOf(1));
  EXPECT_EQ(500, ResultBaseOf(2));
  EXPECT_EQ(0, TranslationCodeOf(4));
}

TEST(ProgressAmount, ReportsAreCutAndNeverGoBack)
{
  const long long gib2 = 2LL << 30;  // a 1 GiB file
  const struct { long long done, total; LONG d; long long amount; } cases[] = {
    {0, 1000, 100, 100},
    {900, 1000, 100, 90},         // stops at 99 per cent
    {990, 1000, 100, 0},
    {0, 1000, 0x7FFFFFFF, 990},   // a huge report
    {500, 1000, -1, 500},         // the rest of the file
    {990, 1000, -1, 10},
    {500, 1000, -5, 0},           // negative reports do not move it back
    {500, 1000, -1000000, 0},
    {0, 0, 100, 0},               // an empty file
    {0, -2, 100, 0},              // an unreadable one
    {0, -2, -1, -2},              // its rest cancels its -1 byte in the total
    {0, gib2, 0x7FFFFFFF, gib2 * 99 / 100},
    {1000, gib2, 0x7FFFFFFF, gib2 * 99 / 100 - 1000},
    {0, 8LL << 30, 0x7FFFFFFF, 0x7FFFFFFF},  // a 4 GiB file
    {0x7FFFFFFF, 8LL << 30, 0x7FFFFFFF, 0x7FFFFFFF},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.amount, ProgressAmount(c.done, c.total, c.d)) << c.done << "/" << c.total << " + " << c.d;
}

TEST(ProgressStep, ZeroForSmallFiles)
{
  EXPECT_EQ(0, ProgressStep(0));
  EXPECT_EQ(0, ProgressStep(-2));
  EXPECT_EQ(0, ProgressStep(49));
  EXPECT_EQ(1, ProgressStep(50));
  EXPECT_EQ(20, ProgressStep(1000));
  EXPECT_EQ((4LL << 30) / 50, ProgressStep(4LL << 30));
}

TEST(GaugeFigures, PercentageAndBar)
{
  // A gauge 190 pels wide has a bar of at most 187 pels.
  const struct { long long done, total; LONG percent, bar; } cases[] = {
    {0, 1000, 0, 0},        {999, 1000, 99, 186}, {1000, 1000, 100, 187}, {2000, 1000, 100, 187},
    {500, 1000, 50, 93},    {1, 3, 33, 62},       {0, 0, 0, 0},           {5, 0, 0, 0},
    {-2, -2, 0, 0},         {-5, 100, 0, 0},      {420, 1000, 42, 78},
    {(3LL << 31) - 1, 6LL << 31, 49, 93},          // past 4 GiB of units
    {1LL << 60, 1LL << 61, 50, 93},
  };
  for (const auto& c : cases) {
    LONG percent = -1, bar = -1;
    GaugeFigures(c.done, c.total, 190, &percent, &bar);
    EXPECT_EQ(c.percent, percent) << c.done << "/" << c.total;
    EXPECT_EQ(c.bar, bar) << c.done << "/" << c.total;
  }
}

}  // namespace
