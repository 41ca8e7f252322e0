// SDL keys become the platform's keyboard vocabulary.
#include <gtest/gtest.h>

#include "display/sdl_keys.h"

namespace {

// Runs translate_sdl_key over a table of key presses and releases and compares what it returns
// with the expected flags, virtual key, character and scan code. A row gives the four inputs first
// and the expected result after them, and the parameterised suite makes one test of each row. Rows
// are filled by position, so the order of the fields must match the table.
struct KeyCase {
  SDL_Keycode m_sym;
  SDL_Scancode m_scan;
  Uint16 m_mod;
  bool m_down;
  bool m_emit;
  USHORT m_flags;
  USHORT m_vk;
  USHORT m_char;
  UCHAR m_pc_scan;
};

class SdlKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeys, Translate) {
  const KeyCase& k = GetParam();
  os2::KeyTranslation t = os2::translate_sdl_key(k.m_sym, k.m_scan, k.m_mod, k.m_down, false);
  EXPECT_EQ(t.m_emit, k.m_emit);
  // When no event is to be emitted the other fields have no meaning, and the zeros in such a row
  // are only fillers.
  if (!k.m_emit) return;
  EXPECT_EQ(t.m_flags, k.m_flags);
  EXPECT_EQ(t.m_vk, k.m_vk);
  EXPECT_EQ(t.m_char, k.m_char);
  EXPECT_EQ(t.m_scan, k.m_pc_scan);
}

const USHORT sc = KC_SCANCODE, vk = KC_VIRTUALKEY, ch = KC_CHAR;

// The rows mark where similar keys part. The main Enter gives VK_NEWLINE and the keypad one
// VK_ENTER, though both carry 0x0D. A plain letter press emits nothing, but with Ctrl it carries
// its character. Released Escape keeps its character, while released Space has none.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeys,
    ::testing::Values(
        KeyCase{SDLK_RETURN, SDL_SCANCODE_RETURN, 0, true, true, USHORT(sc | vk | ch), VK_NEWLINE, 0x0D, 0x1C},
        KeyCase{SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, true, true, USHORT(sc | vk | ch), VK_ENTER, 0x0D, 0x5A},
        KeyCase{SDLK_TAB, SDL_SCANCODE_TAB, KMOD_LSHIFT, true, true, USHORT(sc | vk | ch | KC_SHIFT), VK_BACKTAB,
                0x09, 0x0F},
        KeyCase{SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, false, true, USHORT(sc | vk | ch | KC_KEYUP), VK_ESC, 0x1B,
                0x01},
        KeyCase{SDLK_END, SDL_SCANCODE_END, 0, true, true, USHORT(sc | vk), VK_END, 0, 0x65},
        KeyCase{SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, true, true, USHORT(sc | vk | KC_SHIFT), VK_SHIFT, 0,
                0x2A},
        KeyCase{SDLK_a, SDL_SCANCODE_A, 0, true, false, 0, 0, 0, 0},  // its character comes as text
        KeyCase{SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL, true, true, USHORT(sc | ch | KC_CTRL), 0, 'a', 0x1E},
        KeyCase{SDLK_a, SDL_SCANCODE_A, 0, false, true, USHORT(sc | KC_KEYUP), 0, 0, 0x1E},
        KeyCase{SDLK_SPACE, SDL_SCANCODE_SPACE, 0, false, true, USHORT(sc | vk | KC_KEYUP), VK_SPACE, 0, 0x39},
        KeyCase{SDLK_F1, SDL_SCANCODE_F1, KMOD_LALT, true, true, USHORT(sc | vk | KC_ALT), VK_F1, 0, 0x3B}));

}  // namespace
