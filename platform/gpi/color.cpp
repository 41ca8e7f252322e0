// Colours: the system colour table (a classic grey dialog look with a dark
// blue active title bar), WinQuerySysColor / WinSetSysColors, and the
// logical colour tables of presentation spaces.
#include <cstdlib>
#include <mutex>

#include "gpi/objects.h"
#include "gpi/raster.h"
#include "host/trace.h"

namespace os2 {
namespace {

// Serves two kinds of colour table. The system colours are one array for the whole process,
// guarded by its own mutex, and sys_index turns a SYSCLR_ value into a slot for reading and
// writing alike. Logical colours belong to a presentation space: GpiCreateLogColorTable changes
// m_colors and m_rgb_mode under the GPI lock, and the two Gpi queries answer from that space.
// Values are masked to 24 bits, red highest, before they are stored.
constexpr int k_sys_count = SYSCLR_CSYSCOLORS;  // indices -50 .. -10

// Indexed by clr - SYSCLR_SHADOWHILITEBGND.
const uint32_t k_sys_defaults[k_sys_count] = {
    0x808080,  // SHADOWHILITEBGND
    0xFFFFFF,  // SHADOWHILITEFGND
    0x808080,  // SHADOWTEXT
    0xFFFFFF,  // ENTRYFIELD
    0x808080,  // MENUDISABLEDTEXT
    0xFFFFFF,  // MENUHILITE
    0x000080,  // MENUHILITEBGND
    0xFFFFFF,  // PAGEBACKGROUND
    0xCCCCCC,  // FIELDBACKGROUND
    0xFFFFFF,  // BUTTONLIGHT
    0xCCCCCC,  // BUTTONMIDDLE
    0x808080,  // BUTTONDARK
    0x000000,  // BUTTONDEFAULT
    0x808080,  // TITLEBOTTOM
    0x808080,  // SHADOW
    0xFFFFFF,  // ICONTEXT
    0xCCCCCC,  // DIALOGBACKGROUND
    0xFFFFFF,  // HILITEFOREGROUND
    0x000080,  // HILITEBACKGROUND
    0xCCCCCC,  // INACTIVETITLETEXTBGND
    0x000080,  // ACTIVETITLETEXTBGND
    0x808080,  // INACTIVETITLETEXT
    0xFFFFFF,  // ACTIVETITLETEXT
    0x000000,  // OUTPUTTEXT
    0x000000,  // WINDOWSTATICTEXT
    0xCCCCCC,  // SCROLLBAR
    0x4F6F8F,  // BACKGROUND (the desktop)
    0x000080,  // ACTIVETITLE
    0xCCCCCC,  // INACTIVETITLE
    0xCCCCCC,  // MENU
    0xFFFFFF,  // WINDOW
    0x000000,  // WINDOWFRAME
    0x000000,  // MENUTEXT
    0x000000,  // WINDOWTEXT
    0xFFFFFF,  // TITLETEXT
    0xCCCCCC,  // ACTIVEBORDER
    0xCCCCCC,  // INACTIVEBORDER
    0xCCCCCC,  // APPWORKSPACE
    0xFFFFFF,  // HELPBACKGROUND
    0x000080,  // HELPTEXT
    0x008080,  // HELPHILITE
};

// The caller must hold m_lock while it touches m_rgb.
struct SysColors {
  std::mutex m_lock;
  uint32_t m_rgb[k_sys_count];
  SysColors() { reset(); }
  // Takes no lock itself: WinSetSysColors calls it with m_lock held, and a std::mutex cannot be
  // locked twice by one thread.
  void reset() {
    for (int i = 0; i < k_sys_count; ++i) m_rgb[i] = k_sys_defaults[i];
  }
};

SysColors& sys_colors() {
  // Never deleted, so the table still works for calls made while static objects are being
  // destroyed at exit.
  static SysColors* colors = new SysColors;
  return *colors;
}

// Index -50 gives slot 0 and -10 gives slot 40; outside that range *index is left unset, so
// callers must test the result.
bool sys_index(LONG clr, int* index) {
  if (clr < SYSCLR_SHADOWHILITEBGND || clr > SYSCLR_HELPHILITE) return false;
  *index = clr - SYSCLR_SHADOWHILITEBGND;
  return true;
}

}  // namespace

LONG sys_color_rgb(LONG sysclr) {
  int i;
  // No stored colour exceeds 0xFFFFFF, so -1 cannot be mistaken for one.
  if (!sys_index(sysclr, &i)) return -1;
  SysColors& c = sys_colors();
  std::lock_guard<std::mutex> hold(c.m_lock);
  return static_cast<LONG>(c.m_rgb[i]);
}

}  // namespace os2

using namespace os2;

LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved) {
  (void)hwndDesktop;
  (void)lReserved;
  LONG rgb = sys_color_rgb(clr);
  OS2_TRACE("WinQuerySysColor(%ld) -> 0x%06lx", static_cast<long>(clr), static_cast<long>(rgb));
  return rgb;
}

BOOL APIENTRY WinSetSysColors(HWND hwndDesktop, ULONG flOptions, ULONG flFormat, LONG clrFirst,
                              ULONG cclr, PLONG pclr) {
  (void)hwndDesktop;
  OS2_TRACE("WinSetSysColors(%lu, %lu, %ld, %lu)", static_cast<unsigned long>(flOptions),
            static_cast<unsigned long>(flFormat), static_cast<long>(clrFirst),
            static_cast<unsigned long>(cclr));
  if (cclr > 0 && !pclr) return FALSE;
  SysColors& c = sys_colors();
  std::lock_guard<std::mutex> hold(c.m_lock);
  // Resetting first lets the new entries land on top of the defaults.
  if (flOptions & LCOL_RESET) c.reset();
  if (flFormat == LCOLF_CONSECRGB) {
    for (ULONG k = 0; k < cclr; ++k) {
      int i;
      if (!sys_index(clrFirst + static_cast<LONG>(k), &i)) return FALSE;
      c.m_rgb[i] = static_cast<uint32_t>(pclr[k]) & 0xFFFFFF;
    }
    return TRUE;
  }
  if (flFormat == LCOLF_INDRGB) {
    // cclr counts array elements, not pairs: 4 means two colours, each an index followed by its
    // RGB value.
    if (cclr % 2 != 0) return FALSE;
    for (ULONG k = 0; k < cclr; k += 2) {
      int i;
      if (!sys_index(pclr[k], &i)) return FALSE;
      c.m_rgb[i] = static_cast<uint32_t>(pclr[k + 1]) & 0xFFFFFF;
    }
    return TRUE;
  }
  // With no entries the format does not matter, so a call that only resets succeeds.
  return cclr == 0 ? TRUE : FALSE;
}

BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat, LONG lStart,
                                     LONG lCount, PLONG alTable) {
  OS2_TRACE("GpiCreateLogColorTable(0x%lx, %lu, %ld, %ld, %ld)", static_cast<unsigned long>(hps),
            static_cast<unsigned long>(flOptions), static_cast<long>(lFormat),
            static_cast<long>(lStart), static_cast<long>(lCount));
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps || lCount < 0 || (lCount > 0 && !alTable)) return FALSE;
  switch (lFormat) {
    case LCOLF_DEFAULT:
      // Dropping the space's own entries and RGB mode brings back the default colours.
      ps->m_colors.clear();
      ps->m_rgb_mode = false;
      return TRUE;
    case LCOLF_RGB:
      if (flOptions & LCOL_RESET) ps->m_colors.clear();
      // Without LCOL_RESET the entries survive RGB mode and count again once an index format is
      // set.
      ps->m_rgb_mode = true;
      return TRUE;
    case LCOLF_CONSECRGB:
      // Negative numbers are special values such as CLR_DEFAULT, so table keys stay at 0 or above.
      if (lStart < 0) return FALSE;
      if (flOptions & LCOL_RESET) ps->m_colors.clear();
      ps->m_rgb_mode = false;
      // A start of 16 with 3 colours sets 16, 17 and 18; other entries keep their colours.
      for (LONG i = 0; i < lCount; ++i)
        ps->m_colors[lStart + i] = static_cast<uint32_t>(alTable[i]) & 0xFFFFFF;
      return TRUE;
    case LCOLF_INDRGB:
      if (lCount % 2 != 0) return FALSE;
      // All indices are checked before anything changes, so a refused list leaves both the table
      // and the mode as they were.
      for (LONG i = 0; i < lCount; i += 2)
        if (alTable[i] < 0) return FALSE;
      if (flOptions & LCOL_RESET) ps->m_colors.clear();
      ps->m_rgb_mode = false;
      for (LONG i = 0; i < lCount; i += 2)
        ps->m_colors[alTable[i]] = static_cast<uint32_t>(alTable[i + 1]) & 0xFFFFFF;
      return TRUE;
    default:
      return FALSE;
  }
}

LONG APIENTRY GpiQueryRGBColor(HPS hps, ULONG flOptions, LONG lColorIndex) {
  (void)flOptions;
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return RGB_ERROR;
  return static_cast<LONG>(resolve_color(ps, lColorIndex, false));
}

// The index whose colour is nearest to the RGB value (RGB mode: the value).
LONG APIENTRY GpiQueryColorIndex(HPS hps, ULONG flOptions, LONG lRgbColor) {
  (void)flOptions;
  // GpiQueryPel calls this with the GPI lock already held, so the lock must let its own thread
  // enter again.
  GpiHold hold(gpi_lock());
  PresentationSpace* ps = find_ps(hps);
  if (!ps) return GPI_ALTERROR;
  if (ps->m_rgb_mode) return lRgbColor & 0xFFFFFF;
  auto distance = [](uint32_t a, uint32_t b) {
    int dr = static_cast<int>((a >> 16) & 0xFF) - static_cast<int>((b >> 16) & 0xFF);
    int dg = static_cast<int>((a >> 8) & 0xFF) - static_cast<int>((b >> 8) & 0xFF);
    int db = static_cast<int>(a & 0xFF) - static_cast<int>(b & 0xFF);
    // Squared distance is enough for comparing; its maximum, 3 * 255 * 255 = 195075, is below the
    // starting value of best_distance, so index 0 always replaces CLR_NEUTRAL.
    return dr * dr + dg * dg + db * db;
  };
  uint32_t want = static_cast<uint32_t>(lRgbColor) & 0xFFFFFF;
  LONG best = CLR_NEUTRAL;
  int best_distance = 1 << 30;
  for (LONG i = 0; i < 16; ++i) {
    int d = distance(resolve_color(ps, i, false), want);
    // The strict comparison keeps the earlier index on a tie, so among equal colours in 0 to 15
    // the lowest wins.
    if (d < best_distance) best = i, best_distance = d;
  }
  // Entries numbered 16 and above are reached only here, and one must be strictly nearer to
  // displace an index found above.
  for (const auto& entry : ps->m_colors) {
    int d = distance(entry.second, want);
    if (d < best_distance) best = entry.first, best_distance = d;
  }
  return best;
}
