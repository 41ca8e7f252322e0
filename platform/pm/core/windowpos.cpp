// Position, size, z-order, visibility and enabled state. WinSetWindowPos
// runs on the thread that owns the window (so its messages reach the window
// on its own thread) in the platform's order: WM_ADJUSTWINDOWPOS, the change
// itself with its invalidation, WM_SIZE, WM_MOVE (CS_MOVENOTIFY classes),
// WM_SHOW, then activation.
#include <algorithm>

#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"
#include "pm/core/wm.h"

namespace os2::wm {

void link_into_parent(Window* w, HWND behind);

// The change of one SWP (lock held). Returns what is to be reported.
struct PosChange {
  // These record real changes, not requested ones: a move to the same place leaves m_moved false
  // and sends no WM_MOVE.
  bool m_sized = false, m_moved = false, m_shown = false, m_hidden = false;
  LONG m_old_cx = 0, m_old_cy = 0;
};

// Sends nothing itself; set_window_pos turns the result into messages once the lock is released.
// The old area is invalidated before the fields change and the new one after.
static PosChange apply_pos(Window* w, const SWP& swp) {
  PosChange c;
  c.m_old_cx = w->m_cx;
  c.m_old_cy = w->m_cy;
  bool top = w->m_parent == HWND_DESKTOP;
  bool visible = (w->m_style & WS_VISIBLE) != 0;
  bool redraw = !(swp.fl & SWP_NOREDRAW);
  LONG nx = (swp.fl & SWP_MOVE) ? swp.x : w->m_x;
  LONG ny = (swp.fl & SWP_MOVE) ? swp.y : w->m_y;
  // Negative sizes become 0, so the code after this can rely on a size of at least 0.
  LONG ncx = (swp.fl & SWP_SIZE) ? std::max<LONG>(0, swp.cx) : w->m_cx;
  LONG ncy = (swp.fl & SWP_SIZE) ? std::max<LONG>(0, swp.cy) : w->m_cy;
  c.m_moved = nx != w->m_x || ny != w->m_y;
  c.m_sized = ncx != w->m_cx || ncy != w->m_cy;
  bool geometry = c.m_moved || c.m_sized;
  // Uses the old position and size, so it cannot move below the assignments. Children of the
  // desktop are left out here; their changes are announced by note_scene_changed at the end.
  if (visible && redraw && !top && (geometry || (swp.fl & SWP_HIDE))) invalidate_exposed(w);
  w->m_x = nx;
  w->m_y = ny;
  w->m_cx = ncx;
  w->m_cy = ncy;
  if (swp.fl & SWP_ZORDER) link_into_parent(w, swp.hwndInsertBehind);
  // Showing or hiding ends the state that WinEnableWindowUpdate(FALSE) leaves behind, even if the
  // visibility does not change.
  if (swp.fl & (SWP_SHOW | SWP_HIDE)) w->m_update_enabled = true;
  if ((swp.fl & SWP_SHOW) && !visible) {
    w->m_style |= WS_VISIBLE;
    c.m_shown = true;
  } else if ((swp.fl & SWP_HIDE) && visible) {
    w->m_style &= ~WS_VISIBLE;
    // Pending painting is dropped with the visibility; a later SWP_SHOW invalidates the whole
    // window again.
    w->m_update.clear();
    c.m_hidden = true;
  }
  if (top && c.m_sized) surface_resize_for(w);
  // A child of the desktop that only moves or changes z-order is not repainted, while any other
  // window is. SWP_NOREDRAW holds back this repaint only for windows below the top level.
  if ((w->m_style & WS_VISIBLE) && (c.m_shown || c.m_sized || (!top && c.m_moved) ||
                                    (!top && (swp.fl & SWP_ZORDER))))
    if (redraw || top) invalidate(w, RECTL{0, 0, w->m_cx, w->m_cy}, true);
  if (top) note_scene_changed();
  return c;
}

// Takes the SWP by value because the procedure gets a pointer to it and may change it; apply_pos
// then uses the changed copy. Runs on the owner's thread through WinSetWindowPos.
static BOOL set_window_pos(HWND hwnd, SWP swp) {
  {
    Lock lk(mutex());
    if (!get(hwnd)) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
  }
  if ((swp.fl & (SWP_MOVE | SWP_SIZE)) && !(swp.fl & SWP_NOADJUST))
    call_window(hwnd, WM_ADJUSTWINDOWPOS, &swp, 0);
  if (swp.fl & (SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE)) {
    call_window(hwnd, WM_MINMAXFRAME, &swp, 0);
    Lock lk(mutex());
    if (Window* w = get(hwnd)) {
      // Both bits are cleared first, so SWP_RESTORE needs no branch of its own and a window is not
      // left minimized from before when it is maximized.
      w->m_style &= ~(WS_MINIMIZED | WS_MAXIMIZED);
      if (swp.fl & SWP_MINIMIZE) w->m_style |= WS_MINIMIZED;
      if (swp.fl & SWP_MAXIMIZE) w->m_style |= WS_MAXIMIZED;
      invalidate(w, RECTL{0, 0, w->m_cx, w->m_cy}, true);
    }
  }
  PosChange c;
  LONG cx, cy, x, y;
  ULONG class_style;
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    // The messages above ran without the lock and may have destroyed the window.
    if (!w) return FALSE;
    c = apply_pos(w, swp);
    // Copied under the lock for the messages below, which are sent without it. They report this
    // change even if a procedure moves the window again in between.
    cx = w->m_cx;
    cy = w->m_cy;
    x = w->m_x;
    y = w->m_y;
    class_style = w->m_class ? w->m_class->m_style : 0;
  }
  if (c.m_sized)
    call_window(hwnd, WM_SIZE, MPFROM2SHORT(c.m_old_cx, c.m_old_cy), MPFROM2SHORT(cx, cy));
  if (c.m_moved && (class_style & CS_MOVENOTIFY))
    call_window(hwnd, WM_MOVE, MPFROM2SHORT(x, y), 0);
  if (c.m_shown || c.m_hidden) {
    call_window(hwnd, WM_SHOW, MPFROMSHORT(c.m_shown ? TRUE : FALSE), 0);
    if (c.m_hidden) focus_window_hidden(hwnd);
  }
  if (swp.fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  // Checked at this point because the messages before it may already have activated another
  // window.
  if ((swp.fl & SWP_DEACTIVATE) && WinQueryActiveWindow(HWND_DESKTOP) == hwnd)
    WinSetActiveWindow(HWND_DESKTOP, 0);
  return TRUE;
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx,
                              LONG cy, ULONG fl) {
  OS2_TRACE("WinSetWindowPos(%x, %x, %d, %d, %d, %d, %x)", hwnd, hwndInsertBehind, x, y, cx, cy,
            fl);
  // SWP lists its fields in the reverse order of the parameters: cy before cx and y before x.
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  return (BOOL)(uintptr_t)run_on_owner(hwnd, [hwnd, swp] {
    return (MRESULT)(uintptr_t)set_window_pos(hwnd, swp);
  });
}

BOOL APIENTRY WinSetMultWindowPos(HAB hab, PSWP pswp, ULONG cswp) {
  (void)hab;
  if (!pswp) return FALSE;
  BOOL ok = TRUE;
  // The entries are applied one after the other, not as a unit. A failure does not stop the rest
  // but makes the result FALSE.
  for (ULONG i = 0; i < cswp; i++)
    ok &= WinSetWindowPos(pswp[i].hwnd, pswp[i].hwndInsertBehind, pswp[i].x, pswp[i].y,
                          pswp[i].cx, pswp[i].cy, pswp[i].fl);
  return ok;
}

BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow) {
  OS2_TRACE("WinShowWindow(%x, %d)", hwnd, fShow);
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

// Looks only at the style bits up to a root. Unlike is_showing it accepts the object tree, and a
// covered window still counts as visible.
BOOL APIENTRY WinIsWindowVisible(HWND hwnd) {
  Lock lk(mutex());
  for (Window* w = get(hwnd); w; w = get(w->m_parent)) {
    if (!(w->m_style & WS_VISIBLE)) return FALSE;
    if (w->m_hwnd == HWND_DESKTOP || w->m_hwnd == HWND_OBJECT) return TRUE;
  }
  return FALSE;
}

BOOL APIENTRY WinIsWindowShowing(HWND hwnd) {
  Lock lk(mutex());
  // Also needs some part left uncovered. The order matters: is_showing is false for a dead handle,
  // so visible_region does not get a null window.
  return is_showing(hwnd) && !visible_region(get(hwnd)).empty();
}

BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable) {
  OS2_TRACE("WinEnableWindow(%x, %d)", hwnd, fEnable);
  bool changed;
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    if (!w) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
    bool enabled = !(w->m_style & WS_DISABLED);
    // WM_ENABLE is sent only for a real change, and after the lock is released. Comparing with 0
    // lets any nonzero fEnable count as true.
    changed = enabled != (fEnable != 0);
    if (fEnable)
      w->m_style &= ~WS_DISABLED;
    else
      w->m_style |= WS_DISABLED;
  }
  if (changed) send(hwnd, WM_ENABLE, MPFROMSHORT(fEnable ? TRUE : FALSE), 0);
  return TRUE;
}

BOOL APIENTRY WinIsWindowEnabled(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w && !(w->m_style & WS_DISABLED);
}

BOOL APIENTRY WinEnableWindowUpdate(HWND hwnd, BOOL fEnable) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  // As on the platform this is the visibility bit without the redraw: the
  // pels stay on the screen while no painting reaches the window.
  if (fEnable) {
    bool was = (w->m_style & WS_VISIBLE) != 0;
    w->m_style |= WS_VISIBLE;
    w->m_update_enabled = true;
    // Repaints only if the bit was off before; switching updates on twice costs nothing.
    if (!was) invalidate(w, RECTL{0, 0, w->m_cx, w->m_cy}, true);
  } else if (w->m_style & WS_VISIBLE) {
    w->m_style &= ~WS_VISIBLE;
    w->m_update_enabled = false;
  }
  return TRUE;
}

BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || !pswp) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  pswp->fl = (w->m_style & WS_MINIMIZED ? SWP_MINIMIZE : 0) |
             (w->m_style & WS_MAXIMIZED ? SWP_MAXIMIZE : 0) |
             (w->m_style & WS_VISIBLE ? SWP_SHOW : SWP_HIDE);
  pswp->x = w->m_x;
  pswp->y = w->m_y;
  pswp->cx = w->m_cx;
  pswp->cy = w->m_cy;
  pswp->hwnd = hwnd;
  pswp->hwndInsertBehind = HWND_TOP;
  if (Window* p = get(w->m_parent)) {
    auto it = std::find(p->m_children.begin(), p->m_children.end(), hwnd);
    // Reports the sibling directly above: for C in A, B, C that is B, and for A it stays HWND_TOP.
    // Passed back to WinSetWindowPos with SWP_ZORDER, it restores the place while that sibling
    // remains.
    if (it != p->m_children.end() && it != p->m_children.begin()) pswp->hwndInsertBehind = *(it - 1);
  }
  pswp->ulReserved1 = pswp->ulReserved2 = 0;
  return TRUE;
}

BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || !prclDest) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  *prclDest = RECTL{0, 0, w->m_cx, w->m_cy};
  return TRUE;
}

BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  Lock lk(mutex());
  if (!get(hwndFrom) || !get(hwndTo)) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (!prgptl || cwpt < 0) return FALSE;
  // Both origins are relative to the desktop, so their difference maps the points. From (104, 54)
  // to (100, 50), the point (1, 2) becomes (5, 6).
  POINTL a = desktop_origin(hwndFrom), b = desktop_origin(hwndTo);
  for (LONG i = 0; i < cwpt; i++) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  if (!pptl) return 0;
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  POINTL p = *pptl;
  // The far edges are outside: a window 10 wide covers x from 0 to 9.
  if (p.x < 0 || p.y < 0 || p.x >= w->m_cx || p.y >= w->m_cy) return 0;
  // Each round goes down one level. The children are tried from the top of the z-order, so the
  // first visible one that contains the point wins.
  for (;;) {
    Window* hit = nullptr;
    for (HWND c : w->m_children) {
      Window* cw = get(c);
      if (!cw || !(cw->m_style & WS_VISIBLE)) continue;
      if (p.x >= cw->m_x && p.y >= cw->m_y && p.x < cw->m_x + cw->m_cx && p.y < cw->m_y + cw->m_cy) {
        hit = cw;
        break;
      }
    }
    if (!hit) return w->m_hwnd;
    // Converts the point to the coordinates of the child, which the next round compares with that
    // child's own children.
    p.x -= hit->m_x;
    p.y -= hit->m_y;
    w = hit;
    // Without fChildren the search ends at the direct child, however deep the tree below it is.
    if (!fChildren) return w->m_hwnd;
  }
}
