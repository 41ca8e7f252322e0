// Window drawing helpers: rectangles, borders, bitmaps and pointers (icons)
// drawn into a presentation space in PM coordinates.
#include <algorithm>

#include "gpi/blit.h"
#include "gpi/objects.h"
#include "gpi/raster.h"
#include "host/trace.h"
#include "resource/pointer.h"

using namespace os2;

BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor) {
  if (!prcl) return FALSE;
  OS2_TRACE("WinFillRect(0x%lx, %ld,%ld,%ld,%ld, %ld)", static_cast<unsigned long>(hps),
            static_cast<long>(prcl->xLeft), static_cast<long>(prcl->yBottom),
            static_cast<long>(prcl->xRight), static_cast<long>(prcl->yTop), static_cast<long>(lColor));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  Raster raster;
  // A presentation space whose raster does not open is no error: nothing is drawn and the call
  // still succeeds.
  if (raster.open(ps)) raster.fill(raster.rect(*prcl), resolve_color(ps, lColor, true), FM_OVERPAINT);
  return TRUE;
}

BOOL APIENTRY WinDrawBorder(HPS hps, PRECTL prclRect, LONG cx, LONG cy, LONG clrFore, LONG clrBack,
                            ULONG flCmd) {
  if (!prclRect || cx < 0 || cy < 0) return FALSE;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  Raster raster;
  if (!raster.open(ps)) return TRUE;
  // With this flag both colours come from the presentation space and the clrFore and clrBack
  // arguments are ignored.
  const bool attrs = flCmd & DB_AREAATTRS;
  uint32_t fore = resolve_color(ps, attrs ? ps->m_color : clrFore, false);
  uint32_t back = resolve_color(ps, attrs ? ps->m_back_color : clrBack, true);
  LONG mix;
  // The chosen mix applies to the border bands alone; the interior is overpainted whatever the
  // flags say.
  switch (flCmd & DB_ROP) {
    case DB_PATINVERT: mix = FM_XOR; break;
    case DB_DESTINVERT: mix = FM_INVERT; break;
    case DB_AREAMIXMODE: mix = effective_mix(ps->m_mix); break;
    default: mix = FM_OVERPAINT; break;
  }
  const RECTL& r = *prclRect;
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  if (w <= 0 || h <= 0) return TRUE;
  // The border is limited to half the side, rounded up, so that a band cannot reach past the
  // opposite edge. For width 8 a cx of 10 becomes 4, and the left and right bands meet in the
  // middle.
  cx = std::min(cx, w / 2 + w % 2);
  cy = std::min(cy, h / 2 + h % 2);
  if (flCmd & DB_INTERIOR) {
    RECTL inner{r.xLeft + cx, r.yBottom + cy, r.xRight - cx, r.yTop - cy};
    raster.fill(raster.rect(inner), back, FM_OVERPAINT);
  }
  // The bottom and top bands run the full width and own the corners; the side bands fit between
  // them. A 10 by 8 rectangle at the origin with a border of 1 has sides from y 1 to 7. A corner
  // drawn twice would cancel itself under FM_XOR or FM_INVERT.
  RECTL bands[4] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + cy},
                    {r.xLeft, r.yTop - cy, r.xRight, r.yTop},
                    {r.xLeft, r.yBottom + cy, r.xLeft + cx, r.yTop - cy},
                    {r.xRight - cx, r.yBottom + cy, r.xRight, r.yTop - cy}};
  for (const RECTL& band : bands) raster.fill(raster.rect(band), fore, mix);
  return TRUE;
}

BOOL APIENTRY WinDrawBitmap(HPS hpsDst, HBITMAP hbm, PRECTL pwrcSrc, PPOINTL pptlDst, LONG clrFore,
                            LONG clrBack, ULONG fl) {
  if (!pptlDst) return FALSE;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hpsDst);
  Bitmap* bitmap = find_bitmap(hbm);
  if (!ps || !bitmap) return FALSE;
  Raster target;
  if (!target.open(ps)) return TRUE;
  Raster source;
  // The second argument is false when the bitmap being drawn is the very surface the target draws
  // on.
  if (!source.open_bitmap(bitmap, bitmap->m_surface != target.surface())) return FALSE;
  RECTL src = pwrcSrc ? *pwrcSrc
                      : RECTL{0, 0, bitmap->m_surface->m_width, bitmap->m_surface->m_height};
  BlitRequest q;
  q.m_source_origin = POINTL{src.xLeft, src.yBottom};
  if (fl & DBM_STRETCH) {
    // When stretching, pptlDst must point to a whole RECTL, of which the declared POINTL is only
    // the first half.
    q.m_target = *reinterpret_cast<PRECTL>(pptlDst);
    q.m_stretch = true;
    q.m_source_end = POINTL{src.xRight, src.yTop};
    q.m_options = BBO_IGNORE;
  } else {
    // Unstretched, the target takes the size of the source: (10, 5) to (42, 25) drawn at (100,
    // 200) ends at (132, 220).
    q.m_target = RECTL{pptlDst->x, pptlDst->y, pptlDst->x + (src.xRight - src.xLeft),
                       pptlDst->y + (src.yTop - src.yBottom)};
  }
  const bool attrs = fl & DBM_IMAGEATTRS;
  q.m_foreground = resolve_color(ps, attrs ? ps->m_color : clrFore, false);
  q.m_background = resolve_color(ps, attrs ? ps->m_back_color : clrBack, true);
  q.m_rop = (fl & DBM_INVERT) ? ROP_NOTSRCCOPY : ROP_SRCCOPY;
  q.m_halftone = fl & DBM_HALFTONE;
  BlitSource from{&source, source.mono()};
  blit(target, &from, q);
  return TRUE;
}

// Draws a pointer or icon with its lower-left corner at (x, y); DP_MINI at
// half size.
BOOL APIENTRY WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER hptr, ULONG fs) {
  OS2_TRACE("WinDrawPointer(0x%lx, %ld,%ld, 0x%lx, %lu)", static_cast<unsigned long>(hps),
            static_cast<long>(x), static_cast<long>(y), static_cast<unsigned long>(hptr),
            static_cast<unsigned long>(fs));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  const PointerImage* image = pointer_image(hptr);
  if (!ps || !image) return FALSE;
  Raster raster;
  if (!raster.open(ps)) return TRUE;
  // Half size is reached by taking every second pel of every second row, without averaging. A 32
  // by 32 image becomes 16 by 16, and its row 3, column 5 reads source row 6, column 10.
  const int step = (fs & DP_MINI) ? 2 : 1;
  const int w = image->m_width / step, h = image->m_height / step;
  for (int row = 0; row < h; ++row) {
    // Image rows are stored top first, so row 0 goes to the highest y: with y 100 and h 16 that is
    // 115, and row 15 lands on 100.
    LONG y_pm = y + (h - 1 - row);
    for (int col = 0; col < w; ++col) {
      uint32_t argb = image->m_pels[static_cast<size_t>(row * step) * image->m_width + col * step];
      // The top byte decides only whether a pel is drawn. Any value but 0 draws it in full, with
      // no blending.
      if ((argb >> 24) == 0) continue;
      LONG x_pm = x + col;
      if ((fs & DP_HALFTONED) && ((x_pm + y_pm) & 1)) continue;
      int dx = raster.dx(x_pm), dy = raster.dy(y_pm);
      if (fs & DP_INVERTED)
        raster.plot(dx, dy, 0, FM_INVERT);
      else
        raster.plot(dx, dy, argb & 0xFFFFFF, FM_OVERPAINT);
    }
  }
  return TRUE;
}
