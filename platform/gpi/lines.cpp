// Current position, lines, boxes and single pels. Lines include both end
// points and boxes both corners, so a frame drawn to (W-1, H-1) closes.
#include <algorithm>
#include <cstdlib>

#include "gpi/objects.h"
#include "gpi/raster.h"
#include "host/trace.h"

namespace os2 {
namespace {

void draw_line(Raster& raster, POINTL a, POINTL b, uint32_t rgb, LONG mix) {
  LONG dx = std::labs(b.x - a.x), dy = -std::labs(b.y - a.y);
  LONG sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  LONG err = dx + dy;
  LONG x = a.x, y = a.y;
  for (;;) {
    raster.plot(raster.dx(x), raster.dy(y), rgb, mix);
    if (x == b.x && y == b.y) break;
    LONG e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// Draws a line from the current position and moves it to the end point.
LONG line_to(HPS hps, const POINTL& end) {
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  Raster raster;
  if (raster.open(ps))
    draw_line(raster, ps->m_position, end, resolve_color(ps, ps->m_color, false),
              effective_mix(ps->m_mix));
  ps->m_position = end;
  return GPI_OK;
}

}  // namespace
}  // namespace os2

using namespace os2;

BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || !pptlPoint) return FALSE;
  ps->m_position = *pptlPoint;
  return TRUE;
}

BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint) { return GpiMove(hps, pptlPoint); }

BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || !pptlPoint) return FALSE;
  *pptlPoint = ps->m_position;
  return TRUE;
}

LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint) {
  if (!pptlEndPoint) return GPI_ERROR;
  OS2_TRACE("GpiLine(0x%lx, %ld,%ld)", static_cast<unsigned long>(hps),
            static_cast<long>(pptlEndPoint->x), static_cast<long>(pptlEndPoint->y));
  GpiHold hold(gpi_lock());
  return line_to(hps, *pptlEndPoint);
}

LONG APIENTRY GpiPolyLine(HPS hps, LONG lCount, PPOINTL aptlPoints) {
  if (lCount < 0 || (lCount > 0 && !aptlPoints)) return GPI_ERROR;
  GpiHold hold(gpi_lock());
  if (!find_ps(hps)) return GPI_ERROR;
  for (LONG i = 0; i < lCount; ++i)
    if (line_to(hps, aptlPoints[i]) != GPI_OK) return GPI_ERROR;
  return GPI_OK;
}

// Corner rounding is not drawn: boxes keep square corners.
LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
  (void)lHRound;
  (void)lVRound;
  if (!pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
  OS2_TRACE("GpiBox(0x%lx, %ld, %ld,%ld)", static_cast<unsigned long>(hps),
            static_cast<long>(lControl), static_cast<long>(pptlPoint->x),
            static_cast<long>(pptlPoint->y));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  Raster raster;
  if (!raster.open(ps)) return GPI_OK;
  POINTL a = ps->m_position, b = *pptlPoint;
  uint32_t rgb = resolve_color(ps, ps->m_color, false);
  LONG mix = effective_mix(ps->m_mix);
  // Outline and interior share the colour and the fill covers the outline's
  // pels, so a filled box is drawn once (an XOR mix then flips each pel once).
  if (lControl & DRO_FILL) {
    raster.fill(raster.box(a.x, a.y, b.x, b.y), rgb, mix);
  } else {
    LONG x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    LONG y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    for (LONG x = x0; x <= x1; ++x) {
      raster.plot(raster.dx(x), raster.dy(y0), rgb, mix);
      if (y1 != y0) raster.plot(raster.dx(x), raster.dy(y1), rgb, mix);
    }
    for (LONG y = y0 + 1; y < y1; ++y) {
      raster.plot(raster.dx(x0), raster.dy(y), rgb, mix);
      if (x1 != x0) raster.plot(raster.dx(x1), raster.dy(y), rgb, mix);
    }
  }
  return GPI_OK;
}

LONG APIENTRY GpiSetPel(HPS hps, PPOINTL pptlPoint) {
  if (!pptlPoint) return GPI_ERROR;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  Raster raster;
  if (raster.open(ps))
    raster.plot(raster.dx(pptlPoint->x), raster.dy(pptlPoint->y),
                resolve_color(ps, ps->m_color, false), effective_mix(ps->m_mix));
  return GPI_OK;
}

// The colour of a pel: its RGB value in RGB mode, else the nearest index.
LONG APIENTRY GpiQueryPel(HPS hps, PPOINTL pptlPoint) {
  if (!pptlPoint) return CLR_ERROR;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return CLR_ERROR;
  uint32_t rgb;
  {
    Raster raster;
    if (!raster.open(ps)) return CLR_ERROR;
    int x = raster.dx(pptlPoint->x), y = raster.dy(pptlPoint->y);
    if (!raster.drawable(x, y)) return CLR_ERROR;
    rgb = raster.get(x, y);
  }
  return GpiQueryColorIndex(hps, 0, static_cast<LONG>(rgb));
}
