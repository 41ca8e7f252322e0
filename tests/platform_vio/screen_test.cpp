// The character screen calls in capture mode: cells, attributes, cursor,
// scrolling, the display type and the beep, checked through the capture file
// and VioReadCellStr.
#include <gtest/gtest.h>
#include <os2.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "capture_file.h"

namespace {

// Runs the character screen calls inside the test process and checks their effect in the capture
// file or by reading cells back. The first use of the path sets OS2_VIO, and the fixture asks for
// it before its first screen call. The tests in one process share the screen, so each starts by
// blanking it; the cursor and the count of beeps are not reset, and tests that touch them restore
// or compare.
std::string capture_path() {
  static const std::string path = [] {
    std::string p = std::string(::testing::TempDir()) + "vio_screen_" + std::to_string(getpid()) + ".txt";
    setenv("OS2_VIO", p.c_str(), 1);
    return p;
  }();
  // The capture file goes when the test program ends.
  static const struct Remove {
    // The path is an older static than this object, so it is destroyed later and is still valid
    // here.
    ~Remove() { unlink(path.c_str()); }
  } remove;
  return path;
}

class VioScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    path = capture_path();
    BYTE blank[2] = {' ', 0x07};
    // A line count of 0xFFFF exceeds the 25 rows, so the whole screen is filled with blanks of
    // attribute 07.
    ASSERT_EQ(0, VioScrollUp(0, 0, 24, 79, 0xFFFF, blank, 0));
  }
  // A cell is two bytes, the character and then its attribute. The call changes cb to the bytes it
  // delivered, so a read cut off at the end of the screen returns a shorter string.
  std::string read_cells(USHORT row, USHORT col, USHORT cells) {
    std::string buf(cells * 2, '\0');
    USHORT cb = static_cast<USHORT>(buf.size());
    EXPECT_EQ(0, VioReadCellStr(buf.data(), &cb, row, col, 0));
    buf.resize(cb);
    return buf;
  }
  std::string path;
};

TEST_F(VioScreen, CharactersRunOnToTheNextRowAndStopAtTheEnd) {
  // Columns 77 to 79 take ABC, and DEF goes on at column 0 of row 1.
  ASSERT_EQ(0, VioWrtCharStr("ABCDEF", 6, 0, 77, 0));
  BYTE attr = 0x4E;
  ASSERT_EQ(0, VioWrtNAttr(&attr, 5, 24, 78, 0));  // only two cells are left
  ASSERT_EQ(0, VioWrtCharStr("xyz", 3, 24, 78, 0));
  CaptureFile c = read_capture(path);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ("ABC", c.text[0].substr(77));
  EXPECT_EQ("DEF ", c.text[1].substr(0, 4));
  EXPECT_EQ("xy", c.text[24].substr(78));
  EXPECT_EQ(0x4E, c.attr(24, 78));
  EXPECT_EQ(0x4E, c.attr(24, 79));
  EXPECT_EQ(0x07, c.attr(24, 77));
  EXPECT_EQ(0x07, c.attr(1, 0));  // characters leave the attributes alone
}

TEST_F(VioScreen, PositionsOutsideTheScreenAreRefused) {
  BYTE attr = 0x70;
  // Rows run from 0 to 24 and columns from 0 to 79, so 25 and 80 are the first values outside. The
  // last argument is the handle, which is 0 in the calls that succeed.
  EXPECT_EQ(ERROR_VIO_ROW, VioWrtCharStr("a", 1, 25, 0, 0));
  EXPECT_EQ(ERROR_VIO_COL, VioWrtNAttr(&attr, 1, 0, 80, 0));
  EXPECT_EQ(ERROR_VIO_INVALID_HANDLE, VioWrtCharStr("a", 1, 0, 0, 1));
  EXPECT_EQ(ERROR_VIO_ROW, VioSetCurPos(25, 0, 0));
}

TEST_F(VioScreen, CellsRoundTripAndCodePage850IsWrittenAsUtf8) {
  const char cells[] = "\xC9\x70\xCD\x70\xBB\x70\x82\x1F";  // frame corner, line, corner, e acute
  ASSERT_EQ(0, VioWrtCellStr(cells, 8, 9, 3, 0));
  EXPECT_EQ(std::string(cells, 8), read_cells(9, 3, 4));
  CaptureFile c = read_capture(path);
  ASSERT_TRUE(c.ok);
  // The length counts UTF-8 bytes, not columns: three frame characters of 3 bytes and one letter
  // of 2 make 11. The offset 3 equals the column because the cells before it are blanks of one
  // byte.
  EXPECT_EQ("\u2554\u2550\u2557\u00e9", c.text[9].substr(3, 11));
  EXPECT_EQ(0x70, c.attr(9, 5));
  EXPECT_EQ(0x1F, c.attr(9, 6));
  USHORT cb = 10;
  std::string tail(10, '\0');
  ASSERT_EQ(0, VioReadCellStr(tail.data(), &cb, 24, 78, 0));
  EXPECT_EQ(4, cb);  // two cells to the end of the screen
}

TEST_F(VioScreen, ScrollUpMovesRowsAndFillsTheRest) {
  VioWrtCharStr("abcd", 4, 1, 0, 0);
  VioWrtCharStr("efgh", 4, 2, 0, 0);
  VioWrtCharStr("ijkl", 4, 3, 0, 0);
  BYTE fill[2] = {'.', 0x17};
  // Rows 1 to 3 move up by one: "ef" replaces "ab", "ij" replaces "ef", and row 3 gets the fill
  // cell. Columns 2 and 3 keep their text.
  ASSERT_EQ(0, VioScrollUp(1, 0, 3, 1, 1, fill, 0));  // columns 0 and 1 only
  CaptureFile c = read_capture(path);
  ASSERT_TRUE(c.ok);
  EXPECT_EQ("efcd", c.text[1].substr(0, 4));
  EXPECT_EQ("ijgh", c.text[2].substr(0, 4));
  EXPECT_EQ("..kl", c.text[3].substr(0, 4));
  EXPECT_EQ(0x17, c.attr(3, 1));
  EXPECT_EQ(0x07, c.attr(3, 2));
  // A bottom and right of 0xFFFF stand for the last row and column, so the fill reaches the whole
  // screen.
  ASSERT_EQ(0, VioScrollUp(0, 0, 0xFFFF, 0xFFFF, 0xFFFF, fill, 0));
  c = read_capture(path);
  EXPECT_EQ(std::string(80, '.'), c.text[24]);
  EXPECT_EQ(0x17, c.attr(0, 0));
}

TEST_F(VioScreen, CursorTypeHidesAndShowsTheCursor) {
  VIOCURSORINFO cursor;
  ASSERT_EQ(0, VioGetCurType(&cursor, 0));
  EXPECT_NE(0xFFFF, cursor.attr);
  VIOCURSORINFO hidden = cursor;
  // The attribute 0xFFFF hides the cursor; the saved record is set again below, so later tests
  // find it shown.
  hidden.attr = 0xFFFF;
  ASSERT_EQ(0, VioSetCurType(&hidden, 0));
  ASSERT_EQ(0, VioSetCurPos(24, 5, 0));
  EXPECT_EQ("cursor 24 5 hidden", read_capture(path).cursor);
  VIOCURSORINFO now;
  ASSERT_EQ(0, VioGetCurType(&now, 0));
  EXPECT_EQ(0xFFFF, now.attr);
  ASSERT_EQ(0, VioSetCurType(&cursor, 0));
  EXPECT_EQ("cursor 24 5 shown", read_capture(path).cursor);
}

TEST_F(VioScreen, DisplayTypeFollowsTheSetting) {
  struct Case {
    const char* setting;
    USHORT adapter;
    USHORT display;
  } cases[] = {
      {nullptr, DISPLAY_VGA, MONITOR_851X_COLOR},
      {"mono", DISPLAY_MONOCHROME, MONITOR_MONOCHROME},
      {"color", DISPLAY_VGA, MONITOR_851X_COLOR},
      {"2,1", DISPLAY_EGA, MONITOR_COLOR},
      {"3,99", DISPLAY_VGA, 99},
  };
  for (const Case& k : cases) {
    // Without a setting the variable must be absent, not left from an earlier case. A pair gives
    // adapter and display as numbers, and 99 shows that the display number is passed through as it
    // is.
    if (k.setting) setenv("OS2_VIO_DISPLAY", k.setting, 1); else unsetenv("OS2_VIO_DISPLAY");
    VIOCONFIGINFO info{};
    info.cb = sizeof info;
    ASSERT_EQ(0, VioGetConfig(VIO_CONFIG_CURRENT, &info, 0));
    EXPECT_EQ(k.adapter, info.adapter) << (k.setting ? k.setting : "default");
    EXPECT_EQ(k.display, info.display) << (k.setting ? k.setting : "default");
  }
  unsetenv("OS2_VIO_DISPLAY");
  VIOCONFIGINFO shortInfo{};
  // The caller's cb limits what is filled in: three fields of two bytes make 6, so the marker in
  // cbMemory must survive.
  shortInfo.cb = 6;  // cb, adapter and display only
  shortInfo.cbMemory = 12345;
  ASSERT_EQ(0, VioGetConfig(VIO_CONFIG_CURRENT, &shortInfo, 0));
  EXPECT_EQ(6, shortInfo.cb);
  ULONG memory = shortInfo.cbMemory;  // the record is packed: no reference to the field
  EXPECT_EQ(12345u, memory);
  VIOMODEINFO mode{};
  mode.cb = sizeof mode;
  ASSERT_EQ(0, VioGetMode(&mode, 0));
  EXPECT_EQ(80, mode.col);
  EXPECT_EQ(25, mode.row);
}

TEST_F(VioScreen, BeepsAreCountedInTheCapture) {
  EXPECT_EQ(ERROR_INVALID_FREQUENCY, DosBeep(20, 10));
  std::string before = read_capture(path).beeps;
  // Skips the six characters of "beeps "; the conversion stops at the space after the count.
  // Comparing with this count keeps the test independent of earlier beeps.
  unsigned long count = std::stoul(before.substr(6));
  ASSERT_EQ(0, DosBeep(1200, 30));
  EXPECT_EQ("beeps " + std::to_string(count + 1) + " 1200 30", read_capture(path).beeps);
}

}  // namespace
