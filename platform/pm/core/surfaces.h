// Window side of drawing: top-level surfaces, the scene given to the display,
// update regions and clipping. All functions here need the lock held unless
// noted.
#pragma once
#include <vector>

#include "display/surface.h"
#include "pm/core/state.h"

namespace os2::wm {

LONG screen_width();   // lock not needed
LONG screen_height();  // lock not needed

void surface_create_for(Window* top);
void surface_resize_for(Window* top);
// Detaches the window's surface; it is freed at the next present.
void surface_forget(Window* top);
// Frees the surfaces of destroyed windows (lock not held).
void free_forgotten_surfaces();
// The scene (visibility, z-order or positions of top-level windows) changed.
void note_scene_changed();

// Adds rect (window coordinates) to the update region of w, and of the
// children it covers when with_children is set or w does not clip them.
void invalidate(Window* w, const RECTL& rect, bool with_children);
// Invalidates what w covers in its parent and the siblings below it (w is
// about to disappear or move).
void invalidate_exposed(Window* w);
// The visible part of w in its top-level window's PM coordinates, without
// the areas of clipped children and siblings.
Region visible_region(Window* w);
// Lower left corner of w in its top-level window's coordinates.
POINTL origin_in_top(Window* w);
// Device rectangle of w on its top-level surface and the surface itself.
Surface* surface_of(Window* w, DeviceRect* rect_on_surface);
std::vector<DeviceRect> region_to_device(Surface* s, const Region& r);

// Focus records that point at windows no longer in the table are cleared.
void focus_forget_windows();

}  // namespace os2::wm
