// The scroll bar (WC_SCROLLBAR), horizontal or vertical. It never moves by
// itself: a press on an arrow or beside the slider sends WM_VSCROLL or
// WM_HSCROLL (first parameter the bar's id, second MPFROM2SHORT(position,
// SB_*)) to the owner, which sets the new position; dragging the slider
// reports SB_SLIDERTRACK while moving and SB_SLIDERPOSITION at the end, and
// every press ends with SB_ENDSCROLL.
#include <algorithm>

#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

// The SBM_* handlers keep m_first <= m_pos <= m_last. The initial zeros are an empty range with no
// slider size.
struct ScrollState {
  SHORT m_pos = 0, m_first = 0, m_last = 0;
  USHORT m_visible = 0, m_total = 0;  // slider size: visible part of total
  bool m_dragging = false;
  LONG m_drag_offset = 0;  // pointer position inside the slider when the drag began
  // The position last reported in the current drag. It is kept apart from m_pos, which dragging
  // leaves alone.
  SHORT m_drag_pos = 0;
};

ctl::StateTable<ScrollState> g_bars;

bool vertical(HWND hwnd) { return (wm::style(hwnd) & SBS_VERT) != 0; }

// Offsets run along the bar from its left or bottom edge, and each lo..hi pair excludes hi.
struct Geometry {
  LONG m_length = 0;     // along the bar
  LONG m_arrow = 0;      // size of each arrow box
  LONG m_track_lo = 0;   // track between the arrows
  LONG m_track_hi = 0;
  LONG m_thumb_lo = 0;   // slider within the track
  LONG m_thumb_hi = 0;
};

Geometry geometry(HWND hwnd, const ScrollState& s) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  Geometry g;
  bool v = vertical(hwnd);
  g.m_length = v ? r.yTop : r.xRight;
  LONG across = v ? r.xRight : r.yTop;
  // On a bar shorter than two square boxes the arrows share the length, so they do not overlap.
  g.m_arrow = std::min(across, g.m_length / 2);
  g.m_track_lo = g.m_arrow;
  g.m_track_hi = g.m_length - g.m_arrow;
  LONG track = std::max<LONG>(0, g.m_track_hi - g.m_track_lo);
  LONG range = s.m_last - s.m_first;
  // Until a total is set by SBM_SETTHUMBSIZE, the slider takes a quarter of the track.
  LONG thumb = s.m_total ? track * s.m_visible / std::max<LONG>(s.m_total, 1) : track / 4;
  // The slider is kept at 8 or more so that it can be grabbed, but never longer than the track,
  // even when visible exceeds total or the track is under 8.
  thumb = std::max<LONG>(std::min<LONG>(thumb, track), std::min<LONG>(8, track));
  LONG travel = track - thumb;
  // An empty range would divide by zero, so the slider then rests at the first position.
  LONG offset = range > 0 ? travel * (s.m_pos - s.m_first) / range : 0;
  // A vertical bar's first position is at its top.
  if (v) {
    // Window y grows upward, so moving away from the first position lowers the slider.
    g.m_thumb_hi = g.m_track_hi - offset;
    g.m_thumb_lo = g.m_thumb_hi - thumb;
  } else {
    g.m_thumb_lo = g.m_track_lo + offset;
    g.m_thumb_hi = g.m_thumb_lo + thumb;
  }
  return g;
}

// The position a slider whose low edge sits at lo stands for.
SHORT position_for(HWND hwnd, const ScrollState& s, const Geometry& g, LONG lo) {
  LONG thumb = g.m_thumb_hi - g.m_thumb_lo;
  LONG travel = g.m_track_hi - g.m_track_lo - thumb;
  // A slider without room or range stands for the first position. The test also keeps the division
  // below from a zero travel.
  if (travel <= 0 || s.m_last <= s.m_first) return s.m_first;
  LONG offset = vertical(hwnd) ? g.m_track_hi - (lo + thumb) : lo - g.m_track_lo;
  // A pointer dragged past either end of the track counts as that end.
  offset = std::clamp<LONG>(offset, 0, travel);
  // Half the travel is added to round to the nearest position. With travel 126 and range 0..30,
  // offset 44 gives (1320 + 63) / 126 = 10 and offset 45 gives (1350 + 63) / 126 = 11.
  return static_cast<SHORT>(s.m_first + (offset * (s.m_last - s.m_first) + travel / 2) / travel);
}

// Sends rather than posts, so the owner has handled one report before the next goes out. A bar
// without an owner reports nothing.
void report(HWND hwnd, SHORT pos, USHORT cmd) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) return;
  WinSendMsg(owner, vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL,
             MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), MPFROM2SHORT(pos, cmd));
}

// Directions are 0 up, 1 down, 2 left and 3 right. The arrow is four parallel lines that widen by
// one pixel on each side, going away from the tip.
void paint_arrow(HPS hps, const RECTL& box, int direction) {
  WinFillRect(hps, const_cast<RECTL*>(&box), SYSCLR_BUTTONMIDDLE);
  ctl::draw_bevel(hps, box, true, 1);
  LONG cx = (box.xLeft + box.xRight) / 2, cy = (box.yBottom + box.yTop) / 2;
  for (LONG i = 0; i < 4; ++i) {
    switch (direction) {
      case 0: ctl::draw_line(hps, cx - i, cy + 1 - i, cx + i, cy + 1 - i, SYSCLR_WINDOWTEXT); break;
      case 1: ctl::draw_line(hps, cx - i, cy - 2 + i, cx + i, cy - 2 + i, SYSCLR_WINDOWTEXT); break;
      case 2: ctl::draw_line(hps, cx - 2 + i, cy - i, cx - 2 + i, cy + i, SYSCLR_WINDOWTEXT); break;
      default: ctl::draw_line(hps, cx + 1 - i, cy - i, cx + 1 - i, cy + i, SYSCLR_WINDOWTEXT); break;
    }
  }
}

void paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  ScrollState* s = g_bars.get(hwnd);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_SCROLLBAR);
  if (s) {
    Geometry g = geometry(hwnd, *s);
    // With nothing to scroll, only the arrows and the background are drawn.
    bool on = s->m_last > s->m_first || s->m_total > s->m_visible;
    if (vertical(hwnd)) {
      paint_arrow(hps, RECTL{0, r.yTop - g.m_arrow, r.xRight, r.yTop}, 0);
      paint_arrow(hps, RECTL{0, 0, r.xRight, g.m_arrow}, 1);
      if (on) {
        RECTL thumb{0, g.m_thumb_lo, r.xRight, g.m_thumb_hi};
        WinFillRect(hps, &thumb, SYSCLR_BUTTONMIDDLE);
        ctl::draw_bevel(hps, thumb, true, 1);
      }
    } else {
      paint_arrow(hps, RECTL{0, 0, g.m_arrow, r.yTop}, 2);
      paint_arrow(hps, RECTL{r.xRight - g.m_arrow, 0, r.xRight, r.yTop}, 3);
      if (on) {
        RECTL thumb{g.m_thumb_lo, 0, g.m_thumb_hi, r.yTop};
        WinFillRect(hps, &thumb, SYSCLR_BUTTONMIDDLE);
        ctl::draw_bevel(hps, thumb, true, 1);
      }
    }
  }
  WinEndPaint(hps);
}

MRESULT press(HWND hwnd, ScrollState* s, MPARAM mp1) {
  Geometry g = geometry(hwnd, *s);
  // Coordinates are signed 16-bit values, so they must be sign-extended before they are compared.
  LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  LONG at = vertical(hwnd) ? y : x;
  bool towards_first = vertical(hwnd) ? at >= g.m_thumb_hi : at < g.m_thumb_lo;
  bool in_low_arrow = at < g.m_track_lo, in_high_arrow = at >= g.m_track_hi;
  USHORT cmd;
  if (in_low_arrow || in_high_arrow) {
    // The arrow for the first position is the top one on a vertical bar, at the high end, and the
    // left one on a horizontal bar.
    bool first_arrow = vertical(hwnd) ? in_high_arrow : in_low_arrow;
    // SB_LINEUP and SB_LINEDOWN have the same values as SB_LINELEFT and SB_LINERIGHT, so one
    // choice serves both directions. The page codes below work alike.
    cmd = first_arrow ? SB_LINEUP : SB_LINEDOWN;
  } else if (at >= g.m_thumb_lo && at < g.m_thumb_hi) {
    s->m_dragging = true;
    // Keeping the grab point stops the slider from jumping its low edge to the pointer on the
    // first move.
    s->m_drag_offset = at - g.m_thumb_lo;
    s->m_drag_pos = s->m_pos;
    // With the capture, moves and the button release still arrive when the pointer leaves the bar.
    // Nothing is reported until the position changes or the button goes up.
    WinSetCapture(HWND_DESKTOP, hwnd);
    return MRFROMLONG(TRUE);
  } else {
    cmd = towards_first ? SB_PAGEUP : SB_PAGEDOWN;
  }
  report(hwnd, s->m_pos, cmd);
  report(hwnd, s->m_pos, SB_ENDSCROLL);
  return MRFROMLONG(TRUE);
}

MRESULT EXPENTRY scrollbar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ScrollState* s = g_bars.get(hwnd);
  switch (msg) {
    case WM_CREATE: g_bars.create(hwnd); return 0;
    case WM_DESTROY: g_bars.drop(hwnd); return 0;
    case WM_PAINT: paint(hwnd); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_SCROLLBAR);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:  // quick presses each count
      if (!s || !ctl::enabled(hwnd)) return MRFROMLONG(TRUE);
      return press(hwnd, s, mp1);
    case WM_MOUSEMOVE:
      if (s && s->m_dragging) {
        Geometry g = geometry(hwnd, *s);
        LONG at = vertical(hwnd) ? static_cast<SHORT>(SHORT2FROMMP(mp1))
                                 : static_cast<SHORT>(SHORT1FROMMP(mp1));
        SHORT pos = position_for(hwnd, *s, g, at - s->m_drag_offset);
        // Several pixels can map to one position, so the owner hears only of real changes.
        if (pos != s->m_drag_pos) {
          s->m_drag_pos = pos;
          // m_pos is not set here. The slider moves on screen only when the owner answers with
          // SBM_SETPOS or SBM_SETSCROLLBAR.
          report(hwnd, pos, SB_SLIDERTRACK);
        }
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (s && s->m_dragging) {
        s->m_dragging = false;
        WinSetCapture(HWND_DESKTOP, 0);
        // A drag that never changed the position reports the one it started from.
        report(hwnd, s->m_drag_pos, SB_SLIDERPOSITION);
        report(hwnd, s->m_drag_pos, SB_ENDSCROLL);
      }
      return MRFROMLONG(TRUE);
    case SBM_SETSCROLLBAR:
      if (!s) return 0;
      s->m_first = static_cast<SHORT>(SHORT1FROMMP(mp2));
      // A last position below the first collapses the range: 5 and 2 become 5..5. The range must
      // be settled before the position is clamped to it, since clamp needs ordered bounds.
      s->m_last = std::max(s->m_first, static_cast<SHORT>(SHORT2FROMMP(mp2)));
      s->m_pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s->m_first, s->m_last);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_SETPOS:
      if (!s) return 0;
      s->m_pos = std::clamp(static_cast<SHORT>(SHORT1FROMMP(mp1)), s->m_first, s->m_last);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case SBM_QUERYPOS: return s ? MRFROMSHORT(s->m_pos) : 0;
    case SBM_QUERYRANGE: return s ? MRFROM2SHORT(s->m_first, s->m_last) : 0;
    case SBM_SETTHUMBSIZE:
      if (!s) return 0;
      s->m_visible = SHORT1FROMMP(mp1);
      s->m_total = SHORT2FROMMP(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_scrollbar() {
  wm::register_system_class(WC_SCROLLBAR, scrollbar_proc, CS_SIZEREDRAW, 8);
}
// Runs during static initialisation and only queues the hook. The class is registered when the
// first WinInitialize runs the hooks.
const bool g_registered = (wm::add_init_hook(register_scrollbar), true);

}  // namespace
}  // namespace os2
