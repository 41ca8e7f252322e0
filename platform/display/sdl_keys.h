// SDL key events to the platform's keyboard vocabulary (KC_* flags, VK_*
// codes, characters and PC scan codes).
#pragma once
#include <SDL.h>

#include <os2.h>

namespace os2 {

struct KeyTranslation {
  bool m_emit = false;       // false: the key's character comes with the text event
  USHORT m_flags = 0;        // KC_* for the event
  USHORT m_shift_flags = 0;  // KC_SHIFT/KC_CTRL/KC_ALT held
  USHORT m_vk = 0;
  USHORT m_char = 0;
  UCHAR m_scan = 0;
};

KeyTranslation translate_sdl_key(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, bool down,
                                 bool repeat);

}  // namespace os2
