// System values. The sizes of the screen come from the display; the others
// are the defaults of a classic desktop and may be changed with
// WinSetSysValue. Reads take no lock (the input path reads them under the
// window lock).
#include <atomic>

#include "display/display.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"

namespace os2::wm {

// Room for every value up to the last one defined (SV_CYMOTIONSTART).
constexpr LONG k_value_count = SV_CYMOTIONSTART + 1;
// Static storage starts at zero, so an id without a default reads as 0. Each element is atomic by
// itself; two related values read one after the other may come from before and after a change.
static std::atomic<LONG> g_values[k_value_count];

// Both entry points call this before they touch g_values. If a set could come first, the defaults
// would later overwrite the caller's value. Threads that arrive during the first call wait in
// call_once until the table is filled.
static void set_defaults() {
  static std::once_flag once;
  std::call_once(once, [] {
    struct {
      LONG id, value;
    } defaults[] = {
        {SV_DBLCLKTIME, 500},    {SV_CXDBLCLK, 4},         {SV_CYDBLCLK, 4},
        {SV_CXSIZEBORDER, 4},    {SV_CYSIZEBORDER, 4},     {SV_ALARM, 1},
        {SV_CURSORRATE, 530},    {SV_FIRSTSCROLLRATE, 200}, {SV_SCROLLRATE, 50},
        {SV_WARNINGFREQ, 1000},  {SV_NOTEFREQ, 2000},      {SV_ERRORFREQ, 300},
        {SV_WARNINGDURATION, 50}, {SV_NOTEDURATION, 50},   {SV_ERRORDURATION, 100},
        {SV_CXVSCROLL, 16},      {SV_CYHSCROLL, 16},       {SV_CYVSCROLLARROW, 16},
        {SV_CXHSCROLLARROW, 16}, {SV_CXBORDER, 1},         {SV_CYBORDER, 1},
        {SV_CXDLGFRAME, 3},      {SV_CYDLGFRAME, 3},       {SV_CYTITLEBAR, 20},
        {SV_CYVSLIDER, 16},      {SV_CXHSLIDER, 16},       {SV_CXMINMAXBUTTON, 20},
        {SV_CYMINMAXBUTTON, 20}, {SV_CYMENU, 20},          {SV_CXICON, 32},
        {SV_CYICON, 32},         {SV_CXPOINTER, 32},       {SV_CYPOINTER, 32},
        {SV_CMOUSEBUTTONS, 3},   {SV_POINTERLEVEL, 0},     {SV_CTIMERS, 60},
        {SV_MOUSEPRESENT, 1},    {SV_CXBYTEALIGN, 8},      {SV_CYBYTEALIGN, 8},
        {SV_INSERTMODE, 1},      {SV_MENUROLLDOWNDELAY, 300}, {SV_MENUROLLUPDELAY, 600},
        {SV_ALTMNEMONIC, 1},     {SV_CXICONTEXTWIDTH, 75}, {SV_CICONTEXTLINES, 3},
        {SV_CHORDTIME, 200},     {SV_CXCHORD, 4},          {SV_CYCHORD, 4},
        {SV_CXMOTIONSTART, 5},   {SV_CYMOTIONSTART, 5},
    };
    // The id is used as an index without a check, so an entry added above must stay below
    // k_value_count.
    for (auto& d : defaults) g_values[d.id] = d.value;
  });
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue) {
  (void)hwndDesktop;
  set_defaults();
  // These ids are answered before the table is consulted, so a change of the display shows at the
  // next call.
  switch (iSysValue) {
    case SV_CXSCREEN:
    case SV_CXFULLSCREEN: return screen_width();
    case SV_CYSCREEN: return screen_height();
    // Follows the current title bar height: with the default of 20, a screen 768 high gives 748.
    case SV_CYFULLSCREEN: return screen_height() - g_values[SV_CYTITLEBAR];
  }
  // The 0 returned here is also a legal value, as for SV_POINTERLEVEL; only the error code tells
  // them apart.
  if (iSysValue < 0 || iSysValue >= k_value_count) {
    set_error(PMERR_PARAMETER_OUT_OF_RANGE);
    return 0;
  }
  return g_values[iSysValue];
}

BOOL APIENTRY WinSetSysValue(HWND hwndDesktop, LONG iSysValue, LONG lValue) {
  (void)hwndDesktop;
  set_defaults();
  // The screen size belongs to the display, so it is refused just like an id outside the table.
  if (iSysValue < 0 || iSysValue >= k_value_count || iSysValue == SV_CXSCREEN ||
      iSysValue == SV_CYSCREEN) {
    set_error(PMERR_PARAMETER_OUT_OF_RANGE);
    return FALSE;
  }
  g_values[iSysValue] = lValue;
  return TRUE;
}
