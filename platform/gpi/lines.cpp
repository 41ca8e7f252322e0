// Current position, lines, boxes and single pels. Lines include both end
// points and boxes both corners, so a frame drawn to (W-1, H-1) closes.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

// The pels of a box with rounded corners (quarter ellipses whose full axes
// are h_round and v_round), row by row from the bottom: the first and last
// column inside the shape.
static std::vector<std::pair<LONG, LONG>> rounded_rows(LONG w, LONG h, LONG h_round, LONG v_round) {
  double rx = std::min<double>(std::max<LONG>(h_round, 0), w) / 2.0;
  double ry = std::min<double>(std::max<LONG>(v_round, 0), h) / 2.0;
  std::vector<std::pair<LONG, LONG>> rows(h);
  for (LONG y = 0; y < h; ++y) {
    LONG inset = 0;
    double from_edge = std::min(y, h - 1 - y) + 0.5;  // pel centre to the nearer edge
    if (rx >= 1 && ry >= 1 && from_edge < ry) {
      double t = (ry - from_edge) / ry;
      inset = static_cast<LONG>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - t * t))));
    }
    rows[y] = {inset, w - 1 - inset};
  }
  return rows;
}

LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound, LONG lVRound) {
  if (!pptlPoint || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) return GPI_ERROR;
  OS2_TRACE("GpiBox(0x%lx, %ld, %ld,%ld, %ld,%ld)", static_cast<unsigned long>(hps),
            static_cast<long>(lControl), static_cast<long>(pptlPoint->x),
            static_cast<long>(pptlPoint->y), static_cast<long>(lHRound), static_cast<long>(lVRound));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ERROR;
  Raster raster;
  if (!raster.open(ps)) return GPI_OK;
  POINTL a = ps->m_position, b = *pptlPoint;
  uint32_t rgb = resolve_color(ps, ps->m_color, false);
  LONG mix = effective_mix(ps->m_mix);
  const LONG x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const LONG y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const LONG w = x1 - x0 + 1, h = y1 - y0 + 1;
  if (lHRound <= 1 || lVRound <= 1) {
    lHRound = 0;
    lVRound = 0;
  }
  const std::vector<std::pair<LONG, LONG>> rows = rounded_rows(w, h, lHRound, lVRound);
  // Outline and interior share the colour and the fill covers the outline's
  // pels, so a filled box is drawn once (an XOR mix then flips each pel once).
  for (LONG y = 0; y < h; ++y) {
    LONG left = rows[y].first, right = rows[y].second;
    if (lControl & DRO_FILL) {
      raster.fill(raster.box(x0 + left, y0 + y, x0 + right, y0 + y), rgb, mix);
      continue;
    }
    // The outline: the pels of the shape with a neighbour outside it.
    LONG below_l = y > 0 ? rows[y - 1].first : w, below_r = y > 0 ? rows[y - 1].second : -1;
    LONG above_l = y + 1 < h ? rows[y + 1].first : w, above_r = y + 1 < h ? rows[y + 1].second : -1;
    for (LONG x = left; x <= right; ++x) {
      bool edge = x == left || x == right || x < below_l || x > below_r || x < above_l || x > above_r;
      if (edge) raster.plot(raster.dx(x0 + x), raster.dy(y0 + y), rgb, mix);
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
