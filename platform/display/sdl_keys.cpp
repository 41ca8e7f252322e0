// Key translation tables for the SDL backend. Scan codes are PC set 1 with
// the platform's codes for the extended keys (cursor block, keypad Enter).
#if OS2_HAVE_SDL2
#include "display/sdl_keys.h"

namespace os2 {
namespace {

// Turns one SDL key event into the flags, virtual key, character and scan code that a program on
// this platform expects. translate_sdl_key first looks up the PC scan code by physical position,
// then tries the virtual-key table by key symbol, and finally sorts the remaining keys into
// releases, Ctrl or Alt combinations and keys without text. An ordinary character press is left
// with m_emit false, because its text event will deliver it. The tables are constant and no state
// is kept between calls.
struct VirtualKey {
  SDL_Keycode m_sym;
  USHORT m_vk;
  USHORT m_char;  // the character the key also carries, 0 for none
};

// Searched from the top by key symbol. Both Shift keys share one code, as do both Ctrl keys, while
// the right Alt key has its own. Keys with a character here are sent as virtual key and character
// together.
const VirtualKey k_virtual_keys[] = {
    {SDLK_RETURN, VK_NEWLINE, 0x0D}, {SDLK_KP_ENTER, VK_ENTER, 0x0D},
    {SDLK_TAB, VK_TAB, 0x09},        {SDLK_BACKSPACE, VK_BACKSPACE, 0x08},
    {SDLK_ESCAPE, VK_ESC, 0x1B},     {SDLK_LEFT, VK_LEFT, 0},
    {SDLK_RIGHT, VK_RIGHT, 0},       {SDLK_UP, VK_UP, 0},
    {SDLK_DOWN, VK_DOWN, 0},         {SDLK_HOME, VK_HOME, 0},
    {SDLK_END, VK_END, 0},           {SDLK_PAGEUP, VK_PAGEUP, 0},
    {SDLK_PAGEDOWN, VK_PAGEDOWN, 0}, {SDLK_INSERT, VK_INSERT, 0},
    {SDLK_DELETE, VK_DELETE, 0},     {SDLK_LSHIFT, VK_SHIFT, 0},
    {SDLK_RSHIFT, VK_SHIFT, 0},      {SDLK_LCTRL, VK_CTRL, 0},
    {SDLK_RCTRL, VK_CTRL, 0},        {SDLK_LALT, VK_ALT, 0},
    {SDLK_RALT, VK_ALTGRAF, 0},      {SDLK_CAPSLOCK, VK_CAPSLOCK, 0},
    {SDLK_NUMLOCKCLEAR, VK_NUMLOCK, 0}, {SDLK_SCROLLLOCK, VK_SCRLLOCK, 0},
    {SDLK_PAUSE, VK_PAUSE, 0},       {SDLK_PRINTSCREEN, VK_PRINTSCRN, 0},
    {SDLK_F1, VK_F1, 0},   {SDLK_F2, VK_F2, 0},   {SDLK_F3, VK_F3, 0},   {SDLK_F4, VK_F4, 0},
    {SDLK_F5, VK_F5, 0},   {SDLK_F6, VK_F6, 0},   {SDLK_F7, VK_F7, 0},   {SDLK_F8, VK_F8, 0},
    {SDLK_F9, VK_F9, 0},   {SDLK_F10, VK_F10, 0}, {SDLK_F11, VK_F11, 0}, {SDLK_F12, VK_F12, 0},
};

// Pairs a physical key position with its one-byte scan code; unlike the key symbol, the position
// does not change with the keyboard layout.
struct ScanCode {
  SDL_Scancode m_sdl;
  UCHAR m_pc;
};

// The cursor block has codes of its own, apart from the keypad: Home is 0x60 but keypad 7 is 0x47.
// The order of entries does not matter, as each SDL code appears once.
const ScanCode k_scan_codes[] = {
    {SDL_SCANCODE_ESCAPE, 0x01}, {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04}, {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A}, {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D}, {SDL_SCANCODE_BACKSPACE, 0x0E},
    {SDL_SCANCODE_TAB, 0x0F}, {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15}, {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18}, {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A}, {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D}, {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23}, {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26}, {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28}, {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D},
    {SDL_SCANCODE_C, 0x2E}, {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36}, {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38}, {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D}, {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40}, {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43}, {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46}, {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49}, {SDL_SCANCODE_KP_MINUS, 0x4A}, {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D}, {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_ENTER, 0x5A}, {SDL_SCANCODE_RCTRL, 0x5B},
    {SDL_SCANCODE_KP_DIVIDE, 0x5C}, {SDL_SCANCODE_RALT, 0x5E}, {SDL_SCANCODE_PAUSE, 0x5F},
    {SDL_SCANCODE_HOME, 0x60}, {SDL_SCANCODE_UP, 0x61}, {SDL_SCANCODE_PAGEUP, 0x62},
    {SDL_SCANCODE_LEFT, 0x63}, {SDL_SCANCODE_RIGHT, 0x64}, {SDL_SCANCODE_END, 0x65},
    {SDL_SCANCODE_DOWN, 0x66}, {SDL_SCANCODE_PAGEDOWN, 0x67}, {SDL_SCANCODE_INSERT, 0x68},
    {SDL_SCANCODE_DELETE, 0x69},
};

// Returns 0 for a key that is not in the table; translate_sdl_key takes 0 to mean that there is no
// scan code.
UCHAR pc_scan(SDL_Scancode scan) {
  for (const ScanCode& s : k_scan_codes)
    if (s.m_sdl == scan) return s.m_pc;
  return 0;
}

}  // namespace

KeyTranslation translate_sdl_key(SDL_Keycode sym, SDL_Scancode scan, Uint16 mod, bool down,
                                 bool repeat) {
  KeyTranslation t;
  t.m_scan = pc_scan(scan);
  // The shift state is kept apart from the event flags because the backend needs it for the later
  // text event, even when nothing is emitted now.
  if (mod & KMOD_SHIFT) t.m_shift_flags |= KC_SHIFT;
  if (mod & KMOD_CTRL) t.m_shift_flags |= KC_CTRL;
  if (mod & KMOD_ALT) t.m_shift_flags |= KC_ALT;
  USHORT flags = t.m_shift_flags | KC_SCANCODE;
  if (!down) flags |= KC_KEYUP;
  if (repeat) flags |= KC_PREVDOWN;
  for (const VirtualKey& v : k_virtual_keys) {
    if (v.m_sym != sym) continue;
    t.m_emit = true;
    t.m_vk = v.m_vk;
    // Shift+Tab becomes VK_BACKTAB but keeps the character 0x09, so its flags are KC_SHIFT,
    // KC_SCANCODE, KC_VIRTUALKEY and KC_CHAR.
    if (v.m_vk == VK_TAB && (mod & KMOD_SHIFT)) t.m_vk = VK_BACKTAB;
    t.m_char = v.m_char;
    // Reached for presses and releases alike, as the table is searched before down is tested; a
    // release differs by KC_KEYUP in flags.
    t.m_flags = flags | KC_VIRTUALKEY | (v.m_char ? KC_CHAR : 0);
    return t;
  }
  // SDL uses the ASCII value as the symbol of such keys, without Shift applied: the C key is 0x63
  // even when Shift is held.
  bool printable = sym >= 0x20 && sym < 0x7F;
  if (!down) {
    // Key releases carry the scan code (and the space bar its virtual key).
    t.m_emit = true;
    // m_char stays 0, so a release does not look like a second typed character.
    t.m_flags = flags;
    if (sym == SDLK_SPACE) {
      t.m_flags |= KC_VIRTUALKEY;
      t.m_vk = VK_SPACE;
    }
    return t;
  }
  // Ctrl and Alt combinations produce no text event; they carry the key's
  // own character.
  if (printable && (mod & (KMOD_CTRL | KMOD_ALT))) {
    // Ctrl+C is sent with character 0x63 and the flags KC_CTRL, KC_SCANCODE and KC_CHAR; the
    // control code 0x03 is not formed here.
    t.m_emit = true;
    t.m_char = static_cast<USHORT>(sym);
    t.m_flags = flags | KC_CHAR;
    return t;
  }
  // Keypad 7, for example, has a symbol outside the printable range and goes out with scan code
  // 0x47 alone. A key with neither text nor scan code is not emitted.
  if (!printable && t.m_scan) {
    t.m_emit = true;
    t.m_flags = flags;
  }
  return t;
}

}  // namespace os2
#endif
