// The keyboard state table: one byte per virtual key, 0x80 while the key is
// down and 0x01 toggled by each press. It follows the input as threads take
// it from the system queue (the synchronous state); the physical state by
// scan code follows the events as they arrive.
#include <cstring>

#include "display/display.h"
#include "pm/core/internal.h"

namespace os2::wm {

static BYTE g_keys[256];
static BYTE g_phys[256];

void keystate_apply(const QMSG& m) {
  int vk = -1;
  bool down = false;
  if (m.msg == WM_CHAR) {
    USHORT fs = SHORT1FROMMP(m.mp1);
    if (!(fs & KC_VIRTUALKEY)) return;
    vk = SHORT2FROMMP(m.mp2) & 0xFF;
    down = !(fs & KC_KEYUP);
    if (down && !(fs & KC_PREVDOWN)) g_keys[vk] ^= 0x01;
  } else if (m.msg >= WM_BUTTON1DOWN && m.msg <= WM_BUTTON3DBLCLK) {
    int i = (int)(m.msg - WM_BUTTON1DOWN);
    vk = VK_BUTTON1 + i / 3;
    down = i % 3 != 1;
  } else {
    return;
  }
  if (down)
    g_keys[vk] |= 0x80;
  else
    g_keys[vk] &= (BYTE)~0x80;
}

void keystate_phys(const InputEvent& ev) {
  if (ev.m_kind == InputKind::key_down)
    g_phys[ev.m_scan] = 0x80;
  else
    g_phys[ev.m_scan] = 0;
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinSetKeyboardStateTable(HWND hwndDesktop, PBYTE pKeyStateTable, BOOL fSet) {
  (void)hwndDesktop;
  if (!pKeyStateTable) {
    set_error(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  Lock lk(mutex());
  if (fSet)
    memcpy(g_keys, pKeyStateTable, sizeof g_keys);
  else
    memcpy(pKeyStateTable, g_keys, sizeof g_keys);
  return TRUE;
}

LONG APIENTRY WinGetKeyState(HWND hwndDesktop, LONG vkey) {
  (void)hwndDesktop;
  if (vkey < 0 || vkey > 255) return 0;
  BYTE b = g_keys[vkey];
  return (b & 0x80 ? 0x8000 : 0) | (b & 0x01);
}

LONG APIENTRY WinGetPhysKeyState(HWND hwndDesktop, LONG sc) {
  (void)hwndDesktop;
  if (sc < 0 || sc > 255) return 0;
  return g_phys[sc] & 0x80 ? 0x8000 : 0;
}
