// Pels, clipping, colours and mixes of presentation spaces.
#include "gpi/raster.h"

#include <algorithm>

#include "gpi/pels.h"

namespace os2 {

// Opening a raster turns a space or bitmap into a surface, an area for coordinate conversion and a
// list of clip rectangles cut to the surface. Drawing then works in device pels and visits each
// clip in turn, reducing colours to black or white on one-bit bitmaps. Open a raster once and
// before anything else: opening adds to the clip list without clearing it, and the drawing methods
// use the surface without a null check. The destructor releases the lock and reports window
// drawing through surface_touch. The free functions at the end handle colours and mixes without
// needing a raster.
bool Raster::open_unlocked(PresentationSpace* ps) {
  // Besides skipping the lock, this keeps m_window false in open, so this raster does not call
  // surface_touch; that is left to the raster holding the lock.
  m_lock_it = false;
  return open(ps);
}

bool Raster::open_bitmap(Bitmap* bitmap, bool lock) {
  if (!bitmap || !bitmap->m_surface) return false;
  m_surface = bitmap->m_surface;
  // Pass lock as false when this thread already holds the surface's lock, since std::mutex must
  // not be locked twice by one thread.
  if (lock) m_hold = std::unique_lock<std::mutex>(m_surface->m_lock);
  m_mono = bitmap->m_bit_count == 1;
  m_area = DeviceRect{0, 0, m_surface->m_width, m_surface->m_height};
  if (!m_area.empty()) m_clips.push_back(m_area);
  return true;
}

bool Raster::open(PresentationSpace* ps) {
  if (ps->m_window) {
    if (!ps->m_surface) return false;
    m_surface = ps->m_surface;
    m_window = m_lock_it;
    if (m_lock_it) m_hold = std::unique_lock<std::mutex>(m_surface->m_lock);
    m_area = ps->m_area;
    DeviceRect bounds{0, 0, m_surface->m_width, m_surface->m_height};
    // m_area keeps the full window even where it hangs off the surface, so coordinates do not
    // shift. With a left edge of -10, PM x 15 lands on device x 5, while the clip starts at 0.
    DeviceRect visible = intersect(m_area, bounds);
    // An empty list means the whole visible window. A list whose rectangles all miss it leaves no
    // clips, so open succeeds but clipped drawing has no effect.
    if (ps->m_clips.empty()) {
      if (!visible.empty()) m_clips.push_back(visible);
    } else {
      for (const DeviceRect& c : ps->m_clips) {
        DeviceRect r = intersect(c, visible);
        if (!r.empty()) m_clips.push_back(r);
      }
    }
    return true;
  }
  Bitmap* bitmap = find_bitmap(ps->m_bitmap);
  if (!bitmap || !bitmap->m_surface) return false;
  m_surface = bitmap->m_surface;
  if (m_lock_it) m_hold = std::unique_lock<std::mutex>(m_surface->m_lock);
  m_mono = bitmap->m_bit_count == 1;
  m_area = DeviceRect{0, 0, m_surface->m_width, m_surface->m_height};
  if (!m_area.empty()) m_clips.push_back(m_area);
  return true;
}

Raster::~Raster() {
  // The lock is released before surface_touch, so that call does not run while this raster still
  // holds the surface.
  if (m_hold.owns_lock()) m_hold.unlock();
  if (m_window && m_surface) surface_touch(m_surface);
}

DeviceRect Raster::rect(const RECTL& rect_pm) const {
  // The conversion flips y within the area's height; the additions then move the result from the
  // area's corner to its place on the surface.
  DeviceRect r = pm_rect_to_device(m_area.height(), rect_pm);
  r.m_left += m_area.m_left;
  r.m_right += m_area.m_left;
  r.m_top += m_area.m_top;
  r.m_bottom += m_area.m_top;
  return r;
}

DeviceRect Raster::box(LONG x0, LONG y0, LONG x1, LONG y1) const {
  // The corners may come in any order. Adding 1 makes the far edges exclusive: corners (5,8) and
  // (2,3) give x 2 to 6 and y 3 to 9, a box 4 pels wide and 6 high.
  RECTL r{std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1};
  return rect(r);
}

// Clips can only shrink. If nothing overlaps, the list becomes empty and later clipped drawing
// does nothing.
void Raster::restrict_to(const DeviceRect& r) {
  std::vector<DeviceRect> narrowed;
  for (const DeviceRect& c : m_clips) {
    DeviceRect part = intersect(c, r);
    if (!part.empty()) narrowed.push_back(part);
  }
  m_clips.swap(narrowed);
}

void Raster::fill(const DeviceRect& r, uint32_t rgb, LONG mix) {
  if (mix == FM_LEAVEALONE) return;
  if (m_mono) rgb = mono_quantize(rgb);
  for (const DeviceRect& clip : m_clips) {
    DeviceRect part = intersect(r, clip);
    for (int y = part.m_top; y < part.m_bottom; ++y) {
      uint32_t* row = m_surface->row(y);
      if (mix == FM_OVERPAINT) {
        // The width test matters because a negative width cast to size_t would become a huge
        // count.
        if (part.m_right > part.m_left) fill_pels(row + part.m_left, static_cast<size_t>(part.m_right - part.m_left), rgb);
        continue;
      }
      for (int x = part.m_left; x < part.m_right; ++x) {
        uint32_t v = apply_mix(mix, row[x], rgb);
        // The mixed result is quantized again so that a one-bit bitmap holds only black and white.
        row[x] = m_mono ? mono_quantize(v) : v;
      }
    }
  }
}

bool Raster::drawable(int x, int y) const {
  for (const DeviceRect& c : m_clips)
    if (x >= c.m_left && x < c.m_right && y >= c.m_top && y < c.m_bottom) return true;
  return false;
}

void Raster::plot(int x, int y, uint32_t rgb, LONG mix) {
  if (mix == FM_LEAVEALONE || !drawable(x, y)) return;
  if (m_mono) rgb = mono_quantize(rgb);
  uint32_t& pel = m_surface->row(y)[x];
  uint32_t v = apply_mix(mix, pel, rgb);
  pel = m_mono ? mono_quantize(v) : v;
}

// Reads ignore the clips, so pels that may not be drawn can still be read.
uint32_t Raster::get(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_surface->m_width || y >= m_surface->m_height) return 0;
  return m_surface->row(y)[x];
}

// Overwrites without a mix. Every clip crossing the row copies its own part of the source.
void Raster::put_span(int x, int y, const uint32_t* pels, int n) {
  if (y < 0 || y >= m_surface->m_height) return;
  uint32_t* row = m_surface->row(y);
  for (const DeviceRect& c : m_clips) {
    if (y < c.m_top || y >= c.m_bottom) continue;
    // The source index follows the clipped start: with x -3, n 10 and a clip from 0 to 5, pels[3]
    // to pels[7] go to columns 0 to 4.
    int from = std::max({x, c.m_left, 0}), to = std::min({x + n, c.m_right, m_surface->m_width});
    if (!m_mono) {
      if (from < to) std::copy(pels + (from - x), pels + (to - x), row + from);
      continue;
    }
    for (int i = from; i < to; ++i) row[i] = mono_quantize(pels[i - x]);
  }
}

void Raster::put_mono_span(int x, int y, const uint32_t* bits, int n, uint32_t one, uint32_t zero) {
  if (y < 0 || y >= m_surface->m_height) return;
  if (m_mono) {
    // Quantizing the two colours once here lets select_pels write finished values without a test
    // for each pel.
    one = mono_quantize(one);
    zero = mono_quantize(zero);
  }
  uint32_t* row = m_surface->row(y);
  for (const DeviceRect& c : m_clips) {
    if (y < c.m_top || y >= c.m_bottom) continue;
    int from = std::max({x, c.m_left, 0}), to = std::min({x + n, c.m_right, m_surface->m_width});
    if (from < to) select_pels(row + from, bits + (from - x), static_cast<size_t>(to - from), one, zero);
  }
}

// The caller must keep x and y inside the surface, as nothing here checks them.
void Raster::set_raw(int x, int y, uint32_t rgb) { m_surface->row(y)[x] = m_mono ? mono_quantize(rgb) : rgb; }

bool default_color(LONG index, uint32_t* rgb) {
  static const uint32_t table[16] = {
      0xFFFFFF,  // CLR_BACKGROUND
      0x0000FF,  // CLR_BLUE
      0xFF0000,  // CLR_RED
      0xFF00FF,  // CLR_PINK
      0x00FF00,  // CLR_GREEN
      0x00FFFF,  // CLR_CYAN
      0xFFFF00,  // CLR_YELLOW
      0x000000,  // CLR_NEUTRAL
      0x808080,  // CLR_DARKGRAY
      0x000080,  // CLR_DARKBLUE
      0x800000,  // CLR_DARKRED
      0x800080,  // CLR_DARKPINK
      0x008000,  // CLR_DARKGREEN
      0x008080,  // CLR_DARKCYAN
      0x808000,  // CLR_BROWN
      0xCCCCCC,  // CLR_PALEGRAY
  };
  // White and black are special values outside the 16 table indices, so they are matched first.
  // When no colour matches, *rgb is left untouched.
  if (index == CLR_WHITE) {
    *rgb = 0xFFFFFF;
    return true;
  }
  if (index == CLR_BLACK) {
    *rgb = 0x000000;
    return true;
  }
  if (index >= 0 && index < 16) {
    *rgb = table[index];
    return true;
  }
  return false;
}

uint32_t resolve_color(const PresentationSpace* ps, LONG color, bool back) {
  if (color == CLR_DEFAULT) color = back ? CLR_BACKGROUND : CLR_NEUTRAL;
  // Negative values are settled before RGB mode and the space's own table, so system colours and
  // CLR_WHITE or CLR_BLACK mean the same in every space. An unknown one gives black.
  if (color < 0) {
    if (color >= SYSCLR_SHADOWHILITEBGND && color <= SYSCLR_HELPHILITE) {
      LONG rgb = sys_color_rgb(color);
      return rgb < 0 ? 0 : static_cast<uint32_t>(rgb);
    }
    uint32_t rgb = 0;
    default_color(color, &rgb);
    return rgb;
  }
  if (ps && ps->m_rgb_mode) return static_cast<uint32_t>(color) & 0x00FFFFFF;
  // The space's own entries win over the default table. A null ps skips both RGB mode and these
  // entries.
  if (ps) {
    auto it = ps->m_colors.find(color);
    if (it != ps->m_colors.end()) return it->second;
  }
  uint32_t rgb;
  if (default_color(color, &rgb)) return rgb;
  return 0;  // an index beyond the table draws in the neutral colour
}

uint32_t apply_mix(LONG mix, uint32_t d, uint32_t s) {
  uint32_t v;
  switch (mix) {
    case FM_OR: v = d | s; break;
    case FM_XOR: v = d ^ s; break;
    case FM_LEAVEALONE: v = d; break;
    case FM_AND: v = d & s; break;
    case FM_SUBTRACT: v = d & ~s; break;
    case FM_MASKSRCNOT: v = s & ~d; break;
    case FM_ZERO: v = 0; break;
    case FM_NOTMERGESRC: v = ~(d | s); break;
    case FM_NOTXORSRC: v = ~(d ^ s); break;
    case FM_INVERT: v = ~d; break;
    case FM_MERGESRCNOT: v = s | ~d; break;
    case FM_NOTCOPYSRC: v = ~s; break;
    case FM_MERGENOTSRC: v = d | ~s; break;
    case FM_NOTMASKSRC: v = ~(d & s); break;
    case FM_ONE: v = 0xFFFFFF; break;
    default: v = s; break;  // FM_OVERPAINT
  }
  // Inverting mixes set the unused top byte, so it is cleared: FM_NOTCOPYSRC turns 0xFF0000 into
  // 0xFF00FFFF, which is stored as 0x00FFFF.
  return v & 0x00FFFFFF;
}

uint32_t mono_quantize(uint32_t rgb) {
  uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  // The weights sum to 1000, so the threshold is a brightness of 128 scaled by 1000, kept in
  // integers. Pure red gives 76245 and becomes black; pure green gives 149685 and becomes white.
  return (r * 299 + g * 587 + b * 114) >= 128 * 1000 ? 0xFFFFFF : 0x000000;
}

LONG effective_mix(LONG mix) { return mix == FM_DEFAULT ? FM_OVERPAINT : mix; }
LONG effective_back_mix(LONG mix) { return mix == BM_DEFAULT ? BM_LEAVEALONE : mix; }

}  // namespace os2
