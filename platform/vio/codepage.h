// The screen's characters: code page 850, with the display glyphs of the
// control characters, and their UTF-8 forms.
#pragma once
#include <cstddef>
#include <cstdint>

namespace os2::vio {

// The character a screen byte shows (0 shows as a blank).
char32_t cp850_to_unicode(unsigned char ch);
// The screen byte of a character; false when code page 850 has none.
bool unicode_to_cp850(char32_t cp, unsigned char* ch);
// Appends the UTF-8 form of cp to out (at most 4 bytes); returns the length.
size_t utf8_encode(char32_t cp, char* out);

}  // namespace os2::vio
