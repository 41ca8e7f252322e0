// Surfaces: the 32-bit pel buffers that windows and memory bitmaps draw into.
// Every top-level window owns one (the window manager creates, resizes and
// destroys it through this interface); the display composites them.
//
// Pels are 0x00RRGGBB. The origin is the top-left corner, rows run downwards:
// row 0 is the top row. PM's lower-left coordinates reach a surface only
// through the flip in coords.h.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace os2 {

struct Surface {
  int m_width = 0;
  int m_height = 0;
  std::vector<uint32_t> m_pels;  // m_width * m_height, row-major from the top
  // Held while drawing or reading pels; drawing code on the owner's thread and
  // the display's compositor may touch the same surface.
  std::mutex m_lock;
  // Set when pels changed since the display last composited.
  std::atomic<bool> m_dirty{true};

  uint32_t* row(int y_device) { return m_pels.data() + static_cast<size_t>(y_device) * m_width; }
  const uint32_t* row(int y_device) const { return m_pels.data() + static_cast<size_t>(y_device) * m_width; }
};

// A rectangle in device pels: left/top inclusive, right/bottom exclusive.
struct DeviceRect {
  int m_left = 0;
  int m_top = 0;
  int m_right = 0;
  int m_bottom = 0;

  int width() const { return m_right - m_left; }
  int height() const { return m_bottom - m_top; }
  bool empty() const { return m_right <= m_left || m_bottom <= m_top; }
};

DeviceRect intersect(const DeviceRect& a, const DeviceRect& b);

// Creates a surface of width x height pels filled with fill_rgb. Sizes below
// 0 are taken as 0; the result is never null.
Surface* surface_create(int width, int height, uint32_t fill_rgb = 0x00FFFFFF);
// Changes the size; pels inside both sizes keep their place relative to the
// top-left corner, new pels get fill_rgb.
void surface_resize(Surface* surface, int width, int height, uint32_t fill_rgb = 0x00FFFFFF);
// Removes the surface from the display's scene and frees it. Null is ignored.
void surface_destroy(Surface* surface);

// Marks the surface changed and asks the display for a new frame.
void surface_touch(Surface* surface);

// Reads one pel (device coordinates); 0 outside the surface.
uint32_t surface_pel(Surface* surface, int x_device, int y_device);

}  // namespace os2
