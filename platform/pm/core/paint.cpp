// Painting, window side: update regions, WM_PAINT, and the presentation
// spaces of WinBeginPaint and WinGetPS. A space draws on the surface of the
// window's top-level window, clipped to the window's visible region (and,
// for WinBeginPaint, to its update region, which it validates).
#include <algorithm>

#include "gpi/ps_internal.h"
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"

namespace os2::wm {

namespace {
struct PaintPs {
  HWND m_hwnd = 0;
  Surface* m_surface = nullptr;
};
std::map<HPS, PaintPs> g_spaces;
}  // namespace

// Windows bottom to top, each before its children (lock held).
static void paint_order(HWND hwnd, std::vector<HWND>& out) {
  Window* w = get(hwnd);
  if (!w || !(w->m_style & WS_VISIBLE)) return;
  out.push_back(hwnd);
  for (auto it = w->m_children.rbegin(); it != w->m_children.rend(); ++it) paint_order(*it, out);
}

// The first window of q in paint order that needs painting and matches f,
// or 0 (lock held).
static HWND first_to_paint(HWND hwnd, Queue* q, const Filter& f) {
  Window* w = get(hwnd);
  if (!w || !(w->m_style & WS_VISIBLE)) return 0;
  if (w->m_queue.get() == q && !w->m_update.empty() && filter_matches(f, hwnd, WM_PAINT)) return hwnd;
  for (auto it = w->m_children.rbegin(); it != w->m_children.rend(); ++it)
    if (HWND h = first_to_paint(*it, q, f)) return h;
  return 0;
}

bool take_paint(Queue* q, const Filter& f, QMSG* out) {
  Window* d = get(HWND_DESKTOP);
  for (auto it = d->m_children.rbegin(); it != d->m_children.rend(); ++it) {
    HWND h = first_to_paint(*it, q, f);
    if (!h) continue;
    *out = QMSG{};
    out->hwnd = h;
    out->msg = WM_PAINT;
    out->time = now_ms();
    return true;
  }
  return false;
}

// A window space for w clipped to clip (top-level coordinates); lock held.
static HPS make_space(Window* w, const Region& clip) {
  DeviceRect rect;
  Surface* s = surface_of(w, &rect);
  if (!s) return 0;
  HPS hps = create_window_ps(s, rect, region_to_device(s, clip));
  if (!hps) return 0;
  g_spaces[hps] = PaintPs{w->m_hwnd, s};
  // As on the platform, the space starts with the window's font
  // presentation parameter (its own or inherited along the owner chain).
  char font[128] = "";
  if (inherited_presparam_locked(w->m_hwnd, PP_FONTNAMESIZE, font, sizeof font - 1)) ps_set_font(hps, font);
  return hps;
}

static void release_space(HPS hps) {
  Surface* s = nullptr;
  {
    Lock lk(mutex());
    auto it = g_spaces.find(hps);
    if (it != g_spaces.end()) {
      s = it->second.m_surface;
      g_spaces.erase(it);
      note_drawn();
    }
  }
  destroy_window_ps(hps);
  if (s) surface_touch(s);
}

static void update_tree(HWND hwnd) {
  std::vector<HWND> order;
  {
    Lock lk(mutex());
    paint_order(hwnd, order);
  }
  for (HWND h : order) {
    bool dirty;
    {
      Lock lk(mutex());
      Window* w = get(h);
      dirty = w && !w->m_update.empty() && is_showing(h);
    }
    if (dirty) call_window(h, WM_PAINT, 0, 0);
  }
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren) {
  Lock lk(mutex());
  if (hwnd == HWND_DESKTOP || hwnd == 0) {
    for (HWND h : get(HWND_DESKTOP)->m_children)
      if (Window* w = get(h)) invalidate(w, RECTL{0, 0, w->m_cx, w->m_cy}, true);
    return TRUE;
  }
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  invalidate(w, pwrc ? *pwrc : RECTL{0, 0, w->m_cx, w->m_cy}, fIncludeChildren != 0);
  return TRUE;
}

static void validate(Window* w, const RECTL* prcl, bool children) {
  if (prcl)
    w->m_update.subtract(*prcl);
  else
    w->m_update.clear();
  if (!children) return;
  for (HWND c : w->m_children)
    if (Window* cw = get(c)) {
      RECTL r = prcl ? rect_offset(*prcl, -cw->m_x, -cw->m_y) : RECTL{0, 0, cw->m_cx, cw->m_cy};
      validate(cw, &r, true);
    }
}

BOOL APIENTRY WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  validate(w, prcl, fIncludeChildren != 0);
  return TRUE;
}

BOOL APIENTRY WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  RECTL b = w->m_update.bounds();
  if (prcl) *prcl = b;
  return !w->m_update.empty();
}

BOOL APIENTRY WinUpdateWindow(HWND hwnd) {
  {
    Lock lk(mutex());
    if (!get(hwnd)) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
  }
  run_on_owner(hwnd, [hwnd] {
    update_tree(hwnd);
    return MRESULT(0);
  });
  present_if_needed();
  return TRUE;
}

HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint) {
  OS2_TRACE("WinBeginPaint(%x, %x)", hwnd, hps);
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  Region update = w->m_update;
  w->m_update.clear();
  // The update region is kept in window coordinates, clipping works in the
  // top-level window's.
  POINTL o = origin_in_top(w);
  update.offset(o.x, o.y);
  Region clip = visible_region(w);
  Region visible_update;
  for (const RECTL& r : update.m_rects)
    for (const RECTL& v : clip.m_rects) visible_update.add(rect_intersect(r, v));
  update.offset(-o.x, -o.y);
  if (prclPaint) {
    RECTL b = update.bounds();
    *prclPaint = b;
  }
  if (hps) {
    DeviceRect rect;
    Surface* s = surface_of(w, &rect);
    if (s) set_window_ps_area(hps, rect, region_to_device(s, visible_update));
    return hps;
  }
  return make_space(w, visible_update);
}

BOOL APIENTRY WinEndPaint(HPS hps) {
  release_space(hps);
  return TRUE;
}

HPS APIENTRY WinGetPS(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  return make_space(w, visible_region(w));
}

BOOL APIENTRY WinReleasePS(HPS hps) {
  {
    Lock lk(mutex());
    if (!g_spaces.count(hps)) {
      set_error(PMERR_INVALID_PARAMETERS);
      return FALSE;
    }
  }
  release_space(hps);
  return TRUE;
}
