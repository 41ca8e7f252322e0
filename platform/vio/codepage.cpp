// Code page 850 for the character screen. Bytes 1 to 31 and 127 are shown
// as the display's glyphs for them, as a character screen does.
#include "vio/codepage.h"

#include "display/charmap.h"

namespace os2::vio {
namespace {

// Converts screen bytes to Unicode and back, and encodes Unicode as UTF-8. Towards the display,
// bytes below 0x20 index this table, 0x7F becomes 0x2302, other ASCII stays as it is, and only
// 0x80 up needs the code page lookup. The way back does not use the table.
const char16_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

}  // namespace

char32_t cp850_to_unicode(unsigned char ch) {
  if (ch < 0x20) return kLow[ch];
  if (ch == 0x7F) return 0x2302;
  if (ch < 0x80) return ch;
  return codepage_to_unicode(850, ch);
}

bool unicode_to_cp850(char32_t cp, unsigned char* ch) {
  if (cp >= 0x20 && cp < 0x7F) {
    *ch = static_cast<unsigned char>(cp);
    return true;
  }
  // Values below 0x20 and 0x7F get -1 without a lookup, so they are refused and *ch stays
  // unwritten.
  int byte = cp >= 0x80 ? unicode_to_codepage(850, static_cast<uint32_t>(cp)) : -1;
  if (byte < 0) return false;
  *ch = static_cast<unsigned char>(byte);
  return true;
}

size_t utf8_encode(char32_t cp, char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return 1;
  }
  // For example 0xE9 gives 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return 4;
}

}  // namespace os2::vio
