// Top-level surfaces and the scene: every top-level window draws into a
// surface of its own size; the display composites the visible ones in
// z-order. Changes are collected under the window lock and handed to the
// display outside it, at the next present, because the display calls back
// into the window manager with input.
#include <algorithm>

#include "display/coords.h"
#include "display/display.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"

namespace os2::wm {

// Keeps two flags and a list of detached surfaces that window changes fill and present_if_needed
// empties. The flags tell a changed scene, which must be rebuilt from the desktop's children, from
// mere drawing, which only needs a present. The rest walks the window tree to work out which part
// of a window can be seen and which windows must repaint, using PM coordinates of the top-level
// window and turning them into device rectangles only for the surface.
static LONG g_screen_cx = 1024, g_screen_cy = 768;
static bool g_scene_dirty = false;
static bool g_present_pending = false;
static std::vector<Surface*> g_doomed;

void init_screen() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The display is asked for its size before the lock is taken. If either dimension is not
    // positive, the 1024 by 768 default stays and the desktop window gets that size.
    LONG cx = display_width(), cy = display_height();
    Lock lk(mutex());
    if (cx > 0 && cy > 0) {
      g_screen_cx = cx;
      g_screen_cy = cy;
    }
    if (Window* d = get(HWND_DESKTOP)) {
      d->m_cx = g_screen_cx;
      d->m_cy = g_screen_cy;
    }
  });
}

LONG screen_width() { return g_screen_cx; }
LONG screen_height() { return g_screen_cy; }

void surface_create_for(Window* top) {
  top->m_surface = surface_create(top->m_cx, top->m_cy, 0x00CCCCCC);
  note_scene_changed();
}

void surface_resize_for(Window* top) {
  if (top->m_surface) surface_resize(top->m_surface, top->m_cx, top->m_cy, 0x00CCCCCC);
  note_scene_changed();
}

void surface_forget(Window* top) {
  if (!top->m_surface) return;
  // The surface may still be in the scene the display holds, so it is only listed here;
  // present_if_needed destroys it after setting a scene without it.
  g_doomed.push_back(top->m_surface);
  top->m_surface = nullptr;
  note_scene_changed();
}

void free_forgotten_surfaces() {
  std::vector<Surface*> doomed;
  {
    Lock lk(mutex());
    // Swapping under the lock gives each listed surface to one caller only and lets the destroying
    // run with the lock released.
    doomed.swap(g_doomed);
  }
  for (Surface* s : doomed) surface_destroy(s);
}

void note_scene_changed() {
  g_scene_dirty = true;
  g_present_pending = true;
}

void note_drawn() { g_present_pending = true; }

bool present_pending() { return g_present_pending; }

void present_if_needed() {
  std::vector<SceneWindow> scene;
  std::vector<Surface*> doomed;
  bool dirty;
  {
    Lock lk(mutex());
    if (!g_present_pending) return;
    // Both flags are cleared before the display is called, so a change made during those calls
    // sets them again and is picked up by the next present.
    g_present_pending = false;
    dirty = g_scene_dirty;
    g_scene_dirty = false;
    doomed.swap(g_doomed);
    if (dirty) {
      auto& tops = get(HWND_DESKTOP)->m_children;
      // m_children runs from top to bottom, so the reverse walk lists the bottom window first.
      for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        Window* w = get(*it);
        // A window with its updates switched off stays on the screen as it was.
        if (!w || !w->m_surface || (!(w->m_style & WS_VISIBLE) && w->m_update_enabled)) continue;
        RECTL on_desktop{w->m_x, w->m_y, w->m_x + w->m_cx, w->m_y + w->m_cy};
        DeviceRect d = pm_rect_to_device(g_screen_cy, on_desktop);
        scene.push_back(SceneWindow{w->m_surface, d.m_left, d.m_top});
      }
    }
  }
  // The new scene must be set before the surfaces are destroyed. A surface on the doomed list
  // always comes with a dirty scene, because surface_forget marks both under the same lock.
  if (dirty) display_set_scene(scene);
  for (Surface* s : doomed) surface_destroy(s);
  display_request_present();
}

// The window's rectangle in its top-level window's PM coordinates.
static RECTL rect_in_top(Window* w) {
  // The top-level window's own desktop position is not added, so a top-level window starts at 0,0.
  // A window at 10,20 inside a child at 5,5 of the top-level window starts at 15,25.
  LONG x = 0, y = 0;
  for (Window* a = w; a && a->m_parent && a->m_parent != HWND_DESKTOP && a->m_parent != HWND_OBJECT;
       a = get(a->m_parent)) {
    x += a->m_x;
    y += a->m_y;
  }
  return RECTL{x, y, x + w->m_cx, y + w->m_cy};
}

POINTL origin_in_top(Window* w) {
  RECTL r = rect_in_top(w);
  return POINTL{r.xLeft, r.yBottom};
}

static bool is_top(Window* w) { return w->m_parent == HWND_DESKTOP || w->m_parent == HWND_OBJECT; }

// Subtracts the visible siblings above w (lock held).
static void clip_siblings(Window* w, Region& r) {
  Window* p = get(w->m_parent);
  if (!p) return;
  for (HWND s : p->m_children) {
    // Children are stored top first, so those after w lie below it and cannot cover it.
    if (s == w->m_hwnd) break;
    Window* sw = get(s);
    if (sw && (sw->m_style & WS_VISIBLE)) r.subtract(rect_in_top(sw));
  }
}

// Starts with the whole window and, on the way up to the top-level window, cuts it to each parent
// and removes the siblings above each level that has WS_CLIPSIBLINGS. Top-level siblings are not
// removed, since each has its own surface. Whether w itself has WS_VISIBLE is not looked at.
Region visible_region(Window* w) {
  Region r;
  if (!w) return r;
  r.add(rect_in_top(w));
  for (Window* a = w; a && !is_top(a); a = get(a->m_parent)) {
    if (a->m_style & WS_CLIPSIBLINGS) clip_siblings(a, r);
    Window* p = get(a->m_parent);
    if (p && !is_top(p)) r.intersect(rect_in_top(p));
    else if (p) r.intersect(RECTL{0, 0, p->m_cx, p->m_cy});
  }
  if (w->m_style & WS_CLIPCHILDREN)
    for (HWND c : w->m_children) {
      Window* cw = get(c);
      if (cw && (cw->m_style & WS_VISIBLE)) r.subtract(rect_in_top(cw));
    }
  return r;
}

Surface* surface_of(Window* w, DeviceRect* rect_on_surface) {
  Window* top = get(top_level_of(w->m_hwnd));
  if (!top || !top->m_surface) return nullptr;
  // Uses the height of the top-level window, not of the screen, because the rectangle lies on that
  // window's surface. When there is no surface, the caller's rectangle is left untouched.
  if (rect_on_surface) *rect_on_surface = pm_rect_to_device(top->m_cy, rect_in_top(w));
  return top->m_surface;
}

std::vector<DeviceRect> region_to_device(Surface* s, const Region& r) {
  std::vector<DeviceRect> out;
  for (const RECTL& a : r.m_rects) out.push_back(pm_rect_to_device(s->m_height, a));
  // An empty list would mean "the whole window": keep one empty rectangle.
  if (out.empty()) out.push_back(DeviceRect{});
  return out;
}

void invalidate(Window* w, const RECTL& rect, bool with_children) {
  if (!w || !w->m_queue || !is_showing(w->m_hwnd)) return;
  // Clipping to the window also ends the recursion for children that the rectangle misses.
  RECTL r = rect_intersect(rect, RECTL{0, 0, w->m_cx, w->m_cy});
  if (rect_empty(r)) return;
  w->m_update.add(r);
  wake(w->m_queue.get());
  if (with_children || !(w->m_style & WS_CLIPCHILDREN))
    for (HWND c : w->m_children) {
      Window* cw = get(c);
      if (!cw) continue;
      // The child's position is subtracted to get its own coordinates: {10,10,50,50} for a child
      // at 20,20 becomes {-10,-10,30,30}, and the call clips it to start at 0,0.
      invalidate(cw, rect_offset(r, -cw->m_x, -cw->m_y), with_children);
    }
  // Siblings above that this window may paint over without WS_CLIPSIBLINGS.
  if (!is_top(w) && !(w->m_style & WS_CLIPSIBLINGS)) {
    Window* p = get(w->m_parent);
    for (HWND s : p->m_children) {
      if (s == w->m_hwnd) break;
      Window* sw = get(s);
      if (!sw || !(sw->m_style & WS_VISIBLE)) continue;
      RECTL in_parent = rect_offset(r, w->m_x, w->m_y);
      RECTL over = rect_intersect(in_parent, RECTL{sw->m_x, sw->m_y, sw->m_x + sw->m_cx, sw->m_y + sw->m_cy});
      // The recursion ends because it moves only to children and to siblings higher in the
      // z-order. A window reached twice does no harm, as Region::add removes the overlap first.
      if (!rect_empty(over)) invalidate(sw, rect_offset(over, -sw->m_x, -sw->m_y), true);
    }
  }
}

void invalidate_exposed(Window* w) {
  if (is_top(w)) return;
  Window* p = get(w->m_parent);
  if (!p) return;
  RECTL area{w->m_x, w->m_y, w->m_x + w->m_cx, w->m_y + w->m_cy};
  // A parent with WS_CLIPCHILDREN does not pass this on to its children, so the loop below
  // invalidates the uncovered siblings itself.
  invalidate(p, area, false);
  bool below = false;
  for (HWND s : p->m_children) {
    if (s == w->m_hwnd) {
      below = true;
      continue;
    }
    Window* sw = get(s);
    // Siblings listed before w are above it and were not hidden by it, so they are skipped.
    if (!below || !sw) continue;
    RECTL over = rect_intersect(area, RECTL{sw->m_x, sw->m_y, sw->m_x + sw->m_cx, sw->m_y + sw->m_cy});
    if (!rect_empty(over)) invalidate(sw, rect_offset(over, -sw->m_x, -sw->m_y), true);
  }
}

}  // namespace os2::wm
