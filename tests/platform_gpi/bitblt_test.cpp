// Bitmaps and bit-block transfer: a one-bit picture copied with exchanged
// image colours (the gauge's technique), raster operations, stretching.
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

constexpr uint32_t k_white = 0xFFFFFF;
constexpr uint32_t k_blue = 0x0000FF;
constexpr uint32_t k_gray = 0xCCCCCC;

// Copies a one-bit picture in two halves with the colours exchanged, as a progress bar does when
// its text must stay readable on both sides of the bar's edge, and checks each pel of the window.
TEST(BitBlt, OneBitPictureWithExchangedColoursPelByPel) {
  const LONG w = 14, h = 7, bar = 5;
  Canvas window(w, h);
  RECTL all{0, 0, w, h};
  WinFillRect(window.ps(), &all, CLR_PALEGRAY);

  // One column and one row smaller than the window: 13 x 6, so source columns run from 0 to 12 and
  // rows from 0 to 5.
  MemoryCanvas memory(window.ps(), w - 1, h - 1, 1);
  ASSERT_NE(memory.bitmap(), 0u);
  RECTL inside{1, 1, w - 1, h - 1};
  WinFillRect(memory.ps(), &inside, CLR_BLACK);
  // The "text": a white block and one white pel.
  GpiSetColor(memory.ps(), CLR_WHITE);
  // The box includes both corners, so it covers x 4 to 7 and y 2 to 4. It crosses the edge at x =
  // 6, which puts ink into both halves.
  POINTL from{4, 2}, to{7, 4}, dot{10, 1};
  GpiMove(memory.ps(), &from);
  GpiBox(memory.ps(), DRO_FILL, &to, 0, 0);
  GpiSetPel(memory.ps(), &dot);
  // Restates the drawn shape as a formula, so it has to change along with the points above.
  auto ink = [&](LONG x, LONG y) { return (x >= 4 && x <= 7 && y >= 2 && y <= 4) || (x == 10 && y == 1); };

  // In a copy from one bit, set pels take the target's colour and clear pels its background
  // colour. White text on blue here becomes blue on white in the second copy.
  GpiSetColor(window.ps(), CLR_WHITE);
  GpiSetBackColor(window.ps(), CLR_BLUE);
  // Target lower left, target upper right (excluded) and source lower left. This covers x 1 to 5
  // and the next copy x 6 to 13; source and target x are equal, so the text runs on across the
  // edge.
  POINTL left[3] = {{1, 1}, {1 + bar, h}, {1, 1}};
  EXPECT_EQ(GpiBitBlt(window.ps(), memory.ps(), 3, left, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);
  GpiSetColor(window.ps(), CLR_BLUE);
  GpiSetBackColor(window.ps(), CLR_WHITE);
  POINTL right[3] = {{1 + bar, 1}, {w, h}, {bar + 1, 1}};
  EXPECT_EQ(GpiBitBlt(window.ps(), memory.ps(), 3, right, ROP_SRCCOPY, BBO_IGNORE), GPI_OK);

  for (LONG y = 0; y < h; ++y)
    for (LONG x = 0; x < w; ++x) {
      uint32_t want;
      // Column 13 and row 6 are inside the target but past the 13 x 6 source, so they keep the
      // gray. Column 0 and row 0 are touched by neither copy.
      if (x == 0 || y == 0 || x >= w - 1 || y >= h - 1)
        want = k_gray;  // the frame's place, and target pels without source pels
      else if (x < 1 + bar)
        want = ink(x, y) ? k_white : k_blue;
      else
        want = ink(x, y) ? k_blue : k_white;
      EXPECT_EQ(window.pel(x, y), want) << "at " << x << "," << y;
    }
}

// A one-bit bitmap can store only black or white, so fills are reduced to one of them. Copying to
// the window in red and green then shows which bit was kept.
TEST(BitBlt, OneBitTargetKeepsBlackAndWhite) {
  Canvas window(4, 4);
  MemoryCanvas memory(window.ps(), 4, 4, 1);
  RECTL r{0, 0, 4, 4};
  WinFillRect(memory.ps(), &r, CLR_YELLOW);  // light: becomes white
  RECTL q{0, 0, 2, 4};
  WinFillRect(memory.ps(), &q, CLR_DARKBLUE);  // dark: becomes black
  GpiSetColor(window.ps(), CLR_RED);
  GpiSetBackColor(window.ps(), CLR_GREEN);
  POINTL p[3] = {{0, 0}, {4, 4}, {0, 0}};
  GpiBitBlt(window.ps(), memory.ps(), 3, p, ROP_SRCCOPY, BBO_IGNORE);
  // The dark half was stored as clear bits and shows the background colour; the light half shows
  // the foreground colour.
  EXPECT_EQ(window.pel(0, 0), 0x00FF00u);
  EXPECT_EQ(window.pel(3, 3), 0xFF0000u);
}

struct RopCase {
  LONG rop;
  uint32_t expected;
};

class Rops : public ::testing::TestWithParam<RopCase> {};

// Runs each operation on a single pel, with source, destination and pattern values chosen so that
// their bits overlap in part.
TEST_P(Rops, CombinePatternSourceAndDestination) {
  const uint32_t src = 0x00F0F0, dst = 0x0F0FF0;
  Canvas window(1, 1);
  // In RGB mode the LONG values are colours themselves. Both spaces need it, or src and dst would
  // be taken as colour indices.
  GpiCreateLogColorTable(window.ps(), 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL one{0, 0, 1, 1};
  WinFillRect(window.ps(), &one, static_cast<LONG>(dst));
  GpiSetColor(window.ps(), 0x123456);  // the pattern colour
  MemoryCanvas memory(window.ps(), 1, 1, 32);
  GpiCreateLogColorTable(memory.ps(), 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(memory.ps(), &one, static_cast<LONG>(src));
  POINTL p[3] = {{0, 0}, {1, 1}, {0, 0}};
  EXPECT_EQ(GpiBitBlt(window.ps(), memory.ps(), 3, p, GetParam().rop, BBO_IGNORE), GPI_OK);
  EXPECT_EQ(window.pel(0, 0), GetParam().expected) << std::hex << GetParam().rop;
}

// Each value can be worked out from the three inputs. ROP_SRCINVERT is 0x00F0F0 xor 0x0F0FF0 =
// 0x0FFF00; ROP_MERGECOPY is source and pattern, 0x00F0F0 and 0x123456 = 0x003050.
INSTANTIATE_TEST_SUITE_P(
    Table, Rops,
    ::testing::Values(RopCase{ROP_SRCCOPY, 0x00F0F0}, RopCase{ROP_SRCPAINT, 0x0FFFF0},
                      RopCase{ROP_SRCAND, 0x0000F0}, RopCase{ROP_SRCINVERT, 0x0FFF00},
                      RopCase{ROP_SRCERASE, 0x00F000}, RopCase{ROP_NOTSRCCOPY, 0xFF0F0F},
                      RopCase{ROP_NOTSRCERASE, 0xF0000F}, RopCase{ROP_MERGEPAINT, 0xFF0FFF},
                      RopCase{ROP_DSTINVERT, 0xF0F00F}, RopCase{ROP_PATCOPY, 0x123456},
                      RopCase{ROP_PATINVERT, 0x1D3BA6}, RopCase{ROP_MERGECOPY, 0x003050},
                      RopCase{ROP_ZERO, 0x000000}, RopCase{ROP_ONE, 0xFFFFFF}));

TEST(BitBlt, StretchAndCompressionModes) {
  Canvas window(4, 1);
  MemoryCanvas memory(window.ps(), 4, 1, 1);
  RECTL all{0, 0, 4, 1};
  WinFillRect(memory.ps(), &all, CLR_BLACK);
  POINTL white{1, 0};
  GpiSetColor(memory.ps(), CLR_WHITE);
  GpiSetPel(memory.ps(), &white);  // source: 0 1 0 0
  GpiSetColor(window.ps(), CLR_RED);
  GpiSetBackColor(window.ps(), CLR_BLUE);

  struct Case {
    ULONG options;
    uint32_t first;
  } cases[] = {{BBO_OR, 0xFF0000}, {BBO_AND, 0x0000FF}};
  for (const Case& k : cases) {
    // Target box first, then source box. Four pels 0 1 0 0 shrink to two: the pair 0 1 gives 1
    // (red) under BBO_OR and 0 (blue) under BBO_AND, while the pair 0 0 gives blue either way.
    POINTL shrink[4] = {{0, 0}, {2, 1}, {0, 0}, {4, 1}};
    EXPECT_EQ(GpiBitBlt(window.ps(), memory.ps(), 4, shrink, ROP_SRCCOPY, k.options), GPI_OK);
    EXPECT_EQ(window.pel(0, 0), k.first) << k.options;
    EXPECT_EQ(window.pel(1, 0), k_blue) << k.options;
  }
  // Doubling two source pels (1 0) fills two target pels each.
  POINTL grow[4] = {{0, 0}, {4, 1}, {1, 0}, {3, 1}};
  GpiBitBlt(window.ps(), memory.ps(), 4, grow, ROP_SRCCOPY, BBO_IGNORE);
  EXPECT_EQ(window.pel(0, 0), 0xFF0000u);
  EXPECT_EQ(window.pel(1, 0), 0xFF0000u);
  EXPECT_EQ(window.pel(2, 0), k_blue);
  EXPECT_EQ(window.pel(3, 0), k_blue);
}

TEST(Bitmaps, SelectionRules) {
  Canvas window(2, 2);
  MemoryCanvas a(window.ps(), 2, 2, 24);
  MemoryCanvas b(window.ps(), 2, 2, 24);
  // A bitmap selected in one space cannot go into another, nor be deleted.
  EXPECT_EQ(GpiSetBitmap(b.ps(), a.bitmap()), HBM_ERROR);
  EXPECT_FALSE(GpiDeleteBitmap(a.bitmap()));
  // A window space takes no bitmap.
  EXPECT_EQ(GpiSetBitmap(window.ps(), a.bitmap()), HBM_ERROR);
  BITMAPINFOHEADER2 info{};
  // The size has to be set before the query, as it tells the call which header it gets.
  info.cbFix = sizeof info;
  EXPECT_TRUE(GpiQueryBitmapInfoHeader(a.bitmap(), &info));
  EXPECT_EQ(info.cx, 2u);
  EXPECT_EQ(info.cBitCount, 24);
  // Bad headers are refused.
  BITMAPINFOHEADER2 bad{};
  bad.cbFix = sizeof bad;
  bad.cx = 4;
  bad.cy = 4;
  bad.cPlanes = 1;
  bad.cBitCount = 3;
  EXPECT_EQ(GpiCreateBitmap(window.ps(), &bad, 0, nullptr, nullptr), 0u);
  // The bit count is valid again here, so the zero width alone must cause the refusal.
  bad.cBitCount = 1;
  bad.cx = 0;
  EXPECT_EQ(GpiCreateBitmap(window.ps(), &bad, 0, nullptr, nullptr), 0u);
}

TEST(Bitmaps, InitialBitsAreReadBottomUp) {
  Canvas window(8, 2);
  struct {
    BITMAPINFO2 info;
    // BITMAPINFO2 has room for one colour; this member directly behind it serves as the second
    // table entry.
    RGB2 second;
  } table{};
  table.info.cbFix = sizeof(BITMAPINFOHEADER2);  // the colour table follows cbFix bytes
  table.info.cx = 8;
  table.info.cy = 2;
  table.info.cPlanes = 1;
  table.info.cBitCount = 1;
  table.info.argbColor[0] = RGB2{0, 0, 0, 0};
  table.second = RGB2{255, 255, 255, 0};
  BITMAPINFOHEADER2 header{};
  // A short header: 16 bytes reach just through cBitCount.
  header.cbFix = 16;
  header.cx = 8;
  header.cy = 2;
  header.cPlanes = 1;
  header.cBitCount = 1;
  // Rows are padded to four bytes, so eight pels take one byte and three of padding. The highest
  // bit is the leftmost pel.
  BYTE bits[8] = {0x80, 0, 0, 0, 0x01, 0, 0, 0};  // bottom row: first pel; top row: last pel
  HBITMAP hbm = GpiCreateBitmap(window.ps(), &header, CBM_INIT, bits, &table.info);
  ASSERT_NE(hbm, 0u);
  POINTL at{0, 0};
  EXPECT_TRUE(WinDrawBitmap(window.ps(), hbm, nullptr, &at, CLR_RED, CLR_BLUE, DBM_NORMAL));
  EXPECT_EQ(window.pel(0, 0), 0xFF0000u);
  EXPECT_EQ(window.pel(1, 0), k_blue);
  EXPECT_EQ(window.pel(7, 1), 0xFF0000u);
  EXPECT_EQ(window.pel(0, 1), k_blue);
  EXPECT_TRUE(GpiDeleteBitmap(hbm));
}

}  // namespace
