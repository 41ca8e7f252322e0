// The character screen, keyboard and speaker calls. Each checks its
// arguments as the platform does, traces, and works on the one screen.
#include <os2.h>

#include <algorithm>
#include <cstring>

#include "host/trace.h"
#include "host/tty.h"
#include "vio/keyboard.h"
#include "vio/screen.h"

using os2::vio::Cell;
using os2::vio::Change;
using os2::vio::kCols;
using os2::vio::kRows;
using os2::vio::ScreenImage;
using os2::vio::with_screen;

namespace {

// Implements the screen, keyboard and beep entry points on top of the vio layer. The calls that
// take a handle accept only 0 and test it first, then pointers and positions, so a rejected call
// changes nothing. Screen contents and cursor are reached through with_screen, whose callback
// works on the image and returns a Change naming what it altered, None after a plain read. Writes
// and reads of a run treat the screen as one row-by-row sequence of kCells cells, so a run goes on
// into the next row and is cut at the end of the screen.
constexpr int kCells = kRows * kCols;
// The attr value that stands for a hidden cursor, both when VioSetCurType reads it and when
// VioGetCurType reports it.
constexpr USHORT kHiddenCursor = 0xFFFF;

// The row is tested first, so a position wrong in both gives ERROR_VIO_ROW. Callers rely on
// NO_ERROR being zero to go on.
APIRET16 check_position(USHORT row, USHORT column) {
  if (row >= kRows) return ERROR_VIO_ROW;
  if (column >= kCols) return ERROR_VIO_COL;
  return NO_ERROR;
}

// index counts cells from the top-left corner and must be below kCells, which callers ensure with
// cells_to_end. With 80 columns, index 165 would be row 2, column 5.
Cell& cell_at(ScreenImage& image, int index) { return image.cells[index / kCols][index % kCols]; }

// The number of cells from (row, column) to the end of the screen.
int cells_to_end(USHORT row, USHORT column) { return kCells - (row * kCols + column); }

}  // namespace

extern "C" {

APIRET16 VioGetConfig(USHORT usConfigId, PVIOCONFIGINFO pvioin, HVIO hvio) {
  OS2_TRACE("VioGetConfig(%u, %p, %u)", usConfigId, static_cast<void*>(pvioin), hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (usConfigId > VIO_CONFIG_SECONDARY || !pvioin) return ERROR_INVALID_PARAMETER;
  os2::vio::DisplayKind kind = os2::vio::display_kind();
  VIOCONFIGINFO info{};
  // On entry cb is the size of the caller's structure. It is read here and later overwritten with
  // the number of bytes filled in.
  USHORT wanted = pvioin->cb;
  info.adapter = static_cast<USHORT>(kind.adapter);
  info.display = static_cast<USHORT>(kind.display);
  info.cbMemory = 256 * 1024;
  // A caller with a shorter structure gets just its first cb bytes, and one with a longer
  // structure gets no more than sizeof info, so the copy overruns neither side.
  info.cb = static_cast<USHORT>(std::min<size_t>(wanted, sizeof info));
  // Below 2 bytes there is no room even for cb itself.
  if (info.cb < 2) return ERROR_INVALID_PARAMETER;
  std::memcpy(pvioin, &info, info.cb);
  return NO_ERROR;
}

APIRET16 VioGetMode(PVIOMODEINFO pvioModeInfo, HVIO hvio) {
  OS2_TRACE("VioGetMode(%p, %u)", static_cast<void*>(pvioModeInfo), hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pvioModeInfo || pvioModeInfo->cb < 2) return ERROR_INVALID_PARAMETER;
  bool colour = os2::vio::display_kind().colour;
  // Cleared first, so fields not set below reach the caller as zero.
  VIOMODEINFO mode{};
  // Limited as in VioGetConfig: the smaller of the caller's size and ours is both reported and
  // copied.
  mode.cb = static_cast<USHORT>(std::min<size_t>(pvioModeInfo->cb, sizeof mode));
  mode.fbType = colour ? VGMT_OTHER : 0;
  mode.color = colour ? 4 : 0;
  mode.col = kCols;
  mode.row = kRows;
  mode.hres = 720;
  mode.vres = 400;
  std::memcpy(pvioModeInfo, &mode, mode.cb);
  return NO_ERROR;
}

APIRET16 VioGetCurType(PVIOCURSORINFO pvioCursorInfo, HVIO hvio) {
  OS2_TRACE("VioGetCurType(%p, %u)", static_cast<void*>(pvioCursorInfo), hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pvioCursorInfo) return ERROR_INVALID_PARAMETER;
  static VIOCURSORINFO shape = {14, 15, 1, 0};
  with_screen([&](ScreenImage& image) {
    *pvioCursorInfo = shape;
    // Overrides the attr copied from shape; the image holds the cursor's visibility as a flag, not
    // as an attribute value.
    pvioCursorInfo->attr = image.cursor_visible ? 0 : kHiddenCursor;
    return Change::None;
  });
  return NO_ERROR;
}

APIRET16 VioSetCurType(PVIOCURSORINFO pvioCursorInfo, HVIO hvio) {
  OS2_TRACE("VioSetCurType(%p, %u)", static_cast<void*>(pvioCursorInfo), hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pvioCursorInfo) return ERROR_INVALID_PARAMETER;
  // Any attr but 0xFFFF means visible, so a cursor set with attr 7 reads back as 0.
  bool visible = pvioCursorInfo->attr != kHiddenCursor;
  with_screen([&](ScreenImage& image) {
    // Setting the state the cursor already has reports no change.
    if (image.cursor_visible == visible) return Change::None;
    image.cursor_visible = visible;
    return Change::Cursor;
  });
  return NO_ERROR;
}

APIRET16 VioGetCurPos(PUSHORT pusRow, PUSHORT pusColumn, HVIO hvio) {
  OS2_TRACE("VioGetCurPos(%u)", hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pusRow || !pusColumn) return ERROR_INVALID_PARAMETER;
  with_screen([&](ScreenImage& image) {
    *pusRow = static_cast<USHORT>(image.cursor_row);
    *pusColumn = static_cast<USHORT>(image.cursor_col);
    return Change::None;
  });
  return NO_ERROR;
}

APIRET16 VioSetCurPos(USHORT usRow, USHORT usColumn, HVIO hvio) {
  OS2_TRACE("VioSetCurPos(%u, %u, %u)", usRow, usColumn, hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  // Checked before the image is touched, so a bad position leaves the cursor where it was.
  if (APIRET16 rc = check_position(usRow, usColumn)) return rc;
  with_screen([&](ScreenImage& image) {
    image.cursor_row = usRow;
    image.cursor_col = usColumn;
    return Change::Cursor;
  });
  return NO_ERROR;
}

APIRET16 VioWrtNAttr(PBYTE pAttr, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio) {
  // Tracing comes before the checks, so a null pAttr has to be handled here too.
  OS2_TRACE("VioWrtNAttr(0x%02x, %u, %u, %u, %u)", pAttr ? *pAttr : 0, usTimes, usRow, usColumn,
            hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pAttr) return ERROR_INVALID_PARAMETER;
  if (APIRET16 rc = check_position(usRow, usColumn)) return rc;
  // With 3 cells left on the screen and usTimes 10, count is 3 and the call still succeeds. A
  // valid position leaves at least one cell, so count is 0 only when usTimes is 0.
  int count = std::min<int>(usTimes, cells_to_end(usRow, usColumn));
  int first = usRow * kCols + usColumn;
  with_screen([&](ScreenImage& image) {
    // Only the attributes change; the characters in these cells stay.
    for (int i = 0; i < count; ++i) cell_at(image, first + i).attr = *pAttr;
    return count > 0 ? Change::Cells : Change::None;
  });
  return NO_ERROR;
}

APIRET16 VioWrtCharStr(PCCH pchStr, USHORT usLength, USHORT usRow, USHORT usColumn, HVIO hvio) {
  // The text need not end in a zero, so its length goes along as the precision; a null pointer is
  // traced as an empty string.
  OS2_TRACE("VioWrtCharStr(\"%.*s\", %u, %u, %u, %u)", pchStr ? static_cast<int>(usLength) : 0,
            pchStr ? pchStr : "", usLength, usRow, usColumn, hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  // A null string is accepted when the length is 0, since then nothing is read from it.
  if (!pchStr && usLength > 0) return ERROR_INVALID_PARAMETER;
  if (APIRET16 rc = check_position(usRow, usColumn)) return rc;
  int count = std::min<int>(usLength, cells_to_end(usRow, usColumn));
  int first = usRow * kCols + usColumn;
  with_screen([&](ScreenImage& image) {
    // The cast keeps characters from 0x80 up from turning negative where char is signed.
    for (int i = 0; i < count; ++i) cell_at(image, first + i).ch = static_cast<unsigned char>(pchStr[i]);
    return count > 0 ? Change::Cells : Change::None;
  });
  return NO_ERROR;
}

APIRET16 VioWrtCellStr(PCCH pchCellStr, USHORT usLength, USHORT usRow, USHORT usColumn, HVIO hvio) {
  OS2_TRACE("VioWrtCellStr(%u bytes, %u, %u, %u)", usLength, usRow, usColumn, hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pchCellStr && usLength > 0) return ERROR_INVALID_PARAMETER;
  if (APIRET16 rc = check_position(usRow, usColumn)) return rc;
  // usLength counts bytes, two per cell: the character, then its attribute. An odd last byte is
  // ignored, so 5 bytes write 2 cells.
  int count = std::min<int>(usLength / 2, cells_to_end(usRow, usColumn));
  int first = usRow * kCols + usColumn;
  with_screen([&](ScreenImage& image) {
    for (int i = 0; i < count; ++i) {
      cell_at(image, first + i) = Cell{static_cast<unsigned char>(pchCellStr[2 * i]),
                                       static_cast<unsigned char>(pchCellStr[2 * i + 1])};
    }
    return count > 0 ? Change::Cells : Change::None;
  });
  return NO_ERROR;
}

APIRET16 VioReadCellStr(PCH pchCellStr, PUSHORT pcb, USHORT usRow, USHORT usColumn, HVIO hvio) {
  OS2_TRACE("VioReadCellStr(%u, %u, %u)", usRow, usColumn, hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  // pcb is tested first because the second condition reads through it.
  if (!pcb || (!pchCellStr && *pcb > 0)) return ERROR_INVALID_PARAMETER;
  if (APIRET16 rc = check_position(usRow, usColumn)) return rc;
  // On entry *pcb is the buffer's size in bytes, on return the bytes filled: 9 gives 4 cells and
  // comes back as 8, or less near the end of the screen.
  int count = std::min<int>(*pcb / 2, cells_to_end(usRow, usColumn));
  int first = usRow * kCols + usColumn;
  with_screen([&](ScreenImage& image) {
    for (int i = 0; i < count; ++i) {
      const Cell& c = cell_at(image, first + i);
      pchCellStr[2 * i] = static_cast<char>(c.ch);
      pchCellStr[2 * i + 1] = static_cast<char>(c.attr);
    }
    return Change::None;
  });
  *pcb = static_cast<USHORT>(count * 2);
  return NO_ERROR;
}

APIRET16 VioScrollUp(USHORT usTopRow, USHORT usLeftCol, USHORT usBotRow, USHORT usRightCol,
                     USHORT cbLines, PBYTE pCell, HVIO hvio) {
  OS2_TRACE("VioScrollUp(%u, %u, %u, %u, %u, %u)", usTopRow, usLeftCol, usBotRow, usRightCol,
            cbLines, hvio);
  if (hvio != 0) return ERROR_VIO_INVALID_HANDLE;
  if (!pCell) return ERROR_INVALID_PARAMETER;
  if (APIRET16 rc = check_position(usTopRow, usLeftCol)) return rc;
  // The top-left corner must be on the screen, but the bottom-right one is only cut to it, so 0,
  // 0, 0xFFFF, 0xFFFF scrolls the whole screen.
  int bottom = std::min<int>(usBotRow, kRows - 1);
  int right = std::min<int>(usRightCol, kCols - 1);
  // An inverted rectangle or a scroll by 0 lines is a success that changes nothing.
  if (bottom < usTopRow || right < usLeftCol || cbLines == 0) return NO_ERROR;
  int height = bottom - usTopRow + 1;
  // At most the full height: then r + lines is below the rectangle for every row, and all of it is
  // filled with the given cell.
  int lines = std::min<int>(cbLines, height);
  Cell fill{pCell[0], pCell[1]};
  with_screen([&](ScreenImage& image) {
    // The rows must go from top to bottom, as each is read from a row further down that is not yet
    // overwritten. For rows 2 to 5 and 1 line, rows 2 to 4 take the contents of 3 to 5 and row 5
    // gets the fill cell.
    for (int r = usTopRow; r <= bottom; ++r) {
      for (int c = usLeftCol; c <= right; ++c) {
        image.cells[r][c] = r + lines <= bottom ? image.cells[r + lines][c] : fill;
      }
    }
    return Change::Cells;
  });
  return NO_ERROR;
}

APIRET16 KbdFlushBuffer(HKBD hkbd) {
  OS2_TRACE("KbdFlushBuffer(%u)", hkbd);
  // The keyboard calls report a bad handle with the general code, not the Vio one.
  if (hkbd != 0) return ERROR_INVALID_HANDLE;
  os2::vio::flush_keys();
  return NO_ERROR;
}

APIRET16 KbdCharIn(PKBDKEYINFO pkbci, USHORT fWait, HKBD hkbd) {
  OS2_TRACE("KbdCharIn(%p, %u, %u)", static_cast<void*>(pkbci), fWait, hkbd);
  if (hkbd != 0) return ERROR_INVALID_HANDLE;
  // fWait must be exactly one of the two constants; other nonzero values are not taken as a wait.
  if (!pkbci || (fWait != IO_WAIT && fWait != IO_NOWAIT)) return ERROR_INVALID_PARAMETER;
  APIRET16 rc = os2::vio::read_key(pkbci, fWait == IO_WAIT);
  OS2_TRACE("KbdCharIn -> %u char 0x%02x scan 0x%02x status 0x%02x", rc, pkbci->chChar,
            pkbci->chScan, pkbci->fbStatus);
  return rc;
}

APIRET DosBeep(ULONG frequency, ULONG duration) {
  OS2_TRACE("DosBeep(%u, %u)", frequency, duration);
  // Both limits are allowed: 37 and 32767 pass, 36 and 32768 are refused before any sound or
  // delay.
  if (frequency < 37 || frequency > 32767) return ERROR_INVALID_FREQUENCY;
  os2::vio::ScreenAccess::beep(frequency, duration);
  // Holds the calling thread for the duration in milliseconds, so successive beeps from one thread
  // follow each other.
  os2::tty_sleep_ms(duration);
  return NO_ERROR;
}

}  // extern "C"
