// Bitmaps and GpiBitBlt. A bitmap is a surface; one of 1 bit per pel keeps
// only black and white pels (drawing quantises, see mono_quantize) and is
// copied into colour targets with the target's image colours: 1 pels take
// the foreground (GpiSetColor), 0 pels the background (GpiSetBackColor).
#include <algorithm>
#include <cstring>

#include "gpi/blit.h"
#include "gpi/objects.h"
#include "gpi/raster.h"
#include "host/trace.h"

namespace os2 {
namespace {

// Creates, selects, describes and deletes bitmaps, and turns a GpiBitBlt call into a request for
// blit. Selection is recorded on both sides: the space's m_bitmap names the bitmap and the
// bitmap's m_selected_in names the space, so the two must change together. Every entry point takes
// the GPI lock before it looks up a handle and holds it until it returns, which keeps a bitmap
// from being deleted while another call uses it.
constexpr ULONG k_max_side = 16384;

// Reads CBM_INIT data: rows bottom-up, each padded to 4 bytes; 1, 4 and 8
// bits index the colour table, 24 and 32 are blue, green, red (, pad).
bool load_init_data(Bitmap* bitmap, const BYTE* data, const BITMAPINFO2* info) {
  // The first 16 bytes of the header end with cBitCount, so a shorter one could not give the
  // depth.
  if (!data || !info || info->cbFix < 16) return false;
  const ULONG bits = info->cBitCount;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;
  Surface* s = bitmap->m_surface;
  // Width 10 at 4 bits is 40 bits: (40 + 31) / 32 = 2 words, so 8 bytes a row.
  const size_t stride = ((static_cast<size_t>(s->m_width) * bits + 31) / 32) * 4;
  // The colour table follows the header, whose length varies, so cbFix and not the structure size
  // locates it.
  const RGB2* table = reinterpret_cast<const RGB2*>(reinterpret_cast<const BYTE*>(info) + info->cbFix);
  for (int y = 0; y < s->m_height; ++y) {
    const BYTE* row = data + stride * y;
    // Surface rows run from the top: with height 3, data row 0 goes to surface row 2.
    uint32_t* out = s->row(s->m_height - 1 - y);
    for (int x = 0; x < s->m_width; ++x) {
      uint32_t rgb;
      if (bits >= 24) {
        const BYTE* p = row + x * (bits / 8);
        rgb = (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
      } else {
        unsigned index;
        // The leftmost pel sits in the highest bits: at 4 bits, x = 3 is the low half of row[1];
        // at 1 bit, x = 10 is row[1] shifted right by 5.
        if (bits == 8)
          index = row[x];
        else if (bits == 4)
          index = (row[x / 2] >> ((x & 1) ? 0 : 4)) & 0xF;
        else
          index = (row[x / 8] >> (7 - (x & 7))) & 1;
        const RGB2& c = table[index];
        rgb = (uint32_t(c.bRed) << 16) | (uint32_t(c.bGreen) << 8) | c.bBlue;
      }
      // The data may be deeper than the bitmap, so its colours are reduced here to keep a one-bit
      // surface black and white.
      out[x] = bitmap->m_bit_count == 1 ? mono_quantize(rgb) : rgb;
    }
  }
  return true;
}

}  // namespace
}  // namespace os2

using namespace os2;

HBITMAP APIENTRY GpiCreateBitmap(HPS hps, PBITMAPINFOHEADER2 pbmpNew, ULONG flOptions,
                                 PBYTE pbInitData, PBITMAPINFO2 pbmiInfoTable) {
  // This comes before the trace, which already reads the header.
  if (!pbmpNew || pbmpNew->cbFix < 16) return 0;
  OS2_TRACE("GpiCreateBitmap(0x%lx, %lux%lu, %u planes, %u bits)", static_cast<unsigned long>(hps),
            static_cast<unsigned long>(pbmpNew->cx), static_cast<unsigned long>(pbmpNew->cy),
            pbmpNew->cPlanes, pbmpNew->cBitCount);
  GpiHold hold(gpi_lock());
  if (!find_ps(hps)) return 0;
  const ULONG bits = pbmpNew->cBitCount;
  if (pbmpNew->cx == 0 || pbmpNew->cy == 0 || pbmpNew->cx > k_max_side || pbmpNew->cy > k_max_side ||
      pbmpNew->cPlanes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32))
    return 0;
  auto bitmap = std::make_unique<Bitmap>();
  // Depths 4 and 8 are held as 24, and GpiQueryBitmapInfoHeader reports that instead of the depth
  // asked for.
  bitmap->m_bit_count = bits == 1 ? 1 : bits == 32 ? 32 : 24;
  bitmap->m_surface = bitmap_surface_create(static_cast<int>(pbmpNew->cx), static_cast<int>(pbmpNew->cy), 0);
  // The bitmap gets its handle only after loading, so bad initial data yields 0 and no half-filled
  // bitmap can be found.
  if ((flOptions & CBM_INIT) && !load_init_data(bitmap.get(), pbInitData, pbmiInfoTable)) return 0;
  return add_bitmap(std::move(bitmap));
}

HBITMAP APIENTRY GpiSetBitmap(HPS hps, HBITMAP hbm) {
  OS2_TRACE("GpiSetBitmap(0x%lx, 0x%lx)", static_cast<unsigned long>(hps),
            static_cast<unsigned long>(hbm));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || ps->m_window || !find_dc(ps->m_dc)) return HBM_ERROR;
  Bitmap* next = nullptr;
  if (hbm) {
    next = find_bitmap(hbm);
    // A bitmap belongs to one space at a time; selecting it again into the same space is allowed.
    if (!next || (next->m_selected_in && next->m_selected_in != hps)) return HBM_ERROR;
  }
  HBITMAP previous = ps->m_bitmap;
  // The old bitmap is released before the new one is marked. If both are the same, the reverse
  // order would leave m_selected_in at 0 and GpiDeleteBitmap would remove a bitmap still in use.
  if (Bitmap* old = find_bitmap(previous)) old->m_selected_in = 0;
  ps->m_bitmap = hbm;
  if (next) next->m_selected_in = hps;
  return previous;
}

BOOL APIENTRY GpiDeleteBitmap(HBITMAP hbm) {
  OS2_TRACE("GpiDeleteBitmap(0x%lx)", static_cast<unsigned long>(hbm));
  GpiHold hold(gpi_lock());
  Bitmap* bitmap = find_bitmap(hbm);
  if (!bitmap) return FALSE;
  // A space that no longer exists does not block the deletion.
  if (bitmap->m_selected_in && find_ps(bitmap->m_selected_in)) return FALSE;
  remove_bitmap(hbm);
  return TRUE;
}

BOOL APIENTRY GpiQueryBitmapInfoHeader(HBITMAP hbm, PBITMAPINFOHEADER2 pbmpData) {
  GpiHold hold(gpi_lock());
  Bitmap* bitmap = find_bitmap(hbm);
  if (!bitmap || !pbmpData || pbmpData->cbFix < 16) return FALSE;
  // The caller's cbFix limits the copy: 16 receives the fields up to cBitCount, and a larger value
  // than the structure is cut to its size.
  ULONG cb = std::min<ULONG>(pbmpData->cbFix, sizeof(BITMAPINFOHEADER2));
  BITMAPINFOHEADER2 info;
  std::memset(&info, 0, sizeof info);
  info.cbFix = cb;
  info.cx = static_cast<ULONG>(bitmap->m_surface->m_width);
  info.cy = static_cast<ULONG>(bitmap->m_surface->m_height);
  info.cPlanes = 1;
  info.cBitCount = static_cast<USHORT>(bitmap->m_bit_count);
  std::memcpy(pbmpData, &info, cb);
  return TRUE;
}

LONG APIENTRY GpiBitBlt(HPS hpsTarget, HPS hpsSource, LONG lCount, PPOINTL aptlPoints, LONG lRop,
                        ULONG flOptions) {
  if (!aptlPoints || lCount < 2 || lCount > 4) return GPI_ERROR;
  OS2_TRACE("GpiBitBlt(0x%lx <- 0x%lx, %ld points, rop 0x%02lx, %lu)",
            static_cast<unsigned long>(hpsTarget), static_cast<unsigned long>(hpsSource),
            static_cast<long>(lCount), static_cast<unsigned long>(lRop),
            static_cast<unsigned long>(flOptions));
  GpiHold hold(gpi_lock());
  PresentationSpace* target = find_ps(hpsTarget);
  if (!target) return GPI_ERROR;
  bool needs_source = rop_uses_source(lRop);
  // An operation without a source, such as 0xF0, needs just two points, and hpsSource is not
  // looked up.
  PresentationSpace* source = needs_source ? find_ps(hpsSource) : nullptr;
  if (needs_source && (!source || lCount < 3)) return GPI_ERROR;

  BlitRequest q;
  q.m_target = RECTL{aptlPoints[0].x, aptlPoints[0].y, aptlPoints[1].x, aptlPoints[1].y};
  if (lCount >= 3) q.m_source_origin = aptlPoints[2];
  if (lCount == 4) {
    q.m_stretch = true;
    q.m_source_end = aptlPoints[3];
  }
  q.m_rop = lRop;
  q.m_options = flOptions & 3;
  q.m_foreground = resolve_color(target, target->m_color, false);
  q.m_background = resolve_color(target, target->m_back_color, true);
  // The pattern is a solid colour, so 0xF0 fills the target with its foreground.
  q.m_pattern = q.m_foreground;

  Raster target_raster;
  // A target that cannot be opened counts as nothing to draw, while a source that cannot be opened
  // is an error.
  if (!target_raster.open(target)) return GPI_OK;
  Raster source_raster;
  BlitSource from;
  if (source) {
    Surface* target_surface = target_raster.surface();
    bool opened = false;
    // A copy inside one surface must not lock it twice.
    Surface* source_surface = source->m_window ? source->m_surface : nullptr;
    // A memory space has its pels in the selected bitmap; with none selected the surface stays
    // null and the call fails.
    if (!source->m_window) {
      Bitmap* b = find_bitmap(source->m_bitmap);
      source_surface = b ? b->m_surface : nullptr;
    }
    if (source_surface)
      opened = source_surface == target_surface ? source_raster.open_unlocked(source)
                                                : source_raster.open(source);
    if (!opened) return GPI_ERROR;
    from.m_raster = &source_raster;
    from.m_mono = source_raster.mono();
  }
  blit(target_raster, source ? &from : nullptr, q);
  return GPI_OK;
}
