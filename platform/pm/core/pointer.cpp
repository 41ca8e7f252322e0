// Mouse pointers: the system pointers are images from the resource layer,
// made into handles once; the pointer set last is shown by the display.
#include <map>

#include "display/coords.h"
#include "display/display.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"
#include "pm/resource/system_pointers.h"

namespace os2::wm {
static std::map<LONG, HPOINTER> g_system;
static HPOINTER g_current = 0;
void init_pointer() {
  static std::once_flag once;
  // The desktop starts with the arrow, as the platform's does.
  std::call_once(once, [] { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); });
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

HPOINTER APIENTRY WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad) {
  (void)hwndDesktop;
  os2::PointerImage img;
  {
    Lock lk(mutex());
    auto it = g_system.find(iptr);
    if (it != g_system.end() && !fLoad) return it->second;
  }
  if (!os2::pointer_system_image(iptr, &img)) {
    // Pointers without an image of their own look like the arrow.
    if (!os2::pointer_system_image(SPTR_ARROW, &img)) {
      set_error(PMERR_INVALID_HPTR);
      return 0;
    }
  }
  HPOINTER h = os2::pointer_create(img);
  if (fLoad) return h;
  Lock lk(mutex());
  auto [it, fresh] = g_system.emplace(iptr, h);
  if (!fresh) {
    lk.unlock();
    os2::pointer_destroy(h);
    return it->second;
  }
  return h;
}

BOOL APIENTRY WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew) {
  (void)hwndDesktop;
  const os2::PointerImage* img = hptrNew ? os2::pointer_image(hptrNew) : nullptr;
  if (hptrNew && !img) {
    set_error(PMERR_INVALID_HPTR);
    return FALSE;
  }
  {
    Lock lk(mutex());
    if (g_current == hptrNew) return TRUE;
    g_current = hptrNew;
  }
  os2::display_set_pointer(img);
  return TRUE;
}

HPOINTER APIENTRY WinQueryPointer(HWND hwndDesktop) {
  (void)hwndDesktop;
  Lock lk(mutex());
  return g_current;
}

BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  (void)hwndDesktop;
  if (!pptl) return FALSE;
  Lock lk(mutex());
  *pptl = pointer_pos();
  return TRUE;
}

BOOL APIENTRY WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y) {
  (void)hwndDesktop;
  os2::InputEvent ev;
  ev.m_kind = os2::InputKind::mouse_move;
  ev.m_x = x;
  ev.m_y = os2::pm_to_device_y(screen_height(), y);
  os2::inject_input(ev);
  return TRUE;
}
