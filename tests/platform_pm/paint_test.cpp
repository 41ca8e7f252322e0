// Update regions and WM_PAINT: invalidation with and without children,
// overlapping siblings, exposure by hiding, paint order and validation.
#include "pm_test.h"

using namespace pmtest;

namespace {

// Builds small trees of overlapping windows, invalidates, hides or draws into them, and checks
// both the update regions and the pels that result. The earlier tests use Tree with PaintProc,
// which draws nothing but logs each paint in g_log; the PaintPels tests use Scene with FillProc,
// which fills in solid colours that pel_at reads back from the display. Both fixtures destroy just
// the top window and leave its children to go with it. They are declared after the PmThread, so
// they are torn down while its queue still exists.
Log g_log;
// Overwritten by each paint, so after a run it holds the update rectangle of the window that
// painted last, in that window's own coordinates.
RECTL g_paint_rect;

// Logs the window id before the begin/end pair. The pair draws nothing, but it validates the
// window; without it the same WM_PAINT would keep coming back.
MRESULT EXPENTRY PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    g_log.add("paint " + std::to_string(WinQueryWindowUShort(hwnd, QWS_ID)));
    HPS hps = WinBeginPaint(hwnd, 0, &g_paint_rect);
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Tree {
  HWND m_top, m_low, m_high;
  // A top-level window 200x100 with two visible children that overlap:
  // low (id 2) at 10,10 60x40, high (id 3) at 50,20 60x40, above low.
  Tree(HAB hab, ULONG top_style, ULONG child_style = 0) {
    m_top = make_window(hab, "PTree", PaintProc, HWND_DESKTOP, top_style | WS_VISIBLE, 0, 0, 200, 100, 1);
    m_low = make_window(hab, "PTree", PaintProc, m_top, child_style | WS_VISIBLE, 10, 10, 60, 40, 2);
    m_high = make_window(hab, "PTree", PaintProc, m_top, child_style | WS_VISIBLE, 50, 20, 60, 40, 3);
    // Creating visible windows leaves them invalid. Clearing that here means whatever a test later
    // finds dirty comes from its own calls.
    validate_all();
  }
  ~Tree() { WinDestroyWindow(m_top); }
  void validate_all() {
    for (HWND h : {m_top, m_low, m_high}) WinValidateRect(h, nullptr, FALSE);
  }
};

// Only the return value counts: it is nonzero while the window has an update region, and the
// rectangle is thrown away.
bool dirty(HWND h) {
  RECTL r;
  return WinQueryUpdateRect(h, &r);
}

TEST(Paint, InvalidateReachesChildrenAsTheStylesSay) {
  Watchdog wd;
  PmThread pm;
  struct Case {
    ULONG top_style;
    BOOL include_children;
    bool children_dirty;
  } cases[] = {
      {0, FALSE, true},
      {WS_CLIPCHILDREN, FALSE, false},
      {WS_CLIPCHILDREN, TRUE, true},
  };
  for (const Case& c : cases) {
    Tree t(pm.m_hab, c.top_style);
    // Without WS_CLIPCHILDREN the parent draws over its children, so they become invalid even when
    // include_children is FALSE. With the style, the flag decides.
    WinInvalidateRect(t.m_top, nullptr, c.include_children);
    EXPECT_TRUE(dirty(t.m_top));
    EXPECT_EQ(dirty(t.m_low), c.children_dirty) << c.top_style;
    EXPECT_EQ(dirty(t.m_high), c.children_dirty) << c.top_style;
  }
}

TEST(Paint, PartialInvalidationOnlyTouchesWindowsItCovers) {
  Watchdog wd;
  PmThread pm;
  Tree t(pm.m_hab, 0);
  RECTL r{150, 70, 190, 90};  // right of both children
  WinInvalidateRect(t.m_top, &r, FALSE);
  EXPECT_FALSE(dirty(t.m_low));
  EXPECT_FALSE(dirty(t.m_high));
  RECTL u;
  WinQueryUpdateRect(t.m_top, &u);
  EXPECT_EQ(u.xLeft, 150);
  // RECTL runs xLeft, yBottom, xRight, yTop, and y grows upwards, so the fourth value, 90, is the
  // top edge.
  EXPECT_EQ(u.yTop, 90);
}

TEST(Paint, LowerSiblingRepaintRepairsTheOneAbove) {
  Watchdog wd;
  PmThread pm;
  Tree t(pm.m_hab, WS_CLIPCHILDREN);
  // Without WS_CLIPSIBLINGS the low window paints over the high one where
  // they overlap, so that part of the high one is invalid too.
  WinInvalidateRect(t.m_low, nullptr, FALSE);
  EXPECT_TRUE(dirty(t.m_high));
  RECTL u;
  WinQueryUpdateRect(t.m_high, &u);
  // In the parent, low covers x 10..70, y 10..50 and high covers x 50..110, y 20..60. They share x
  // 50..70, y 20..50, which is 0..20, 0..30 once high's origin (50, 20) is subtracted.
  EXPECT_EQ(u.xLeft, 0);
  EXPECT_EQ(u.xRight, 20);
  EXPECT_EQ(u.yBottom, 0);
  EXPECT_EQ(u.yTop, 30);
  t.validate_all();
  Tree clipped(pm.m_hab, WS_CLIPCHILDREN, WS_CLIPSIBLINGS);
  WinInvalidateRect(clipped.m_low, nullptr, FALSE);
  EXPECT_FALSE(dirty(clipped.m_high));
}

TEST(Paint, HidingAChildExposesWhatIsBelow) {
  Watchdog wd;
  PmThread pm;
  Tree t(pm.m_hab, WS_CLIPCHILDREN);
  WinShowWindow(t.m_high, FALSE);
  RECTL u;
  ASSERT_TRUE(WinQueryUpdateRect(t.m_top, &u));
  // The exposed area is where the high child stood: x from 50 to 50 + 60 = 110. It also uncovers
  // part of the low child, while the hidden window itself collects nothing.
  EXPECT_EQ(u.xLeft, 50);
  EXPECT_EQ(u.xRight, 110);
  EXPECT_TRUE(dirty(t.m_low));
  EXPECT_FALSE(dirty(t.m_high));
}

TEST(Paint, PaintsParentsFirstLowerSiblingsFirstAndValidates) {
  Watchdog wd;
  PmThread pm;
  Tree t(pm.m_hab, 0);
  g_log.clear();
  RECTL r{0, 0, 200, 100};
  WinInvalidateRect(t.m_top, &r, TRUE);
  EXPECT_TRUE(pump_until(pm.m_hab, [] { return g_log.size() >= 3; }));
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"paint 1", "paint 2", "paint 3"}));
  EXPECT_EQ(g_paint_rect.xRight, 60);  // the high child's whole window
  QMSG q;
  // The begin/end pair in PaintProc validated all three windows, so no further WM_PAINT is due.
  EXPECT_FALSE(WinPeekMsg(pm.m_hab, &q, 0, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(Paint, UpdateWindowPaintsAtOnceAndTimersComeBeforePaint) {
  Watchdog wd;
  PmThread pm;
  Tree t(pm.m_hab, WS_CLIPCHILDREN);
  g_log.clear();
  WinInvalidateRect(t.m_low, nullptr, FALSE);
  // No message loop runs here: the update call itself delivers the paints to the invalid children.
  // The top window is still valid and logs nothing; window 3 paints because it overlaps the
  // invalidated window 2.
  WinUpdateWindow(t.m_top);
  EXPECT_EQ(g_log.items(), (std::vector<std::string>{"paint 2", "paint 3"}));
  WinInvalidateRect(t.m_top, nullptr, FALSE);
  WinStartTimer(pm.m_hab, t.m_top, 1, 0);
  // Lets the timer fall due, so that a timer and a paint are both waiting when WinGetMsg chooses.
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  QMSG q;
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_TIMER);
  // A timer left running could fall due again and come ahead of the paint a second time.
  WinStopTimer(pm.m_hab, t.m_top, 1);
  ASSERT_TRUE(WinGetMsg(pm.m_hab, &q, 0, 0, 0));
  EXPECT_EQ(q.msg, (ULONG)WM_PAINT);
  EXPECT_EQ(q.hwnd, t.m_top);
}

TEST(Paint, InvisibleWindowsCollectNoUpdate) {
  Watchdog wd;
  PmThread pm;
  HWND h = make_window(pm.m_hab, "PHidden", PaintProc, HWND_DESKTOP, 0);
  WinInvalidateRect(h, nullptr, FALSE);
  EXPECT_FALSE(dirty(h));
  WinShowWindow(h, TRUE);
  // Showing the window makes it invalid as a whole; the earlier invalidation was dropped, not
  // saved up.
  EXPECT_TRUE(dirty(h));
  WinDestroyWindow(h);
}

}  // namespace

#include "display/display.h"
#include "pm/core/wm.h"

namespace {

// Pels on the desktop at PM coordinates.
uint32_t pel_at(LONG x, LONG y) {
  // Has the latest window contents presented before the read. PM counts rows from the bottom and
  // the display from the top, hence the flip: on a 240-row screen, PM y 50 is row 240 - 1 - 50 =
  // 189.
  os2::wm::present_if_needed();
  return os2::display_read_pel(x, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - 1 - y);
}

constexpr uint32_t k_blue = 0x0000FF, k_red = 0xFF0000, k_green = 0x00FF00;

MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL r;
    HPS hps = WinBeginPaint(hwnd, 0, nullptr);
    WinQueryWindowRect(hwnd, &r);
    // Fills the whole window and relies on the presentation space to clip to the update region.
    // The colour is read at each paint, so a changed window word shows only where something is
    // repainted.
    WinFillRect(hps, &r, (LONG)WinQueryWindowULong(hwnd, 0));
    WinEndPaint(hps);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

HWND filled(HAB hab, HWND parent, ULONG style, LONG x, LONG y, LONG cx, LONG cy, LONG color) {
  HWND h = make_window(hab, "PFill", FillProc, parent, style | WS_VISIBLE, x, y, cx, cy);
  // The colour lives in the window words that make_window reserves. It is set after creation, so
  // the window must not paint before this call.
  WinSetWindowULong(h, 0, (ULONG)color);
  return h;
}

// A top-level window at (300, 300), 200 x 100, blue, with a red child at
// (20, 20) 50 x 40 and a second child overlapping it at (60, 30) 50 x 40.
struct Scene {
  HWND m_top, m_child, m_over;
  Scene(HAB hab, ULONG top_style, ULONG child_style) {
    m_top = filled(hab, HWND_DESKTOP, top_style, 300, 300, 200, 100, CLR_BLUE);
    m_child = filled(hab, m_top, child_style, 20, 20, 50, 40, CLR_RED);
    m_over = filled(hab, m_top, child_style, 60, 30, 50, 40, CLR_GREEN);
    // Paints all three windows now, so tests can read pels without pumping messages.
    WinUpdateWindow(m_top);
  }
  ~Scene() { WinDestroyWindow(m_top); }
};

TEST(PaintPels, ChildrenPaintAfterTheirParent) {
  Watchdog wd;
  PmThread pm;
  Scene s(pm.m_hab, 0, 0);
  // Less the origin (300, 300), the three probes are (5, 5) on bare parent, (25, 25) on the lower
  // child alone and (65, 35) where both children overlap.
  EXPECT_EQ(pel_at(305, 305), k_blue);
  EXPECT_EQ(pel_at(325, 325), k_red);
  EXPECT_EQ(pel_at(365, 335), k_green);  // the upper child covers the lower one
}

TEST(PaintPels, WindowSpaceClipsChildrenAndSiblingsAsTheStylesSay) {
  Watchdog wd;
  PmThread pm;
  struct Case {
    ULONG top_style, child_style;
    uint32_t child_after, overlap_after;
  } cases[] = {
      {0, 0, k_blue, k_blue},
      {WS_CLIPCHILDREN, 0, k_red, k_green},
  };
  for (const Case& c : cases) {
    Scene s(pm.m_hab, c.top_style, c.child_style);
    HPS hps = WinGetPS(s.m_top);
    RECTL all{0, 0, 200, 100};
    // Draws outside WM_PAINT and invalidates nothing, so whatever the fill covers stays covered
    // when the pels are read.
    WinFillRect(hps, &all, CLR_BLUE);
    WinReleasePS(hps);
    EXPECT_EQ(pel_at(325, 325), c.child_after) << c.top_style;
    EXPECT_EQ(pel_at(365, 335), c.overlap_after) << c.top_style;
  }
  // A lower sibling with WS_CLIPSIBLINGS leaves the one above alone.
  Scene s(pm.m_hab, WS_CLIPCHILDREN, WS_CLIPSIBLINGS);
  HPS hps = WinGetPS(s.m_child);
  RECTL all{0, 0, 50, 40};
  WinFillRect(hps, &all, CLR_BLUE);
  WinReleasePS(hps);
  EXPECT_EQ(pel_at(325, 325), k_blue);
  EXPECT_EQ(pel_at(365, 335), k_green);
}

TEST(PaintPels, BeginPaintDrawsOnlyTheUpdateRegion) {
  Watchdog wd;
  PmThread pm;
  Scene s(pm.m_hab, WS_CLIPCHILDREN, 0);
  WinSetWindowULong(s.m_top, 0, (ULONG)CLR_GREEN);
  RECTL part{150, 10, 190, 90};
  WinInvalidateRect(s.m_top, &part, FALSE);
  WinUpdateWindow(s.m_top);
  // The part spans desktop x 450..490, y 310..390. The point at x 460 is inside and takes the new
  // colour; x 440 is just left of it and keeps the old one.
  EXPECT_EQ(pel_at(460, 350), k_green);
  EXPECT_EQ(pel_at(440, 350), k_blue);
  EXPECT_EQ(pel_at(305, 305), k_blue);
}

TEST(PaintPels, HiddenTopLevelWindowLeavesTheDesktop) {
  Watchdog wd;
  PmThread pm;
  uint32_t before = pel_at(305, 305);
  {
    Scene s(pm.m_hab, 0, 0);
    EXPECT_EQ(pel_at(305, 305), k_blue);
    WinShowWindow(s.m_top, FALSE);
    EXPECT_EQ(pel_at(305, 305), before);
    WinShowWindow(s.m_top, TRUE);
    WinUpdateWindow(s.m_top);
    EXPECT_EQ(pel_at(305, 305), k_blue);
  }
  // The inner block has ended and destroyed the scene, so destroying a shown window must uncover
  // the desktop just as hiding does.
  EXPECT_EQ(pel_at(305, 305), before);
}

}  // namespace

namespace {

TEST(PaintPels, UpdateSwitchedOffKeepsThePelsAndRepaintsWhenOn) {
  Watchdog wd;
  PmThread pm;
  Scene s(pm.m_hab, 0, 0);
  ASSERT_TRUE(WinEnableWindowUpdate(s.m_top, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(s.m_top));
  WinSetWindowPos(s.m_top, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);  // any change of the scene
  EXPECT_EQ(pel_at(305, 305), k_blue);
  // Changed while updating is off, so green at the end proves a real repaint and not merely the
  // kept pels.
  WinSetWindowULong(s.m_top, 0, (ULONG)CLR_GREEN);
  ASSERT_TRUE(WinEnableWindowUpdate(s.m_top, TRUE));
  WinUpdateWindow(s.m_top);
  EXPECT_EQ(pel_at(305, 305), k_green);
}

}  // namespace
