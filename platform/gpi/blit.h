// The bit-block transfer shared by GpiBitBlt and WinDrawBitmap.
#pragma once
#include "gpi/raster.h"

namespace os2 {

// Where source pels come from: a raster (its surface locked) whose PM
// coordinates address the pels, and whether it holds one bit per pel.
struct BlitSource {
  const Raster* m_raster = nullptr;
  bool m_mono = false;
};

struct BlitRequest {
  RECTL m_target;          // PM, right/top excluded
  POINTL m_source_origin;  // PM lower-left of the source
  bool m_stretch = false;  // with m_source_end: scale the source to the target
  POINTL m_source_end;     // PM, excluded
  LONG m_rop = ROP_SRCCOPY;
  ULONG m_options = BBO_OR;
  uint32_t m_foreground = 0xFFFFFF;  // what a one-bit source's 1 pels become
  uint32_t m_background = 0x000000;  // and its 0 pels
  uint32_t m_pattern = 0x000000;     // the pattern (area) colour
  bool m_halftone = false;           // only every other target pel
};

// Copies into target. Source pels outside the source's surface leave their
// target pels alone; target pels outside the clip are never touched.
void blit(Raster& target, const BlitSource* source, const BlitRequest& request);

// Whether a ROP reads the source (bits 0xCC) or the destination (0xAA).
bool rop_uses_source(LONG rop);

}  // namespace os2
