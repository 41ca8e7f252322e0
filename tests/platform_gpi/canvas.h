// A window presentation space over a scratch surface, with pel reads in PM
// coordinates of the window, for exact-pel drawing tests.
#pragma once
#include <os2.h>

#include "display/coords.h"
#include "display/surface.h"
#include "gpi/ps_internal.h"

class Canvas {
 public:
  // A surface of surface_w x surface_h white pels and a window on it at the
  // device rectangle given (the whole surface by default).
  Canvas(int surface_w, int surface_h, os2::DeviceRect window = {});
  ~Canvas();
  HPS ps() const { return m_ps; }
  // The pel at PM point (x, y) of the window.
  uint32_t pel(LONG x, LONG y) const;
  // The pel at a device position of the surface.
  uint32_t device_pel(int x, int y) const { return os2::surface_pel(m_surface, x, y); }
  int count(uint32_t rgb) const;

 private:
  os2::Surface* m_surface;
  os2::DeviceRect m_window;
  HPS m_ps;
};

// A memory presentation space with a bitmap selected, as the gauge makes one.
class MemoryCanvas {
 public:
  MemoryCanvas(HPS compatible, LONG cx, LONG cy, USHORT bit_count);
  ~MemoryCanvas();
  HPS ps() const { return m_ps; }
  HBITMAP bitmap() const { return m_bitmap; }

 private:
  HDC m_dc = 0;
  HPS m_ps = 0;
  HBITMAP m_bitmap = 0;
  HBITMAP m_previous = 0;
};
