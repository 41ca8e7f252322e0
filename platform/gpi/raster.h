// Drawing into the pels behind a presentation space: where its PM
// coordinates land on the surface, what it may touch (clip rectangles), how
// a colour value becomes an RGB pel and how a mix combines it with what is
// there. A Raster holds the surface's lock for as long as it lives.
#pragma once
#include <mutex>
#include <vector>

#include "display/coords.h"
#include "gpi/objects.h"

namespace os2 {

class Raster {
 public:
  // Opens the pels of a space; false when the space draws nowhere (a memory
  // space without a bitmap).
  bool open(PresentationSpace* ps);
  // Opens a space whose surface the caller already holds locked through
  // another raster (a copy inside one surface).
  bool open_unlocked(PresentationSpace* ps);
  // Opens a bitmap by itself (a source for WinDrawBitmap).
  bool open_bitmap(Bitmap* bitmap, bool lock);
  ~Raster();

  // PM coordinates of the space to device coordinates of the surface.
  int dx(LONG x_pm) const { return m_area.m_left + x_pm; }
  int dy(LONG y_pm) const { return m_area.m_top + pm_to_device_y(m_area.height(), y_pm); }
  // A PM rectangle (right/top excluded) in device coordinates.
  DeviceRect rect(const RECTL& rect_pm) const;
  // The device rectangle of the PM box with both corners included.
  DeviceRect box(LONG x0, LONG y0, LONG x1, LONG y1) const;

  // Narrows the clip to a device rectangle for the rest of the raster's life.
  void restrict_to(const DeviceRect& r);
  void fill(const DeviceRect& r, uint32_t rgb, LONG mix);
  void plot(int x, int y, uint32_t rgb, LONG mix);
  // A device pel of the surface (0 outside it) and whether a pel may be drawn.
  uint32_t get(int x, int y) const;
  bool drawable(int x, int y) const;
  void set_raw(int x, int y, uint32_t rgb);  // no mix, no clip check
  // Writes n pels from x on in device row y, where the clip allows.
  void put_span(int x, int y, const uint32_t* pels, int n);
  // The same for the pels of a one-bit source: non-zero pels become one,
  // zero pels zero.
  void put_mono_span(int x, int y, const uint32_t* bits, int n, uint32_t one, uint32_t zero);

  Surface* surface() const { return m_surface; }
  const DeviceRect& area() const { return m_area; }
  bool mono() const { return m_mono; }

 private:
  Surface* m_surface = nullptr;
  DeviceRect m_area;
  std::vector<DeviceRect> m_clips;
  bool m_mono = false;
  bool m_window = false;
  std::unique_lock<std::mutex> m_hold;
  bool m_lock_it = true;
};

// The RGB value of a colour value in a space (CLR_*, SYSCLR_*, a logical
// table index, or RGB in RGB mode). back: CLR_DEFAULT means the background.
uint32_t resolve_color(const PresentationSpace* ps, LONG color, bool back);
// The default colour table (indices CLR_BACKGROUND .. CLR_PALEGRAY and
// CLR_WHITE / CLR_BLACK); false for other values.
bool default_color(LONG index, uint32_t* rgb);
// Combines a source pel with a destination pel by an FM_* / BM_* mix.
uint32_t apply_mix(LONG mix, uint32_t dst, uint32_t src);
// The pel a one-bit bitmap stores for a colour (black or white).
uint32_t mono_quantize(uint32_t rgb);

LONG effective_mix(LONG mix);       // FM_DEFAULT -> FM_OVERPAINT
LONG effective_back_mix(LONG mix);  // BM_DEFAULT -> BM_LEAVEALONE

}  // namespace os2
