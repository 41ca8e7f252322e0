// Device contexts and presentation spaces: memory contexts with their
// spaces (GpiCreatePS, GpiAssociate), window spaces for the window manager,
// and the attributes every space carries.
#include <cstring>

#include "display/font.h"
#include "gpi/objects.h"
#include "gpi/raster.h"
#include "host/trace.h"

namespace os2 {

// Each entry point takes gpi_lock, turns its handle into an object and reports an unknown handle
// through its return value. A memory space and its context refer to each other by handle, through
// m_dc and m_ps, and the calls that link or unlink them update both sides. Window spaces instead
// carry a surface, an area and clips, and are managed by their own functions; GpiAssociate and
// GpiDestroyPS refuse them. Colours and mixes are stored as given and turned into real values only
// when queried or drawn.
HPS create_window_ps(Surface* surface, const DeviceRect& window_on_surface,
                     const std::vector<DeviceRect>& clips) {
  if (!surface) return 0;
  GpiHold hold(gpi_lock());
  auto ps = std::make_unique<PresentationSpace>();
  ps->m_window = true;
  // The space borrows the surface and does not free it, so the surface must outlive the space. The
  // area and clips are copied.
  ps->m_surface = surface;
  ps->m_area = window_on_surface;
  ps->m_clips = clips;
  return add_ps(std::move(ps));
}

bool destroy_window_ps(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  // Memory spaces are refused because they may be linked to a context and a bitmap, which
  // GpiDestroyPS unlinks first.
  if (!ps || !ps->m_window) return false;
  remove_ps(hps);
  return true;
}

bool set_window_ps_area(HPS hps, const DeviceRect& window_on_surface,
                        const std::vector<DeviceRect>& clips) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || !ps->m_window) return false;
  // Only the area and clips change; the space stays on the surface it was created with.
  ps->m_area = window_on_surface;
  ps->m_clips = clips;
  return true;
}

bool window_ps_area(HPS hps, Surface** surface, DeviceRect* window_on_surface) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || !ps->m_window) return false;
  // Either output pointer may be null when the caller needs only the other value.
  if (surface) *surface = ps->m_surface;
  if (window_on_surface) *window_on_surface = ps->m_area;
  return true;
}

bool ps_set_font(HPS hps, const char* font_name_size) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return false;
  if (!font_name_size || !*font_name_size) {
    ps->m_font = nullptr;
    return true;
  }
  Font* font = font_from_name_size(font_name_size);
  // The font is looked up before the space is touched, so a failed lookup leaves the earlier
  // selection in place.
  if (!font) return false;
  ps->m_font = font;
  return true;
}

// Falls back to the system font for an unknown handle as well as for a space with no font
// selected.
Font* ps_font(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  return ps && ps->m_font ? ps->m_font : font_system();
}

}  // namespace os2

using namespace os2;

HDC APIENTRY DevOpenDC(HAB hab, LONG lType, PCSZ pszToken, LONG lCount, PDEVOPENDATA pdopData,
                       HDC hdcComp) {
  (void)hab;
  (void)pdopData;
  (void)hdcComp;
  OS2_TRACE("DevOpenDC(%ld, \"%s\", %ld)", static_cast<long>(lType), pszToken ? pszToken : "",
            static_cast<long>(lCount));
  if (lType != OD_MEMORY) {
    not_supported("DevOpenDC (devices other than OD_MEMORY)");
    return DEV_ERROR;
  }
  // The lock is taken only after the device type is accepted, since the refusal above touches no
  // shared table.
  GpiHold hold(gpi_lock());
  auto dc = std::make_unique<DeviceContext>();
  dc->m_type = lType;
  return add_dc(std::move(dc));
}

HMF APIENTRY DevCloseDC(HDC hdc) {
  OS2_TRACE("DevCloseDC(0x%lx)", static_cast<unsigned long>(hdc));
  GpiHold hold(gpi_lock());
  DeviceContext* dc = find_dc(hdc);
  if (!dc) return DEV_ERROR;
  // A context still associated with a space cannot be closed.
  if (dc->m_ps && find_ps(dc->m_ps)) return DEV_ERROR;
  // A space number left in m_ps does not block closing once that space is gone, because the check
  // above looks it up again.
  remove_dc(hdc);
  return DEV_OK;
}

HPS APIENTRY GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
  (void)hab;
  (void)psizlSize;
  OS2_TRACE("GpiCreatePS(0x%lx, 0x%lx)", static_cast<unsigned long>(hdc),
            static_cast<unsigned long>(flOptions));
  // Only the page unit bits are examined here; zero, meaning no unit given, is accepted like pels.
  ULONG units = flOptions & 0x00FC;
  if (units != PU_PELS && units != PU_ARBITRARY && units != 0) {
    not_supported("GpiCreatePS (page units other than pels)");
    return 0;
  }
  GpiHold hold(gpi_lock());
  DeviceContext* dc = nullptr;
  // Without GPIA_ASSOC the hdc argument is ignored. With it, the context must exist and be free,
  // and this is settled before the space is created so that a refusal leaves nothing behind.
  if (flOptions & GPIA_ASSOC) {
    dc = find_dc(hdc);
    if (!dc || (dc->m_ps && find_ps(dc->m_ps))) return 0;
  }
  auto ps = std::make_unique<PresentationSpace>();
  HPS hps = add_ps(std::move(ps));
  if (dc) {
    // Ownership has moved into the table, so the local pointer is empty and the space is reached
    // through its new handle.
    find_ps(hps)->m_dc = hdc;
    dc->m_ps = hps;
  }
  return hps;
}

BOOL APIENTRY GpiAssociate(HPS hps, HDC hdc) {
  OS2_TRACE("GpiAssociate(0x%lx, 0x%lx)", static_cast<unsigned long>(hps),
            static_cast<unsigned long>(hdc));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || ps->m_window) return FALSE;
  // A null context means dissociate. It succeeds even if nothing was associated, as find_dc then
  // returns null for handle 0.
  if (hdc == NULLHANDLE) {
    if (DeviceContext* old = find_dc(ps->m_dc)) old->m_ps = 0;
    ps->m_dc = 0;
    return TRUE;
  }
  DeviceContext* dc = find_dc(hdc);
  // A space that already has a context must be dissociated first, even to associate it with the
  // same context again.
  if (!dc || ps->m_dc || (dc->m_ps && find_ps(dc->m_ps))) return FALSE;
  ps->m_dc = hdc;
  dc->m_ps = hps;
  return TRUE;
}

// Gives 0 for a valid space without a context, and DEV_ERROR only for an unknown handle.
HDC APIENTRY GpiQueryDevice(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  return ps ? ps->m_dc : HDC(DEV_ERROR);
}

BOOL APIENTRY GpiDestroyPS(HPS hps) {
  OS2_TRACE("GpiDestroyPS(0x%lx)", static_cast<unsigned long>(hps));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || ps->m_window) return FALSE;
  // The selected bitmap and the context outlive the space. Clearing their back references lets the
  // bitmap count as unselected and the context be associated again or closed.
  if (Bitmap* bitmap = find_bitmap(ps->m_bitmap)) bitmap->m_selected_in = 0;
  if (DeviceContext* dc = find_dc(ps->m_dc)) dc->m_ps = 0;
  remove_ps(hps);
  return TRUE;
}

BOOL APIENTRY GpiErase(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  Raster raster;
  // A space with nothing to draw on, such as a memory space without a bitmap, counts as erased.
  if (!raster.open(ps)) return TRUE;
  // The fill covers the whole area within the clips and ignores the space's own mix. The colour
  // goes through resolve_color, so a colour table entry for CLR_BACKGROUND takes effect.
  raster.fill(raster.area(), resolve_color(ps, CLR_BACKGROUND, true), FM_OVERPAINT);
  return TRUE;
}

BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  // No range check is made; resolve_color interprets the value at drawing time, according to the
  // colour mode in force then.
  ps->m_color = lColor;
  return TRUE;
}

LONG APIENTRY GpiQueryColor(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return CLR_ERROR;
  // The default is reported as the colour it stands for, so callers do not see CLR_DEFAULT.
  return ps->m_color == CLR_DEFAULT ? CLR_NEUTRAL : ps->m_color;
}

BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  ps->m_back_color = lColor;
  return TRUE;
}

LONG APIENTRY GpiQueryBackColor(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return CLR_ERROR;
  return ps->m_back_color == CLR_DEFAULT ? CLR_BACKGROUND : ps->m_back_color;
}

BOOL APIENTRY GpiSetMix(HPS hps, LONG lMixMode) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  // The value 3 lies inside the range but is refused. FM_DEFAULT is allowed and stored as it is;
  // GpiQueryMix reports it as FM_OVERPAINT.
  if (!ps || lMixMode < FM_DEFAULT || lMixMode > FM_ONE || lMixMode == 3) return FALSE;
  ps->m_mix = lMixMode;
  return TRUE;
}

LONG APIENTRY GpiQueryMix(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  return ps ? effective_mix(ps->m_mix) : FM_ERROR;
}

BOOL APIENTRY GpiSetBackMix(HPS hps, LONG lMixMode) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return FALSE;
  // Only these five modes are accepted; any other value leaves the stored mix unchanged.
  if (lMixMode != BM_DEFAULT && lMixMode != BM_OR && lMixMode != BM_OVERPAINT &&
      lMixMode != BM_XOR && lMixMode != BM_LEAVEALONE)
    return FALSE;
  ps->m_back_mix = lMixMode;
  return TRUE;
}

LONG APIENTRY GpiQueryBackMix(HPS hps) {
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  return ps ? effective_back_mix(ps->m_back_mix) : BM_ERROR;
}
