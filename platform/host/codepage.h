// Code pages: the process code page (OS2_CODEPAGE, default 850), conversion
// of names and texts between a code page and the host's UTF-8, double-byte
// lead-byte ranges and upper-casing per code page.
#pragma once
#include <os2.h>

#include <string>

namespace os2 {

// The process code page; settings are read on first use and by reload_settings.
ULONG process_codepage();
void set_process_codepage(ULONG cp);

// True when the platform layer knows code page cp (has a converter for it).
bool codepage_known(ULONG cp);

// Converts text in code page cp (0 = process code page) to UTF-8 and back.
// Both fail (false) when a character has no form in the target.
bool cp_to_utf8(const std::string& in, std::string* out, ULONG cp = 0);
bool utf8_to_cp(const std::string& in, std::string* out, ULONG cp = 0);

// Lead-byte ranges of a double-byte code page as pairs {first, last}; count
// is the number of pairs (0 for a single-byte code page).
struct LeadRange {
  UCHAR first;
  UCHAR last;
};
const LeadRange* lead_ranges(ULONG cp, size_t* count);
bool is_lead_byte(UCHAR b, ULONG cp = 0);

// Upper-cases text in place per code page cp, skipping the second byte of
// every double-byte character.
void map_upper(char* text, size_t len, ULONG cp = 0);

// Compares two names of code page cp without regard to case.
bool names_equal_nocase(const std::string& a, const std::string& b, ULONG cp = 0);

}  // namespace os2
