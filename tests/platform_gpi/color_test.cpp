// Colour values: default indices, logical colour tables, RGB mode, system
// colours.
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

struct IndexCase {
  LONG index;
  uint32_t rgb;
};

class DefaultColors : public ::testing::TestWithParam<IndexCase> {};

// Fills a one-pel window, so the colour read back is exactly what the index was resolved to.
TEST_P(DefaultColors, FillWithIndex) {
  Canvas c(1, 1);
  RECTL r{0, 0, 1, 1};
  WinFillRect(c.ps(), &r, GetParam().index);
  EXPECT_EQ(c.pel(0, 0), GetParam().rgb) << GetParam().index;
}

// CLR_BACKGROUND is white and CLR_NEUTRAL black, as on paper. The SYSCLR_ entries show that a fill
// also accepts system colour indices, not just the CLR_ ones.
INSTANTIATE_TEST_SUITE_P(Table, DefaultColors,
                         ::testing::Values(IndexCase{CLR_BLACK, 0x000000}, IndexCase{CLR_WHITE, 0xFFFFFF},
                                           IndexCase{CLR_BACKGROUND, 0xFFFFFF}, IndexCase{CLR_NEUTRAL, 0x000000},
                                           IndexCase{CLR_BLUE, 0x0000FF}, IndexCase{CLR_RED, 0xFF0000},
                                           IndexCase{CLR_PINK, 0xFF00FF}, IndexCase{CLR_GREEN, 0x00FF00},
                                           IndexCase{CLR_CYAN, 0x00FFFF}, IndexCase{CLR_YELLOW, 0xFFFF00},
                                           IndexCase{CLR_DARKGRAY, 0x808080}, IndexCase{CLR_DARKBLUE, 0x000080},
                                           IndexCase{CLR_PALEGRAY, 0xCCCCCC},
                                           IndexCase{SYSCLR_DIALOGBACKGROUND, 0xCCCCCC},
                                           IndexCase{SYSCLR_ACTIVETITLE, 0x000080}));

// Follows one space through three states: a table of consecutive entries, a single replaced index
// and the reset to defaults.
TEST(ColorTable, ConsecutiveEntriesReplaceIndices) {
  Canvas c(3, 1);
  LONG table[3] = {0x112233, 0x445566, 0x778899};
  ASSERT_TRUE(GpiCreateLogColorTable(c.ps(), 0, LCOLF_CONSECRGB, 0, 3, table));
  for (LONG i = 0; i < 3; ++i) {
    // One pel wide, because the right edge is excluded: index i paints only column i.
    RECTL r{i, 0, i + 1, 1};
    WinFillRect(c.ps(), &r, i);
    EXPECT_EQ(c.pel(i, 0), static_cast<uint32_t>(table[i]));
  }
  // Other indices keep their defaults; LCOL_RESET brings the defaults back.
  EXPECT_EQ(GpiQueryRGBColor(c.ps(), 0, CLR_DARKGRAY), 0x808080);
  // An index followed by its colour. The count passed below is in array elements, so one pair
  // counts as 2.
  LONG pairs[2] = {CLR_RED, 0x010203};
  ASSERT_TRUE(GpiCreateLogColorTable(c.ps(), 0, LCOLF_INDRGB, 0, 2, pairs));
  EXPECT_EQ(GpiQueryRGBColor(c.ps(), 0, CLR_RED), 0x010203);
  ASSERT_TRUE(GpiCreateLogColorTable(c.ps(), LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr));
  EXPECT_EQ(GpiQueryRGBColor(c.ps(), 0, CLR_RED), 0xFF0000);
  // Index 0 was 0x112233 from the first table; the reset has to undo that as well as the later
  // change to red.
  EXPECT_EQ(GpiQueryRGBColor(c.ps(), 0, 0), 0xFFFFFF);
  // A count of 3 leaves an index without its colour. The call has to refuse it without reading a
  // third element, as pairs holds two.
  EXPECT_FALSE(GpiCreateLogColorTable(c.ps(), 0, LCOLF_INDRGB, 0, 3, pairs));
  EXPECT_FALSE(GpiCreateLogColorTable(c.ps(), 0, 99, 0, 0, nullptr));
}

TEST(ColorTable, RgbModeTakesValuesAsColours) {
  Canvas c(1, 1);
  ASSERT_TRUE(GpiCreateLogColorTable(c.ps(), 0, LCOLF_RGB, 0, 0, nullptr));
  GpiSetColor(c.ps(), 0x00ABCDEF);
  POINTL p{0, 0};
  GpiSetPel(c.ps(), &p);
  EXPECT_EQ(c.pel(0, 0), 0xABCDEFu);
  // In RGB mode the queries return the colour value itself. In the default mode, tested next, they
  // return an index.
  EXPECT_EQ(GpiQueryPel(c.ps(), &p), 0xABCDEF);
  EXPECT_EQ(GpiQueryColor(c.ps()), 0xABCDEF);
}

TEST(ColorTable, QueryColorAndDefaults) {
  Canvas c(1, 1);
  // The values of a fresh space, read before anything is set.
  EXPECT_EQ(GpiQueryColor(c.ps()), CLR_NEUTRAL);
  EXPECT_EQ(GpiQueryBackColor(c.ps()), CLR_BACKGROUND);
  EXPECT_EQ(GpiQueryMix(c.ps()), FM_OVERPAINT);
  EXPECT_EQ(GpiQueryBackMix(c.ps()), BM_LEAVEALONE);
  GpiSetColor(c.ps(), CLR_DARKGRAY);
  EXPECT_EQ(GpiQueryColor(c.ps()), CLR_DARKGRAY);
  POINTL p{0, 0};
  GpiSetPel(c.ps(), &p);
  // The pel holds 0x808080, but without RGB mode the query translates it back to the index that
  // was drawn.
  EXPECT_EQ(GpiQueryPel(c.ps(), &p), CLR_DARKGRAY);
  EXPECT_FALSE(GpiSetMix(c.ps(), 99));
  // FM_INVERT is a foreground mix; the background setter must not accept it.
  EXPECT_FALSE(GpiSetBackMix(c.ps(), FM_INVERT));
}

TEST(SysColors, ClassicLookAndChanges) {
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0), 0xCCCCCC);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLETEXTBGND, 0), 0x000080);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_ACTIVETITLETEXT, 0), 0xFFFFFF);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_INACTIVETITLETEXTBGND, 0), 0xCCCCCC);
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_TITLEBOTTOM, 0), 0x808080);
  // An unknown index gives -1, which lies outside the RGB range of 0 to 0xFFFFFF and so cannot be
  // mistaken for a colour.
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, -1, 0), -1);
  LONG change[2] = {SYSCLR_WINDOW, 0x00FFEEDD};
  ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, 0, LCOLF_INDRGB, 0, 2, change));
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0xFFEEDD);
  // System colours belong to the desktop and not to one space, so the change would reach later
  // tests if it were not reset here.
  ASSERT_TRUE(WinSetSysColors(HWND_DESKTOP, LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr));
  EXPECT_EQ(WinQuerySysColor(HWND_DESKTOP, SYSCLR_WINDOW, 0), 0xFFFFFF);
}

}  // namespace
