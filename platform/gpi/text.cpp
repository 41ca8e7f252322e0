// Text in presentation spaces: strings at the current position, font
// metrics and text boxes. The font is the one selected with ps_set_font (the
// system font by default); glyphs are monochrome, so every drawn pel is
// exactly the character colour.
#include "gpi/text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "display/charmap.h"
#include "gpi/objects.h"
#include "host/trace.h"

namespace os2 {

// Walks the string byte by byte, with pen holding the distance from x to the current glyph's
// origin. Each character is laid down in layers: background box, glyph pels, then underline and
// strikeout. PM y coordinates grow upward while glyph rows run from the top down. With len 0
// nothing is drawn and the result is 0.
int draw_text_run(Raster& raster, Font* font, LONG x, LONG baseline, const char* text, int len,
                  const TextStyle& style) {
  const TextMetrics& m = font->m_metrics;
  int pen = 0;
  // Overpainted ink is one pel value throughout.
  const bool overpaint = style.m_mix == FM_OVERPAINT;
  // The colour is brought to its stored form once here, because set_raw below takes the value as
  // it is. The plot calls get the unconverted foreground instead.
  const uint32_t ink = raster.mono() ? mono_quantize(style.m_foreground) : style.m_foreground & 0x00FFFFFF;
  for (int i = 0; i < len; ++i) {
    const Glyph* g = font_glyph(font, static_cast<unsigned char>(text[i]));
    if (style.m_back_mix == BM_OVERPAINT || style.m_back_mix == BM_OR || style.m_back_mix == BM_XOR) {
      // The box spans the advance and runs from descent to ascent: baseline 100, ascent 12 and
      // descent 3 give y 97 to 112. It must be filled before the glyph's pels, or it would cover
      // them.
      RECTL box{x + pen, baseline - m.m_descent, x + pen + g->m_advance, baseline + m.m_ascent};
      raster.fill(raster.rect(box), style.m_background, style.m_back_mix);
    }
    for (int gy = 0; gy < g->m_height; ++gy) {
      // Row 0 is the highest one. With baseline 100 and m_top 9 it lands on y 108, row 8 on y 100,
      // and row 9 falls below the baseline at 99.
      LONG y_pm = baseline + g->m_top - 1 - gy;
      const uint8_t* bits = g->m_bits.data() + static_cast<size_t>(gy) * g->m_width;
      for (int gx = 0; gx < g->m_width; ++gx) {
        if (!bits[gx]) continue;
        LONG x_pm = x + pen + g->m_left + gx;
        // The checkerboard follows absolute PM coordinates, not glyph columns, so the pattern runs
        // on unbroken from one character to the next.
        if (style.m_halftone && ((x_pm + y_pm) & 1)) continue;
        int dx = raster.dx(x_pm), dy = raster.dy(y_pm);
        if (overpaint) {
          if (raster.drawable(dx, dy)) raster.set_raw(dx, dy, ink);
        } else {
          raster.plot(dx, dy, style.m_foreground, style.m_mix);
        }
      }
    }
    if (i == style.m_underline_index || style.m_underscore || style.m_strikeout) {
      LONG under = baseline - 1 - (m.m_descent > 2 ? 1 : 0);
      LONG strike = baseline + m.m_ascent / 3;
      // Both lines cover the whole advance rather than the inked columns, so the lines of
      // neighbouring characters join up.
      for (int gx = 0; gx < g->m_advance; ++gx) {
        LONG x_pm = x + pen + gx;
        if ((i == style.m_underline_index || style.m_underscore))
          raster.plot(raster.dx(x_pm), raster.dy(under), style.m_foreground, style.m_mix);
        if (style.m_strikeout)
          raster.plot(raster.dx(x_pm), raster.dy(strike), style.m_foreground, style.m_mix);
      }
    }
    pen += g->m_advance;
  }
  return pen;
}

}  // namespace os2

using namespace os2;

namespace {

// The caller must hold the GPI lock, since the presentation space is both read and changed here.
// Colours and mixes are resolved afresh for each string, so changed attributes apply from the next
// call on.
LONG char_string_at(PresentationSpace* ps, POINTL at, LONG count, PCCH text) {
  Font* font = ps->m_font ? ps->m_font : font_system();
  int advance;
  Raster raster;
  if (raster.open(ps)) {
    TextStyle style;
    style.m_foreground = resolve_color(ps, ps->m_color, false);
    style.m_background = resolve_color(ps, ps->m_back_color, true);
    style.m_mix = effective_mix(ps->m_mix);
    style.m_back_mix = effective_back_mix(ps->m_back_mix);
    advance = draw_text_run(raster, font, at.x, at.y, text, static_cast<int>(count), style);
  } else {
    // Without a raster the string is only measured, so the current position still moves on.
    advance = font_text_width(font, text, static_cast<int>(count));
  }
  ps->m_position = POINTL{at.x + advance, at.y};
  return GPI_OK;
}

}  // namespace

LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString) {
  // A null string is accepted only with a count of 0. The trace prints exactly lCount bytes at
  // most, as the string need not end in a zero byte.
  if (!pptlPoint || lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  OS2_TRACE("GpiCharStringAt(0x%lx, %ld,%ld, \"%.*s\")", static_cast<unsigned long>(hps),
            static_cast<long>(pptlPoint->x), static_cast<long>(pptlPoint->y),
            static_cast<int>(lCount), pchString ? pchString : "");
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  return char_string_at(ps, *pptlPoint, lCount, pchString);
}

LONG APIENTRY GpiCharString(HPS hps, LONG lCount, PCCH pchString) {
  if (lCount < 0 || (lCount > 0 && !pchString)) return GPI_ERROR;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  // The start point is passed by value, then replaced by the end of the string. Successive calls
  // therefore continue one line: from (10, 50), an advance of 24 leaves the position at (34, 50).
  return char_string_at(ps, ps->m_position, lCount, pchString);
}

BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  if (!pfmMetrics || lMetricsLength < 0) return FALSE;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  Font* font = ps->m_font ? ps->m_font : font_system();
  const TextMetrics& m = font->m_metrics;
  FONTMETRICS fm;
  // The structure is built locally and cleared first, so fields not set below reach the caller as
  // zero.
  std::memset(&fm, 0, sizeof fm);
  bool mono = font->m_kind == FaceKind::mono || font->m_kind == FaceKind::mono_bold;
  bool bold = font->m_kind == FaceKind::sans_bold || font->m_kind == FaceKind::mono_bold;
  std::snprintf(fm.szFamilyname, sizeof fm.szFamilyname, "%s", mono ? "DejaVu Sans Mono" : "DejaVu Sans");
  std::snprintf(fm.szFacename, sizeof fm.szFacename, "%s", font->m_face_name.c_str());
  fm.usCodePage = static_cast<USHORT>(process_codepage());
  fm.lEmHeight = font->m_pixel_size;
  fm.lXHeight = font->m_pixel_size / 2;
  fm.lMaxAscender = m.m_ascent;
  fm.lMaxDescender = m.m_descent;
  fm.lLowerCaseAscent = m.m_ascent;
  fm.lLowerCaseDescent = m.m_descent;
  // Never negative: height 16 with pixel size 13 gives 3, and a height below the pixel size gives
  // 0.
  fm.lInternalLeading = m.m_height - font->m_pixel_size > 0 ? m.m_height - font->m_pixel_size : 0;
  fm.lExternalLeading = m.m_external_leading;
  fm.lAveCharWidth = m.m_ave_char_width;
  fm.lMaxCharInc = m.m_max_char_width;
  fm.lEmInc = font->m_pixel_size;
  fm.lMaxBaselineExt = m.m_height;
  fm.usWeightClass = bold ? 7 : 5;
  fm.usWidthClass = 5;
  fm.sXDeviceRes = 96;
  fm.sYDeviceRes = 96;
  fm.sFirstChar = 32;
  fm.sLastChar = 254;
  fm.sDefaultChar = 0;
  fm.sBreakChar = 0;
  // Counted in tenths of a point, so a 10-point font reports 100.
  fm.sNominalPointSize = static_cast<SHORT>(font->m_point_size * 10);
  fm.sMinimumPointSize = fm.sNominalPointSize;
  fm.sMaximumPointSize = fm.sNominalPointSize;
  fm.fsType = mono ? 0x0001 : 0;  // FM_TYPE_FIXED
  fm.fsDefn = 0x0001;             // FM_DEFN_OUTLINE
  fm.lUnderscoreSize = 1;
  fm.lUnderscorePosition = 1;
  fm.lStrikeoutSize = 1;
  // Same offset above the baseline as the strikeout in draw_text_run; change the two together.
  fm.lStrikeoutPosition = m.m_ascent / 3;
  // A shorter buffer gets the leading part of the structure; in a longer one the bytes past its
  // end stay untouched.
  std::memcpy(pfmMetrics, &fm, std::min<size_t>(static_cast<size_t>(lMetricsLength), sizeof fm));
  return TRUE;
}

// Corners of the string's box relative to the start point on the baseline,
// and the concatenation point.
BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                              PPOINTL aptlPoints) {
  if (lCount1 < 0 || (lCount1 > 0 && !pchString) || lCount2 < 0 || (lCount2 > 0 && !aptlPoints))
    return FALSE;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  Font* font = ps->m_font ? ps->m_font : font_system();
  const TextMetrics& m = font->m_metrics;
  LONG width = font_text_width(font, pchString, static_cast<int>(lCount1));
  // With ascent 12, descent 3 and width 40 the points are (0, 12), (0, -3), (40, 12), (40, -3) and
  // the concatenation point (40, 0).
  const POINTL box[TXTBOX_COUNT] = {
      {0, m.m_ascent}, {0, -m.m_descent}, {width, m.m_ascent}, {width, -m.m_descent}, {width, 0}};
  for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
  return TRUE;
}
