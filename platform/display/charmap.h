// Code page bytes and Unicode for drawing (texts are in the process code
// page, OS2_CODEPAGE, 850 by default).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "host/codepage.h"  // process_codepage()

namespace os2 {

uint32_t codepage_to_unicode(int codepage, unsigned char byte);
// The byte of a Unicode character in the code page, or -1.
int unicode_to_codepage(int codepage, uint32_t code);
std::string codepage_to_utf8(int codepage, const char* text, size_t len);

}  // namespace os2
