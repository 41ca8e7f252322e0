// The graphics objects behind the handles: device contexts, presentation
// spaces and bitmaps, in one table guarded by one recursive lock that every
// entry point holds for its whole call (so a space is never freed while
// another thread draws with it).
//
// Handles carry their kind in the top byte, so a handle of the wrong kind
// is an error, never another object.
#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <os2.h>

#include "display/surface.h"
#include "gpi/ps_internal.h"

namespace os2 {

// The pels of a new bitmap, filled with fill_rgb, and their release. The
// pels of deleted bitmaps are kept for the next ones: a picture composed off
// screen is often made and deleted again for every frame, and fresh memory
// each time costs page faults for every row.
Surface* bitmap_surface_create(int width, int height, uint32_t fill_rgb);
void bitmap_surface_release(Surface* surface);

struct Bitmap {
  int m_bit_count = 32;      // 1, 24 or 32 (8 and 4 are kept as 24)
  Surface* m_surface = nullptr;
  HPS m_selected_in = 0;     // the memory space it is selected into
  ~Bitmap() { bitmap_surface_release(m_surface); }
};

struct DeviceContext {
  LONG m_type = OD_MEMORY;
  HPS m_ps = 0;              // associated space
};

struct PresentationSpace {
  bool m_window = false;     // a window space (create_window_ps)
  HDC m_dc = 0;              // memory spaces: the associated context
  HBITMAP m_bitmap = 0;      // memory spaces: the selected bitmap
  Surface* m_surface = nullptr;       // window spaces
  DeviceRect m_area;                  // window spaces: the window on the surface
  std::vector<DeviceRect> m_clips;    // window spaces: allowed parts (empty = all)

  LONG m_color = CLR_DEFAULT;
  LONG m_back_color = CLR_DEFAULT;
  LONG m_mix = FM_DEFAULT;
  LONG m_back_mix = BM_DEFAULT;
  POINTL m_position = {0, 0};
  Font* m_font = nullptr;             // null: the system font
  bool m_rgb_mode = false;            // LCOLF_RGB: colour values are RGB
  std::map<LONG, uint32_t> m_colors;  // logical colour table overrides
};

std::recursive_mutex& gpi_lock();
using GpiHold = std::lock_guard<std::recursive_mutex>;

PresentationSpace* find_ps(HPS hps);
DeviceContext* find_dc(HDC hdc);
Bitmap* find_bitmap(HBITMAP hbm);

HPS add_ps(std::unique_ptr<PresentationSpace> ps);
HDC add_dc(std::unique_ptr<DeviceContext> dc);
HBITMAP add_bitmap(std::unique_ptr<Bitmap> bitmap);
void remove_ps(HPS hps);
void remove_dc(HDC hdc);
void remove_bitmap(HBITMAP hbm);

// Resets a space's attributes to the defaults (colours, mixes, position,
// colour table, font).
void reset_ps_attributes(PresentationSpace* ps);

}  // namespace os2
