/*
 * Sets up presentation spaces for drawing tests and lets them read back single pels. Canvas owns a
 * surface and a window space on it, and turns PM rows into device rows when it reads. MemoryCanvas
 * ties a memory device context, a space and a selected bitmap together, ready as a source for
 * copies.
 */
#include "canvas.h"

#include <cstring>

Canvas::Canvas(int surface_w, int surface_h, os2::DeviceRect window)
    : m_surface(os2::surface_create(surface_w, surface_h, 0xFFFFFF)), m_window(window) {
  if (m_window.empty()) m_window = os2::DeviceRect{0, 0, surface_w, surface_h};
  m_ps = os2::create_window_ps(m_surface, m_window);
}

Canvas::~Canvas() {
  os2::destroy_window_ps(m_ps);
  os2::surface_destroy(m_surface);
}

uint32_t Canvas::pel(LONG x, LONG y) const {
  return os2::surface_pel(m_surface, m_window.m_left + x,
                          m_window.m_top + os2::pm_to_device_y(m_window.height(), y));
}

int Canvas::count(uint32_t rgb) const {
  int n = 0;
  for (int y = 0; y < m_surface->m_height; ++y)
    for (int x = 0; x < m_surface->m_width; ++x) n += os2::surface_pel(m_surface, x, y) == rgb;
  return n;
}

MemoryCanvas::MemoryCanvas(HPS compatible, LONG cx, LONG cy, USHORT bit_count) {
  PSZ data[4] = {nullptr, const_cast<PSZ>("DISPLAY"), nullptr, nullptr};
  m_dc = DevOpenDC(0, OD_MEMORY, "*", 4, data, 0);
  SIZEL size = {0, 0};
  m_ps = GpiCreatePS(0, m_dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  BITMAPINFOHEADER2 info;
  std::memset(&info, 0, sizeof info);
  info.cbFix = sizeof info;
  info.cx = static_cast<ULONG>(cx);
  info.cy = static_cast<ULONG>(cy);
  info.cPlanes = 1;
  info.cBitCount = bit_count;
  m_bitmap = GpiCreateBitmap(compatible, &info, 0, nullptr, nullptr);
  m_previous = GpiSetBitmap(m_ps, m_bitmap);
}

// The order matters: a selected bitmap cannot be deleted, so the previous one goes back first, and
// the space leaves the device context before that is closed.
MemoryCanvas::~MemoryCanvas() {
  GpiSetBitmap(m_ps, m_previous);
  GpiDeleteBitmap(m_bitmap);
  GpiAssociate(m_ps, 0);
  GpiDestroyPS(m_ps);
  DevCloseDC(m_dc);
}
