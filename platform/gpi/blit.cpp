// Bit-block transfer: a ternary raster operation per pel over pattern,
// source and destination, with one-bit sources drawn in the target's image
// colours and stretching by sampling (BBO_OR / BBO_AND merge the source pels
// that fall on one target pel when shrinking).
#include "gpi/blit.h"

#include <algorithm>
#include <vector>

namespace os2 {
namespace {

uint32_t rop3(unsigned rop, uint32_t p, uint32_t s, uint32_t d) {
  switch (rop) {
    case 0xCC: return s;
    case 0x33: return ~s & 0xFFFFFF;
    case 0x88: return s & d;
    case 0xEE: return s | d;
    case 0x66: return s ^ d;
    case 0xF0: return p;
    case 0x55: return ~d & 0xFFFFFF;
    case 0x00: return 0;
    case 0xFF: return 0xFFFFFF;
    default: break;
  }
  uint32_t r = 0;
  for (unsigned i = 0; i < 8; ++i)
    if ((rop >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0xFFFFFF;
}

}  // namespace

bool rop_uses_source(LONG rop) {
  unsigned r = static_cast<unsigned>(rop) & 0xFF;
  return ((r >> 2) & 0x33) != (r & 0x33);
}

void blit(Raster& target, const BlitSource* source, const BlitRequest& q) {
  const LONG tw = q.m_target.xRight - q.m_target.xLeft;
  const LONG th = q.m_target.yTop - q.m_target.yBottom;
  if (tw <= 0 || th <= 0) return;
  const bool use_source = source && source->m_raster && rop_uses_source(q.m_rop);
  LONG sw = tw, sh = th;
  if (q.m_stretch) {
    sw = q.m_source_end.x - q.m_source_origin.x;
    sh = q.m_source_end.y - q.m_source_origin.y;
    if (use_source && (sw <= 0 || sh <= 0)) return;
  }
  const unsigned rop = static_cast<unsigned>(q.m_rop) & 0xFF;
  // A plain copy from another surface (a picture composed off screen into a
  // window) goes row by row; it gives what the general path below gives.
  if (use_source && !q.m_stretch && !q.m_halftone && rop == 0xCC &&
      source->m_raster->surface() != target.surface()) {
    const Raster& r = *source->m_raster;
    const Surface* s = r.surface();
    const bool to_colour = source->m_mono && !target.mono();
    const bool to_mono = !source->m_mono && target.mono();
    // The target columns that have a source pel: one run, since the source
    // is a rectangle.
    const int sx0 = r.dx(q.m_source_origin.x), tx0 = target.dx(q.m_target.xLeft);
    const LONG first = std::max<LONG>(0, -sx0), last = std::min<LONG>(tw, s->m_width - sx0);
    if (first >= last) return;
    const int n = static_cast<int>(last - first);
    std::vector<uint32_t> line;
    if (to_mono) line.resize(static_cast<size_t>(n));
    for (LONG y = 0; y < th; ++y) {
      int sy = r.dy(q.m_source_origin.y + y);
      if (sy < 0 || sy >= s->m_height) continue;
      const uint32_t* from = s->row(sy) + sx0 + first;
      int ty = target.dy(q.m_target.yBottom + y);
      if (to_colour) {
        target.put_mono_span(tx0 + static_cast<int>(first), ty, from, n, q.m_foreground, q.m_background);
        continue;
      }
      if (to_mono) {
        for (int i = 0; i < n; ++i) line[i] = mono_quantize(from[i]);
        from = line.data();
      }
      target.put_span(tx0 + static_cast<int>(first), ty, from, n);
    }
    return;
  }
  // Source pels first (the source may be the target's own surface), in PM
  // rows from the bottom; flag 0 marks a pel outside the source surface.
  std::vector<uint32_t> src;
  std::vector<uint8_t> present;
  if (use_source) {
    const Raster& r = *source->m_raster;
    const Surface* s = r.surface();
    src.resize(static_cast<size_t>(sw) * sh);
    present.resize(src.size());
    for (LONG y = 0; y < sh; ++y)
      for (LONG x = 0; x < sw; ++x) {
        int dx = r.dx(q.m_source_origin.x + x), dy = r.dy(q.m_source_origin.y + y);
        bool inside = dx >= 0 && dy >= 0 && dx < s->m_width && dy < s->m_height;
        size_t i = static_cast<size_t>(y) * sw + x;
        present[i] = inside;
        src[i] = inside ? r.get(dx, dy) : 0;
      }
  }
  const bool merge = q.m_stretch && q.m_options != BBO_IGNORE && (sw > tw || sh > th);
  for (LONG y = 0; y < th; ++y) {
    LONG sy0 = q.m_stretch ? y * sh / th : y;
    LONG sy1 = merge ? std::max(sy0 + 1, (y + 1) * sh / th) : sy0 + 1;
    for (LONG x = 0; x < tw; ++x) {
      int dx = target.dx(q.m_target.xLeft + x), dy = target.dy(q.m_target.yBottom + y);
      if (!target.drawable(dx, dy)) continue;
      if (q.m_halftone && ((q.m_target.xLeft + x + q.m_target.yBottom + y) & 1)) continue;
      uint32_t s_pel = 0;
      if (use_source) {
        LONG sx0 = q.m_stretch ? x * sw / tw : x;
        LONG sx1 = merge ? std::max(sx0 + 1, (x + 1) * sw / tw) : sx0 + 1;
        bool any = false;
        uint32_t acc = q.m_options == BBO_AND ? 0xFFFFFF : 0;
        for (LONG yy = sy0; yy < sy1 && yy < sh; ++yy)
          for (LONG xx = sx0; xx < sx1 && xx < sw; ++xx) {
            size_t i = static_cast<size_t>(yy) * sw + xx;
            if (!present[i]) continue;
            any = true;
            acc = q.m_options == BBO_AND ? (acc & src[i]) : (acc | src[i]);
          }
        if (!any) continue;
        s_pel = acc;
        if (source->m_mono && !target.mono())
          s_pel = s_pel ? q.m_foreground : q.m_background;
        else if (!source->m_mono && target.mono())
          s_pel = mono_quantize(s_pel);
      }
      uint32_t d_pel = target.get(dx, dy);
      target.set_raw(dx, dy, rop3(rop, target.mono() ? mono_quantize(q.m_pattern) : q.m_pattern,
                                  s_pel, d_pel));
    }
  }
}

}  // namespace os2
