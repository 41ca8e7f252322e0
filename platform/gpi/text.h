// Drawing a run of text at a baseline: shared by GpiCharStringAt and
// WinDrawText.
#pragma once
#include "display/font.h"
#include "gpi/raster.h"

namespace os2 {

struct TextStyle {
  uint32_t m_foreground = 0;
  uint32_t m_background = 0xFFFFFF;
  LONG m_mix = FM_OVERPAINT;
  LONG m_back_mix = BM_LEAVEALONE;  // BM_OVERPAINT fills the character boxes
  bool m_halftone = false;          // every other pel only (disabled text)
  bool m_underscore = false;
  bool m_strikeout = false;
  int m_underline_index = -1;       // one character underlined (a mnemonic)
};

// Draws len bytes starting at PM point (x, baseline); returns the advance in
// pels. Characters listed as skipped (a mnemonic's tilde) take no room.
int draw_text_run(Raster& raster, Font* font, LONG x, LONG baseline, const char* text, int len,
                  const TextStyle& style);

}  // namespace os2
