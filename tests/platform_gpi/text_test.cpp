// Text: WinDrawText's extent and its count of characters that fit when
// breaking words, alignment, mnemonics; strings and text boxes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "canvas.h"

namespace {

// Measures with the font now set in ps and takes the length from strlen, so text must end in a
// zero byte. The result changes when ps_set_font changes the font.
int width_of(HPS ps, const char* text) { return os2::font_text_width(os2::ps_font(ps), text, std::strlen(text)); }

TEST(DrawText, QueryExtentMeasuresWithoutDrawing) {
  Canvas c(300, 40);
  const char* text = "Loading files";
  os2::TextMetrics m;
  os2::font_metrics(os2::ps_font(c.ps()), &m);
  // The margins differ on purpose: the query must keep the left edge (10) and the top edge (35)
  // and move only the right and bottom edges to the text.
  RECTL r{10, 5, 290, 35};
  LONG n = WinDrawText(c.ps(), -1, text, &r, CLR_BLUE, CLR_BACKGROUND, DT_QUERYEXTENT | DT_LEFT | DT_TOP);
  EXPECT_EQ(n, static_cast<LONG>(std::strlen(text)));
  EXPECT_EQ(r.xLeft, 10);
  EXPECT_EQ(r.xRight, 10 + width_of(c.ps(), text));
  EXPECT_EQ(r.yTop, 35);
  EXPECT_EQ(r.yTop - r.yBottom, m.m_height);
  // The canvas starts all white, so 300 * 40 = 12000 white pels mean that no glyph and no
  // background was painted.
  EXPECT_EQ(c.count(0xFFFFFF), 300 * 40);  // nothing drawn
}

// One row of the table. The width is measured from a piece of the text and not written as a
// number, so the rows hold whatever the font's widths are.
struct BreakCase {
  const char* text;
  const char* fits;  // the part that must fit the width exactly
  // Can exceed the length of fits, because the blank or line break that ends the line is counted
  // too: "Loading files." has 14 characters and gives 15, and "first" has 5 and gives 7 with its
  // CR and LF.
  LONG expected;     // the count WinDrawText returns
};

class WordBreak : public ::testing::TestWithParam<BreakCase> {};

TEST_P(WordBreak, CountsTheCharactersOfTheFirstLine) {
  const BreakCase& k = GetParam();
  Canvas c(400, 30);
  // The rectangle is exactly as wide as fits, which tests the limit itself: text that fills the
  // width to the last pel must still count as fitting.
  LONG width = width_of(c.ps(), k.fits);
  RECTL r{0, 0, width, 30};
  LONG n = WinDrawText(c.ps(), -1, k.text, &r, CLR_BLUE, CLR_BACKGROUND,
                       DT_QUERYEXTENT | DT_WORDBREAK | DT_LEFT | DT_TOP);
  EXPECT_EQ(n, k.expected) << k.text;
  // A pel less: the count shrinks unless a single character is all that is left.
  RECTL narrower{0, 0, width - 1, 30};
  LONG m = WinDrawText(c.ps(), -1, k.text, &narrower, CLR_BLUE, CLR_BACKGROUND,
                       DT_QUERYEXTENT | DT_WORDBREAK);
  if (k.expected > 1) {
    EXPECT_LT(m, n) << k.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, WordBreak,
    ::testing::Values(BreakCase{"Please wait", "Please wait", 11},        // all fits
                      BreakCase{"Loading files. . .", "Loading files.", 15},  // blanks after the word count
                      BreakCase{"one  two three", "one  two", 9},
                      BreakCase{"first line\nsecond", "first line", 11},   // the line break counts
                      BreakCase{"first\r\nsecond", "first", 7},
                      BreakCase{"Supercalifragilistic", "Super", 5}));       // a word broken by pels

TEST(DrawText, EmptyTextAndBadHandle) {
  Canvas c(50, 20);
  RECTL r{0, 0, 50, 20};
  // Zero characters give 0 even with DT_WORDBREAK, and so does a null presentation space in the
  // next call. A caller that loops over lines must treat 0 as the end.
  EXPECT_EQ(WinDrawText(c.ps(), 0, "", &r, CLR_BLUE, CLR_WHITE, DT_WORDBREAK), 0);
  EXPECT_EQ(WinDrawText(0, -1, "x", &r, CLR_BLUE, CLR_WHITE, 0), 0);
}

// The extent of the ink: columns and rows (PM) that hold a colour.
struct Ink {
  // The start values lie outside every canvas used here, so the first matching pel replaces all
  // four. With no match pels stays 0 and left stays above right, so check pels before using the
  // edges.
  LONG left = 1 << 20, right = -1, bottom = 1 << 20, top = -1;
  int pels = 0;
};

// Scans w by h pels for an exact colour match; y = 0 is the bottom row. All four edges are
// inclusive: matches in columns 3 and 7 give left 3 and right 7.
Ink ink_of(const Canvas& c, LONG w, LONG h, uint32_t rgb) {
  Ink ink;
  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x)
      if (c.pel(x, y) == rgb) {
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.bottom = std::min(ink.bottom, y);
        ink.top = std::max(ink.top, y);
        ++ink.pels;
      }
  return ink;
}

TEST(DrawText, AlignmentAndEraseRect) {
  const LONG w = 200, h = 40;
  // The centred row goes through the tolerance branch below, which reads neither of the two bools.
  struct Case {
    ULONG flags;
    bool right_half;
    bool upper_half;
  } cases[] = {{DT_LEFT | DT_TOP, false, true},
               {DT_RIGHT | DT_BOTTOM, true, false},
               {DT_CENTER | DT_VCENTER, false, false}};
  for (const Case& k : cases) {
    Canvas c(w, h);
    RECTL r{0, 0, w, h};
    // The rectangle covers the whole canvas, so after the erase no white pel may be left anywhere.
    WinDrawText(c.ps(), -1, "Hi", &r, CLR_RED, CLR_YELLOW, k.flags | DT_ERASERECT);
    Ink ink = ink_of(c, w, h, 0xFF0000);
    // Stops here when nothing was drawn; otherwise the start values of Ink would be compared as if
    // they were edges.
    ASSERT_GT(ink.pels, 0);
    EXPECT_EQ(c.count(0xFFFFFF), 0) << "the rectangle is erased with the background";
    if (k.flags & DT_CENTER) {
      // The middle of the ink may be up to 3 pels off column 100, and below up to 4 off row 20,
      // since the ink of "Hi" need not fill its character cells evenly.
      EXPECT_NEAR((ink.left + ink.right) / 2, w / 2, 3);
      EXPECT_NEAR((ink.bottom + ink.top) / 2, h / 2, 4);
    } else {
      // True only when all the ink lies at or right of column 100. The next line does the same
      // upwards from row 20, so DT_TOP must keep even the lowest ink pel in the upper half.
      EXPECT_EQ(ink.left >= w / 2, k.right_half);
      EXPECT_EQ(ink.bottom >= h / 2, k.upper_half);
    }
  }
}

TEST(DrawText, MnemonicTildeIsNotDrawnAndUnderlines) {
  // Two canvases with the same rectangle and colours, so that differences in the ink come from the
  // tilde alone.
  Canvas plain(100, 30), mnemonic(100, 30);
  RECTL r{0, 0, 100, 30};
  LONG n = WinDrawText(mnemonic.ps(), -1, "~File", &r, CLR_RED, CLR_WHITE, DT_MNEMONIC);
  // The count covers the characters used up from the string, the tilde among them, though only
  // four are drawn.
  EXPECT_EQ(n, 5);
  WinDrawText(plain.ps(), -1, "File", &r, CLR_RED, CLR_WHITE, 0);
  Ink a = ink_of(plain, 100, 30, 0xFF0000), b = ink_of(mnemonic, 100, 30, 0xFF0000);
  EXPECT_EQ(a.right, b.right);  // "~File" takes the room of "File"
  EXPECT_GT(b.pels, a.pels);
  EXPECT_LT(b.bottom, a.bottom);  // the underline sits below the letters
}

TEST(DrawText, HalftoneDrawsFewerPels) {
  Canvas full(100, 30), half(100, 30);
  RECTL r{0, 0, 100, 30};
  WinDrawText(full.ps(), -1, "Cancel", &r, CLR_RED, CLR_WHITE, 0);
  WinDrawText(half.ps(), -1, "Cancel", &r, CLR_RED, CLR_WHITE, DT_HALFTONE);
  int a = ink_of(full, 100, 30, 0xFF0000).pels, b = ink_of(half, 100, 30, 0xFF0000).pels;
  // The bounds are loose because the share of pels left depends on how the strokes meet the
  // pattern. With 90 pels in the full text, the halftone may have 31 to 60.
  EXPECT_GT(b, a / 3);
  EXPECT_LT(b, a * 2 / 3 + 1);
}

TEST(CharString, DrawsInCharacterBoxAndAdvancesPosition) {
  Canvas c(120, 30);
  GpiSetColor(c.ps(), CLR_BLUE);
  POINTL at{5, 10};
  EXPECT_EQ(GpiCharStringAt(c.ps(), &at, 3, "42%"), GPI_OK);
  POINTL box[TXTBOX_COUNT];
  // Must succeed before box is read, since the array is not initialised.
  ASSERT_TRUE(GpiQueryTextBox(c.ps(), 3, "42%", TXTBOX_COUNT, box));
  Ink ink = ink_of(c, 120, 30, 0x0000FF);
  ASSERT_GT(ink.pels, 0);
  // The box is relative to the start of the string, so the start point is added to each corner.
  // The left and bottom edges are inclusive, the right and top ones exclusive, hence GE here and
  // LT for right and top.
  EXPECT_GE(ink.left, at.x + box[TXTBOX_BOTTOMLEFT].x);
  EXPECT_LT(ink.right, at.x + box[TXTBOX_CONCAT].x);
  EXPECT_GE(ink.bottom, at.y + box[TXTBOX_BOTTOMLEFT].y);
  EXPECT_LT(ink.top, at.y + box[TXTBOX_TOPLEFT].y);
  EXPECT_EQ(ink.bottom, at.y);  // digits stand on the baseline
  POINTL now;
  GpiQueryCurrentPosition(c.ps(), &now);
  // TXTBOX_CONCAT is the point where a following string would start, so the current position must
  // have moved there.
  EXPECT_EQ(now.x, at.x + box[TXTBOX_CONCAT].x);
  // The two counts add up to all 3600 pels only if no blended shade occurs at the edges of the
  // glyphs.
  EXPECT_EQ(c.count(0x0000FF) + c.count(0xFFFFFF), 120 * 30);  // monochrome glyphs
}

TEST(CharString, BackgroundOverpaintFillsTheBox) {
  Canvas c(60, 30);
  GpiSetColor(c.ps(), CLR_WHITE);
  GpiSetBackColor(c.ps(), CLR_BLACK);
  // The glyph is white on a white canvas, so black can come only from the box painted behind it.
  GpiSetBackMix(c.ps(), BM_OVERPAINT);
  POINTL at{2, 10};
  GpiCharStringAt(c.ps(), &at, 1, "8");
  POINTL box[TXTBOX_COUNT];
  GpiQueryTextBox(c.ps(), 1, "8", TXTBOX_COUNT, box);
  // TXTBOX_TOPLEFT is exclusive: if its y were 11, row 20 would be the last black one and row 21,
  // tested at the end, would still be white.
  EXPECT_EQ(c.pel(at.x, at.y + box[TXTBOX_TOPLEFT].y - 1), 0x000000u);
  EXPECT_EQ(c.pel(at.x, at.y + box[TXTBOX_BOTTOMLEFT].y), 0x000000u);
  EXPECT_EQ(c.pel(at.x, at.y + box[TXTBOX_TOPLEFT].y), 0xFFFFFFu);
}

TEST(Fonts, PresentationParameterNames) {
  Canvas c(10, 10);
  FONTMETRICS system{};
  // Read before any font is set, because the later checks compare with these values.
  ASSERT_TRUE(GpiQueryFontMetrics(c.ps(), sizeof system, &system));
  EXPECT_TRUE(os2::ps_set_font(c.ps(), "16.Helv"));
  FONTMETRICS big{};
  GpiQueryFontMetrics(c.ps(), sizeof big, &big);
  EXPECT_GT(big.lMaxBaselineExt, system.lMaxBaselineExt);
  // The nominal size is in tenths of a point: 16 points give 160.
  EXPECT_EQ(big.sNominalPointSize, 160);
  // A size without a face name names no face: the system font.
  EXPECT_TRUE(os2::ps_set_font(c.ps(), "16."));
  FONTMETRICS nameless{};
  GpiQueryFontMetrics(c.ps(), sizeof nameless, &nameless);
  EXPECT_EQ(nameless.lMaxBaselineExt, system.lMaxBaselineExt);
  EXPECT_EQ(nameless.sNominalPointSize, system.sNominalPointSize);
  // A face name may contain blanks; everything after the dot belongs to it.
  EXPECT_TRUE(os2::ps_set_font(c.ps(), "10.Ms Sans Serif"));
  EXPECT_TRUE(os2::ps_set_font(c.ps(), "8.Helv"));
  FONTMETRICS helv{};
  GpiQueryFontMetrics(c.ps(), sizeof helv, &helv);
  // The family tells which font really supplies the glyphs, while the face name keeps the name
  // that was asked for.
  EXPECT_STREQ(helv.szFamilyname, "DejaVu Sans");
  EXPECT_STREQ(helv.szFacename, "Helv");
  // 8 * 96 / 72 is 10.67, rounded to 11.
  EXPECT_EQ(helv.lEmHeight, 11);  // 8 points at 96 dpi
  // These fail in turn for a missing size, an empty size, a missing dot, a size of zero and a size
  // too large.
  for (const char* bad : {"Helv", ".Helv", "8Helv", "0.Helv", "999.Helv"})
    EXPECT_FALSE(os2::ps_set_font(c.ps(), bad)) << bad;
  EXPECT_TRUE(os2::ps_set_font(c.ps(), nullptr));  // back to the system font
  FONTMETRICS again{};
  GpiQueryFontMetrics(c.ps(), sizeof again, &again);
  EXPECT_EQ(again.lMaxBaselineExt, system.lMaxBaselineExt);
}

TEST(Fonts, CodePageBytesDrawTheirCharacters) {
  // 0x81 is u-umlaut in code pages 437 and 850: a glyph with ink.
  Canvas c(40, 30);
  GpiSetColor(c.ps(), CLR_RED);
  POINTL at{2, 8};
  GpiCharStringAt(c.ps(), &at, 1, "\x81");
  EXPECT_GT(c.count(0xFF0000), 10);
}

}  // namespace

namespace {

TEST(DrawText, TextAttrsTakeTheSpacesColours) {
  Canvas c(80, 30);
  GpiSetColor(c.ps(), CLR_GREEN);
  GpiSetBackColor(c.ps(), CLR_YELLOW);
  RECTL r{0, 0, 80, 30};
  // The red and blue passed here must be ignored: DT_TEXTATTRS takes the colours set in the space,
  // and the last check finds neither of the two.
  WinDrawText(c.ps(), -1, "Ok", &r, CLR_RED, CLR_BLUE, DT_TEXTATTRS | DT_ERASERECT);
  EXPECT_GT(c.count(0x00FF00), 0);
  EXPECT_GT(c.count(0xFFFF00), 0);
  EXPECT_EQ(c.count(0xFF0000) + c.count(0x0000FF), 0);
}

TEST(DrawText, TextStaysInsideItsRectangle) {
  Canvas c(60, 30);
  // Only 10 pels wide, too narrow for eight letters, so the text must be clipped. Columns 10 to 19
  // and rows 5 to 24 are inside; the right and top edges are exclusive.
  RECTL r{10, 5, 20, 25};
  WinDrawText(c.ps(), -1, "WWWWWWWW", &r, CLR_RED, CLR_WHITE, DT_LEFT | DT_VCENTER);
  int outside = 0;
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 60; ++x)
      if (c.pel(x, y) == 0xFF0000 && (x < 10 || x >= 20 || y < 5 || y >= 25)) ++outside;
  EXPECT_EQ(outside, 0);
  // Without this check the test would also pass if nothing were drawn.
  EXPECT_GT(c.count(0xFF0000), 0);
}

}  // namespace
