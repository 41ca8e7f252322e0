// Lines, boxes and rectangles land on exact pels at PM coordinates (origin
// at the window's lower-left corner), which also proves the single flip.
#include <gtest/gtest.h>

#include "canvas.h"

namespace {

constexpr uint32_t k_white = 0xFFFFFF;
constexpr uint32_t k_red = 0xFF0000;
constexpr uint32_t k_blue = 0x0000FF;

// Draws two joined lines. Each starts at the current position and moves it to its own end, so the
// second needs no GpiMove.
TEST(Lines, HorizontalAndVerticalLinesIncludeBothEnds) {
  Canvas c(20, 10);
  GpiSetColor(c.ps(), CLR_RED);
  POINTL a{2, 1}, b{6, 1}, d{6, 4};
  GpiMove(c.ps(), &a);
  EXPECT_EQ(GpiLine(c.ps(), &b), GPI_OK);
  EXPECT_EQ(GpiLine(c.ps(), &d), GPI_OK);
  for (LONG x = 2; x <= 6; ++x) EXPECT_EQ(c.pel(x, 1), k_red) << x;
  for (LONG y = 1; y <= 4; ++y) EXPECT_EQ(c.pel(6, y), k_red) << y;
  EXPECT_EQ(c.pel(1, 1), k_white);
  EXPECT_EQ(c.pel(7, 1), k_white);
  EXPECT_EQ(c.pel(6, 5), k_white);
  // The first line has five pels, x 2 to 6. The second has four, y 1 to 4, but shares the corner
  // (6,1), so it adds three.
  EXPECT_EQ(c.count(k_red), 5 + 3);
  // PM row 1 is the second row from the bottom of a 10-row surface.
  EXPECT_EQ(c.device_pel(2, 8), k_red);
  POINTL now;
  GpiQueryCurrentPosition(c.ps(), &now);
  EXPECT_EQ(now.x, 6);
  EXPECT_EQ(now.y, 4);
}

TEST(Lines, DiagonalLine) {
  Canvas c(10, 10);
  GpiSetColor(c.ps(), CLR_BLUE);
  POINTL a{0, 0}, b{4, 4};
  GpiMove(c.ps(), &a);
  GpiLine(c.ps(), &b);
  for (LONG i = 0; i <= 4; ++i) EXPECT_EQ(c.pel(i, i), k_blue) << i;
  // Five pels in all: one for each column, with no extra pels at the steps.
  EXPECT_EQ(c.count(k_blue), 5);
}

TEST(Lines, GaugeFrameClosesAtTheCorners) {
  // The gauge's frame: to the lower right, upper right, upper left and back.
  const LONG w = 12, h = 6;
  Canvas c(w, h);
  GpiSetColor(c.ps(), CLR_DARKGRAY);
  // With w = 12 and h = 6 the corners reach x = 10 and y = 4, so the last column and the top row
  // stay free, as checked at the end.
  POINTL p[5] = {{0, 0}, {w - 2, 0}, {w - 2, h - 2}, {0, h - 2}, {0, 0}};
  GpiMove(c.ps(), &p[0]);
  for (int i = 1; i < 5; ++i) GpiLine(c.ps(), &p[i]);
  for (LONG x = 0; x <= w - 2; ++x) {
    EXPECT_EQ(c.pel(x, 0), 0x808080u) << x;
    EXPECT_EQ(c.pel(x, h - 2), 0x808080u) << x;
  }
  EXPECT_EQ(c.pel(1, 1), k_white);
  EXPECT_EQ(c.pel(w - 1, 0), k_white);
  EXPECT_EQ(c.pel(0, h - 1), k_white);
}

// One way of drawing the box, with the number of red pels it must leave and whether the inside is
// painted.
struct BoxCase {
  LONG control;
  int expected_pels;
  bool interior_filled;
};

class Boxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(Boxes, CornersIncludedOutlineOrFill) {
  const BoxCase& k = GetParam();
  Canvas c(16, 12);
  GpiSetColor(c.ps(), CLR_RED);
  // Both corners count, so each side is 7 - 2 + 1 = 6 pels. The outline is 4 x 6 - 4 = 20 pels, as
  // the corners are shared, and the filled box 6 x 6 = 36.
  POINTL from{2, 3}, to{7, 8};  // a 6 x 6 box
  GpiMove(c.ps(), &from);
  EXPECT_EQ(GpiBox(c.ps(), k.control, &to, 0, 0), GPI_OK);
  EXPECT_EQ(c.pel(2, 3), k_red);
  EXPECT_EQ(c.pel(7, 8), k_red);
  EXPECT_EQ(c.pel(7, 3), k_red);
  EXPECT_EQ(c.pel(2, 8), k_red);
  EXPECT_EQ(c.pel(1, 3), k_white);
  EXPECT_EQ(c.pel(8, 8), k_white);
  EXPECT_EQ(c.pel(2, 9), k_white);
  EXPECT_EQ(c.pel(4, 5), k.interior_filled ? k_red : k_white);
  EXPECT_EQ(c.count(k_red), k.expected_pels);
}

INSTANTIATE_TEST_SUITE_P(Controls, Boxes,
                         ::testing::Values(BoxCase{DRO_OUTLINE, 20, false}, BoxCase{DRO_FILL, 36, true},
                                           BoxCase{DRO_OUTLINEFILL, 36, true}));

// With XOR, drawing the same outline a second time cancels the first. GpiMove sets the same
// starting corner in both rounds, so the two outlines match.
TEST(Lines, XorBoxTwiceRestores) {
  Canvas c(10, 10);
  GpiSetColor(c.ps(), CLR_RED);
  GpiSetMix(c.ps(), FM_XOR);
  POINTL from{1, 1}, to{5, 5};
  for (int i = 0; i < 2; ++i) {
    GpiMove(c.ps(), &from);
    GpiBox(c.ps(), DRO_OUTLINE, &to, 0, 0);
  }
  EXPECT_EQ(c.count(k_white), 100);
}

// Unlike GpiBox, the fill leaves out the right column and the top row: x 1 to 3 and y 2 to 5,
// which makes 12 pels.
TEST(FillRect, RightAndTopEdgesExcluded) {
  Canvas c(10, 10);
  RECTL r{1, 2, 4, 6};
  EXPECT_TRUE(WinFillRect(c.ps(), &r, CLR_BLUE));
  EXPECT_EQ(c.pel(1, 2), k_blue);
  EXPECT_EQ(c.pel(3, 5), k_blue);
  EXPECT_EQ(c.pel(4, 5), k_white);
  EXPECT_EQ(c.pel(3, 6), k_white);
  EXPECT_EQ(c.count(k_blue), 3 * 4);
}

TEST(WindowSpace, OriginIsTheWindowsLowerLeftAndDrawingIsClipped) {
  // A window at device (5,2)-(15,8) on a 20 x 10 surface.
  Canvas c(20, 10, os2::DeviceRect{5, 2, 15, 8});
  POINTL origin{0, 0};
  GpiSetColor(c.ps(), CLR_RED);
  GpiSetPel(c.ps(), &origin);
  // The window's bottom edge, 8, is excluded, so PM row 0 is device row 7, and PM column 0 is
  // device column 5.
  EXPECT_EQ(c.device_pel(5, 7), k_red);
  RECTL all{-50, -50, 50, 50};
  WinFillRect(c.ps(), &all, CLR_BLUE);
  // The rectangle is far larger than the window, but only its 10 x 6 pels change, the red one
  // included. The checks below look just outside the left, right and top edges.
  EXPECT_EQ(c.count(k_blue), 10 * 6);
  EXPECT_EQ(c.device_pel(4, 7), k_white);
  EXPECT_EQ(c.device_pel(15, 2), k_white);
  EXPECT_EQ(c.device_pel(5, 1), k_white);
}

TEST(WindowSpace, ClipRectanglesLimitDrawing) {
  os2::Surface* s = os2::surface_create(10, 10, 0xFFFFFF);
  // The clip rectangle is in device coordinates, so rows 0 to 2 are the top of the window, which
  // in PM coordinates are rows 9 to 7.
  HPS ps = os2::create_window_ps(s, os2::DeviceRect{0, 0, 10, 10}, {os2::DeviceRect{0, 0, 10, 3}});
  RECTL all{0, 0, 10, 10};
  WinFillRect(ps, &all, CLR_RED);
  EXPECT_EQ(os2::surface_pel(s, 4, 2), k_red);
  EXPECT_EQ(os2::surface_pel(s, 4, 3), k_white);
  os2::destroy_window_ps(ps);
  os2::surface_destroy(s);
}

// Each call reports an unknown or null handle in its own way, GPI_ERROR or FALSE.
TEST(Lines, BadHandlesFail) {
  POINTL p{1, 1};
  EXPECT_EQ(GpiLine(0x12345, &p), GPI_ERROR);
  EXPECT_FALSE(GpiMove(0, &p));
  EXPECT_EQ(GpiBox(0, DRO_FILL, &p, 0, 0), GPI_ERROR);
  RECTL r{0, 0, 1, 1};
  EXPECT_FALSE(WinFillRect(0, &r, CLR_RED));
}

}  // namespace

namespace {

TEST(DrawBorder, BandsAndInterior) {
  Canvas c(10, 8);
  RECTL r{1, 1, 9, 7};  // 8 x 6
  // The side bands are 2 pels wide and the top and bottom bands 1 pel high, which leaves a 4 x 4
  // interior.
  EXPECT_TRUE(WinDrawBorder(c.ps(), &r, 2, 1, CLR_RED, CLR_BLUE, DB_INTERIOR));
  EXPECT_EQ(c.pel(1, 1), 0xFF0000u);
  EXPECT_EQ(c.pel(2, 3), 0xFF0000u);  // left band, 2 wide
  EXPECT_EQ(c.pel(3, 3), 0x0000FFu);  // interior
  EXPECT_EQ(c.pel(8, 6), 0xFF0000u);
  EXPECT_EQ(c.pel(6, 5), 0x0000FFu);
  EXPECT_EQ(c.pel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(c.pel(9, 7), 0xFFFFFFu);
  // Top and bottom are 8 pels each, and the sides 4 rows of 2 pels each: 16 + 16 = 32. With the
  // interior's 16 that makes the full 8 x 6 = 48.
  EXPECT_EQ(c.count(0xFF0000), 8 * 2 + 4 * 2 * 2);
  EXPECT_EQ(c.count(0x0000FF), 4 * 4);
  // Without DB_INTERIOR the inside stays; DB_AREAATTRS takes the space's colours.
  Canvas d(10, 8);
  GpiSetColor(d.ps(), CLR_GREEN);
  EXPECT_TRUE(WinDrawBorder(d.ps(), &r, 1, 1, CLR_RED, CLR_BLUE, DB_AREAATTRS));
  // The border is green, the space's own colour, although red was passed.
  EXPECT_EQ(d.pel(1, 1), 0x00FF00u);
  EXPECT_EQ(d.pel(4, 4), 0xFFFFFFu);
}

}  // namespace

namespace {

TEST(Boxes, RoundedCornersLeaveTheCornerPelsOut) {
  Canvas c(12, 10);
  GpiSetColor(c.ps(), CLR_RED);
  POINTL from{1, 1}, to{10, 8};  // 10 x 8
  GpiMove(c.ps(), &from);
  // The last two arguments give the size of the corner rounding; 0, 0 in the other tests keeps the
  // corners square.
  EXPECT_EQ(GpiBox(c.ps(), DRO_FILL, &to, 6, 6), GPI_OK);
  for (POINTL corner : {POINTL{1, 1}, POINTL{10, 1}, POINTL{1, 8}, POINTL{10, 8}})
    EXPECT_EQ(c.pel(corner.x, corner.y), 0xFFFFFFu) << corner.x << "," << corner.y;
  EXPECT_EQ(c.pel(5, 1), 0xFF0000u);  // the middle of each edge is in
  EXPECT_EQ(c.pel(1, 4), 0xFF0000u);
  EXPECT_EQ(c.pel(10, 5), 0xFF0000u);
  EXPECT_EQ(c.pel(5, 8), 0xFF0000u);
  // Symmetric: as many pels left out at each corner.
  int filled = c.count(0xFF0000);
  // 80 is the full 10 x 8 box. At least the four corner pels must be missing, and four equal
  // corners leave out a multiple of 4.
  EXPECT_LT(filled, 80);
  EXPECT_EQ((80 - filled) % 4, 0);
  // The outline of the same box, drawn twice with XOR, leaves nothing.
  Canvas d(12, 10);
  GpiSetColor(d.ps(), CLR_RED);
  GpiSetMix(d.ps(), FM_XOR);
  for (int i = 0; i < 2; ++i) {
    GpiMove(d.ps(), &from);
    GpiBox(d.ps(), DRO_OUTLINE, &to, 6, 6);
  }
  // All 12 x 10 pels are white again, so both passes of the rounded outline touched the same pels.
  EXPECT_EQ(d.count(0xFFFFFF), 120);
}

}  // namespace
