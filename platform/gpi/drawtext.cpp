// WinDrawText: one line of text in a rectangle, aligned, optionally broken
// at a word. It returns how many characters it drew (or, with
// DT_QUERYEXTENT, would draw) so that a caller can draw a paragraph line by
// line: with DT_WORDBREAK the count also covers the blanks after the last
// word that fits and the line break ending the line.
#include <cstring>
#include <string>

#include "gpi/objects.h"
#include "gpi/text.h"
#include "host/trace.h"

namespace os2 {
namespace {

bool is_break(char c) { return c == '\r' || c == '\n'; }

// Width of text as drawn: with mnemonics a tilde takes no room.
int shown_width(Font* font, const char* text, int len, bool mnemonic) {
  int width = 0;
  for (int i = 0; i < len; ++i) {
    if (mnemonic && text[i] == '~') continue;
    width += font_glyph(font, static_cast<unsigned char>(text[i]))->m_advance;
  }
  return width;
}

struct LineLayout {
  int m_shown = 0;  // characters to draw
  int m_count = 0;  // characters consumed (the result)
};

// Chooses the characters of the first line of text for a width.
LineLayout lay_out_line(Font* font, const char* text, int len, int width, bool word_break,
                        bool mnemonic) {
  LineLayout l;
  int line_end = 0;
  while (line_end < len && !is_break(text[line_end])) ++line_end;
  // The line break itself is consumed: "\r\n", "\n" or "\r".
  int after_break = line_end;
  if (after_break < len && text[after_break] == '\r') ++after_break;
  if (after_break < len && text[after_break] == '\n' && (after_break == line_end || text[line_end] == '\r'))
    ++after_break;
  if (!word_break || shown_width(font, text, line_end, mnemonic) <= width) {
    l.m_shown = line_end;
    l.m_count = after_break;
    return l;
  }
  // The longest run of whole words that fits.
  int best = -1;
  for (int i = 1; i <= line_end; ++i) {
    bool word_end = (i == line_end || text[i] == ' ') && text[i - 1] != ' ';
    if (!word_end) continue;
    if (shown_width(font, text, i, mnemonic) > width) break;
    best = i;
  }
  if (best > 0) {
    int next = best;
    while (next < line_end && text[next] == ' ') ++next;
    l.m_shown = best;
    l.m_count = next == line_end ? after_break : next;
    return l;
  }
  // Not even the first word fits: as many characters as fit, at least one.
  int n = 1;
  while (n < line_end && shown_width(font, text, n + 1, mnemonic) <= width) ++n;
  l.m_shown = n;
  l.m_count = n;
  return l;
}

}  // namespace
}  // namespace os2

using namespace os2;

LONG APIENTRY WinDrawText(HPS hps, LONG cchText, PCCH lpchText, PRECTL prcl, LONG clrFore,
                          LONG clrBack, ULONG flCmd) {
  if (!prcl || (cchText != 0 && !lpchText)) return 0;
  if (cchText < 0) cchText = static_cast<LONG>(std::strlen(lpchText));
  OS2_TRACE("WinDrawText(0x%lx, \"%.*s\", %ld,%ld,%ld,%ld, 0x%lx)", static_cast<unsigned long>(hps),
            static_cast<int>(cchText), lpchText ? lpchText : "", static_cast<long>(prcl->xLeft),
            static_cast<long>(prcl->yBottom), static_cast<long>(prcl->xRight),
            static_cast<long>(prcl->yTop), static_cast<unsigned long>(flCmd));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return 0;
  Font* font = ps->m_font ? ps->m_font : font_system();
  const TextMetrics& m = font->m_metrics;
  const bool mnemonic = flCmd & DT_MNEMONIC;
  const RECTL rect = *prcl;
  LineLayout line = lay_out_line(font, lpchText, static_cast<int>(cchText), rect.xRight - rect.xLeft,
                                 flCmd & DT_WORDBREAK, mnemonic);
  const int text_width = shown_width(font, lpchText, line.m_shown, mnemonic);

  LONG x = rect.xLeft;
  if (flCmd & DT_CENTER)
    x = rect.xLeft + (rect.xRight - rect.xLeft - text_width) / 2;
  else if (flCmd & DT_RIGHT)
    x = rect.xRight - text_width;
  LONG baseline;
  if (flCmd & DT_VCENTER)
    baseline = rect.yBottom + (rect.yTop - rect.yBottom - m.m_height) / 2 + m.m_descent;
  else if (flCmd & DT_BOTTOM)
    baseline = rect.yBottom + m.m_descent;
  else
    baseline = rect.yTop - m.m_ascent;

  if (flCmd & DT_QUERYEXTENT) {
    *prcl = RECTL{x, baseline - m.m_descent, x + text_width, baseline + m.m_ascent};
    return line.m_count;
  }

  const bool attrs = flCmd & DT_TEXTATTRS;
  Raster raster;
  if (!raster.open(ps)) return line.m_count;
  if (flCmd & DT_ERASERECT)
    raster.fill(raster.rect(rect), resolve_color(ps, attrs ? ps->m_back_color : clrBack, true),
                FM_OVERPAINT);

  // Build the shown characters without the mnemonic tilde.
  std::string shown;
  int underline = -1;
  for (int i = 0; i < line.m_shown; ++i) {
    if (mnemonic && lpchText[i] == '~') {
      if (i + 1 < line.m_shown && underline < 0) underline = static_cast<int>(shown.size());
      continue;
    }
    shown += lpchText[i];
  }
  TextStyle style;
  style.m_foreground = resolve_color(ps, attrs ? ps->m_color : clrFore, false);
  style.m_background = resolve_color(ps, attrs ? ps->m_back_color : clrBack, true);
  style.m_mix = attrs ? effective_mix(ps->m_mix) : FM_OVERPAINT;
  style.m_back_mix = BM_LEAVEALONE;
  style.m_halftone = flCmd & DT_HALFTONE;
  style.m_underscore = flCmd & DT_UNDERSCORE;
  style.m_strikeout = flCmd & DT_STRIKEOUT;
  style.m_underline_index = underline;
  // The text never leaves the rectangle.
  raster.restrict_to(raster.rect(rect));
  draw_text_run(raster, font, x, baseline, shown.data(), static_cast<int>(shown.size()), style);
  return line.m_count;
}
