// Surfaces: allocation, resizing and pel access. A surface leaving the
// display's scene when it is destroyed is what keeps the compositor from ever
// reading freed pels.
#include "display/surface.h"

#include <algorithm>

#include "display/display_internal.h"

namespace os2 {

// Creates, resizes, reads and destroys the pel buffers that the compositor shows, and clips
// rectangles against each other. Resizing and reading take the surface's lock, since another
// thread may be compositing it. A change ends in surface_touch, which marks the surface dirty and
// asks for a new frame.
DeviceRect intersect(const DeviceRect& a, const DeviceRect& b) {
  DeviceRect r;
  r.m_left = std::max(a.m_left, b.m_left);
  r.m_top = std::max(a.m_top, b.m_top);
  r.m_right = std::min(a.m_right, b.m_right);
  r.m_bottom = std::min(a.m_bottom, b.m_bottom);
  // Rectangles that do not meet give crossed edges, such as left 20 and right 10; these become all
  // zeros, so width() and height() are never negative in the result.
  if (r.empty()) r = DeviceRect{};
  return r;
}

Surface* surface_create(int width, int height, uint32_t fill_rgb) {
  Surface* surface = new Surface;
  surface->m_width = std::max(width, 0);
  surface->m_height = std::max(height, 0);
  surface->m_pels.assign(static_cast<size_t>(surface->m_width) * surface->m_height, fill_rgb);
  return surface;
}

void surface_resize(Surface* surface, int width, int height, uint32_t fill_rgb) {
  if (!surface) return;
  width = std::max(width, 0);
  height = std::max(height, 0);
  {
    std::lock_guard<std::mutex> hold(surface->m_lock);
    if (width != surface->m_width || height != surface->m_height) {
      std::vector<uint32_t> pels(static_cast<size_t>(width) * height, fill_rgb);
      int keep_w = std::min(width, surface->m_width);
      int keep_h = std::min(height, surface->m_height);
      // Copied row by row because a new width moves the start of each row in the buffer.
      for (int y = 0; y < keep_h; ++y)
        std::copy_n(surface->row(y), keep_w, pels.data() + static_cast<size_t>(y) * width);
      surface->m_pels.swap(pels);
      surface->m_width = width;
      surface->m_height = height;
    }
  }
  // Called after the lock is released, and also when the size did not change.
  surface_touch(surface);
}

void surface_destroy(Surface* surface) {
  if (!surface) return;
  scene_forget_surface(surface);
  delete surface;
}

void surface_touch(Surface* surface) {
  if (surface) surface->m_dirty = true;
  display_request_present();
}

uint32_t surface_pel(Surface* surface, int x_device, int y_device) {
  if (!surface) return 0;
  // Taken before the bounds check, so the size cannot change between the check and the read.
  std::lock_guard<std::mutex> hold(surface->m_lock);
  if (x_device < 0 || y_device < 0 || x_device >= surface->m_width || y_device >= surface->m_height)
    return 0;
  return surface->row(y_device)[x_device];
}

}  // namespace os2
