// Conversions go through iconv with one converter per thread and direction
// (iconv descriptors are not shareable between threads). Single-byte code
// pages are upper-cased through Unicode, so each code page's own accented
// capitals are found; double-byte code pages upper-case ASCII only.
#include "host/codepage.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace os2 {
namespace {

// 0 means not determined yet; process_codepage then fills it in.
std::atomic<ULONG> g_codepage{0};

// The one list of supported code pages: a null result is what makes a page unknown to
// codepage_known and to the conversions. Several numbers share a converter, such as 932, 942 and
// 943.
const char* iconv_name(ULONG cp) {
  switch (cp) {
    case 437: return "CP437";
    case 850: return "CP850";
    case 852: return "CP852";
    case 855: return "CP855";
    case 857: return "CP857";
    case 860: return "CP860";
    case 861: return "CP861";
    case 862: return "CP862";
    case 863: return "CP863";
    case 864: return "CP864";
    case 865: return "CP865";
    case 866: return "CP866";
    case 869: return "CP869";
    case 932: return "CP932";
    case 942: return "CP932";
    case 943: return "CP932";
    case 936: return "GBK";
    case 1381: return "GBK";
    case 949: return "UHC";
    case 950: return "BIG5";
    case 1004: return "CP1252";
    case 1252: return "CP1252";
    default: return nullptr;
  }
}

// The gap from 0xA0 to 0xDF holds single-byte characters, so one range would not do.
const LeadRange ranges_932[] = {{0x81, 0x9F}, {0xE0, 0xFC}};
const LeadRange ranges_81fe[] = {{0x81, 0xFE}};

// Owns its descriptor, with -1 for none. It must not be copied, as both copies would close the
// same descriptor; the maps below create it in place.
struct Converter {
  iconv_t cd = (iconv_t)-1;
  ~Converter() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }
};

// One converter per thread, code page and direction.
iconv_t converter(ULONG cp, bool to_utf8) {
  thread_local std::map<ULONG, Converter> to_map, from_map;
  auto& map = to_utf8 ? to_map : from_map;
  Converter& c = map[cp];
  // A failed open leaves -1 behind, so the next call tries again.
  if (c.cd == (iconv_t)-1) {
    const char* name = iconv_name(cp);
    if (!name) return (iconv_t)-1;
    c.cd = to_utf8 ? iconv_open("UTF-8", name) : iconv_open(name, "UTF-8");
  } else {
    // A reused descriptor is put back into its initial state, in case an earlier conversion
    // stopped halfway.
    iconv(c.cd, nullptr, nullptr, nullptr, nullptr);
  }
  return c.cd;
}

// The two strings must be different objects, since out is cleared before in is read. After a
// failure out may hold the part converted so far.
bool convert(iconv_t cd, const std::string& in, std::string* out) {
  if (cd == (iconv_t)-1) return false;
  out->clear();
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buf[1024];
  while (left > 0) {
    char* dst = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &src, &left, &dst, &room);
    out->append(buf, dst - buf);
    // E2BIG only says that buf is full: its content is already appended and the loop goes on, so
    // 3000 bytes of ASCII take three rounds. Other errors, such as an invalid or cut-off
    // character, end the conversion.
    if (r == (size_t)-1 && errno != E2BIG) return false;
    // iconv counts characters it could only approximate; those have no form.
    if (r != (size_t)-1 && r > 0) return false;
  }
  char* dst = buf;
  size_t room = sizeof buf;
  // A call without input writes out whatever the converter still holds back, such as a closing
  // shift sequence.
  iconv(cd, nullptr, nullptr, &dst, &room);
  out->append(buf, dst - buf);
  return true;
}

ULONG resolve(ULONG cp) { return cp ? cp : process_codepage(); }

// Upper-case table of a single-byte code page, built once.
const UCHAR* upper_table(ULONG cp) {
  // The lock covers both lookup and building, so no thread sees a half-filled table. The returned
  // pointer stays good after the lock is released, because map entries do not move and none is
  // erased. Pass a resolved code page, not 0, as the number is the key.
  static std::mutex lock;
  static std::map<ULONG, std::array<UCHAR, 256>>& tables = *new std::map<ULONG, std::array<UCHAR, 256>>;
  std::lock_guard<std::mutex> guard(lock);
  auto it = tables.find(cp);
  if (it != tables.end()) return it->second.data();
  UCHAR* t = tables[cp].data();
  // Bytes from 0x80 up start out mapping to themselves, and stay so if the locale cannot be
  // created or no capital is found.
  for (int i = 0; i < 256; ++i) t[i] = (UCHAR)((i >= 'a' && i <= 'z') ? i - 32 : i);
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  if (loc) {
    for (int i = 0x80; i < 256; ++i) {
      std::string one(1, (char)i), utf8, back;
      if (!cp_to_utf8(one, &utf8, cp)) continue;
      wint_t wc;
      // Decode the one UTF-8 character by hand to stay locale-free.
      const unsigned char* u = (const unsigned char*)utf8.data();
      // For code page 850, byte 0x81 is the two bytes C3 BC in UTF-8, which give 0xFC. Its capital
      // 0xDC is encoded below as C3 9C and converts back to 0x9A, so entry 0x81 becomes 0x9A.
      if (utf8.size() == 2) wc = ((u[0] & 0x1F) << 6) | (u[1] & 0x3F);
      else if (utf8.size() == 3) wc = ((u[0] & 0x0F) << 12) | ((u[1] & 0x3F) << 6) | (u[2] & 0x3F);
      else continue;
      wint_t up = towupper_l(wc, loc);
      if (up == wc) continue;
      std::string up8;
      if (up < 0x800) {
        up8 += (char)(0xC0 | (up >> 6));
        up8 += (char)(0x80 | (up & 0x3F));
      } else {
        up8 += (char)(0xE0 | (up >> 12));
        up8 += (char)(0x80 | ((up >> 6) & 0x3F));
        up8 += (char)(0x80 | (up & 0x3F));
      }
      // A capital that the code page lacks, or that needs more than one byte there, leaves the
      // entry unchanged.
      if (utf8_to_cp(up8, &back, cp) && back.size() == 1) t[i] = (UCHAR)back[0];
    }
    freelocale(loc);
  }
  return t;
}

}  // namespace

ULONG process_codepage() {
  ULONG cp = g_codepage.load();
  if (cp == 0) {
    const char* v = std::getenv("OS2_CODEPAGE");
    // Text that is no number yields 0, which is not a known page either, so it ends up as 850 too.
    cp = v && *v ? (ULONG)std::strtoul(v, nullptr, 10) : 850;
    if (!codepage_known(cp)) cp = 850;
    g_codepage.store(cp);
  }
  return cp;
}

// The value is stored unchecked. An unknown page makes later conversions fail, and 0 has the
// environment read again on next use.
void set_process_codepage(ULONG cp) { g_codepage.store(cp); }

bool codepage_known(ULONG cp) { return iconv_name(cp) != nullptr; }

namespace {

// Which bytes below 0x80 a code page maps to the same ASCII character, in
// each direction (most do all of them; a few give some an own character).
// A name made only of those needs no conversion, which is most names.
struct AsciiSame {
  // One bit per byte value: byte b has bit b & 63 of word b >> 6, so 'A' (65) is bit 1 of word 1.
  uint64_t to_utf8[2] = {0, 0};
  uint64_t from_utf8[2] = {0, 0};
};

// Tries each byte once per thread and code page and keeps the result. It calls convert directly,
// because cp_to_utf8 and utf8_to_cp themselves depend on this table.
const AsciiSame& ascii_same(ULONG cp) {
  thread_local std::map<ULONG, AsciiSame> known;
  auto it = known.find(cp);
  if (it != known.end()) return it->second;
  AsciiSame same;
  // Byte 0 is left out, so a string containing one takes the full conversion.
  for (int b = 1; b < 0x80; ++b) {
    std::string one(1, (char)b), back;
    if (convert(converter(cp, true), one, &back) && back == one) same.to_utf8[b >> 6] |= 1ULL << (b & 63);
    if (convert(converter(cp, false), one, &back) && back == one) same.from_utf8[b >> 6] |= 1ULL << (b & 63);
  }
  return known.emplace(cp, same).first->second;
}

bool all_same(const std::string& in, const uint64_t* same) {
  // The test against 0x80 has to come first, as it keeps the index within the two words. An empty
  // string passes.
  for (unsigned char b : in)
    if (b >= 0x80 || !(same[b >> 6] & (1ULL << (b & 63)))) return false;
  return true;
}

}  // namespace

bool cp_to_utf8(const std::string& in, std::string* out, ULONG cp) {
  cp = resolve(cp);
  // The name is checked first so that no table is built for an unknown page; such a page then
  // fails in convert.
  if (iconv_name(cp) && all_same(in, ascii_same(cp).to_utf8)) {
    *out = in;
    return true;
  }
  return convert(converter(cp, true), in, out);
}

bool utf8_to_cp(const std::string& in, std::string* out, ULONG cp) {
  cp = resolve(cp);
  if (iconv_name(cp) && all_same(in, ascii_same(cp).from_utf8)) {
    *out = in;
    return true;
  }
  return convert(converter(cp, false), in, out);
}

const LeadRange* lead_ranges(ULONG cp, size_t* count) {
  switch (resolve(cp)) {
    case 932:
    case 942:
    case 943:
      *count = 2;
      return ranges_932;
    case 936:
    case 949:
    case 950:
    case 1381:
      *count = 1;
      return ranges_81fe;
    default:
      *count = 0;
      return nullptr;
  }
}

// In code page 932, 0x83 is a lead byte and 0xB1 is not. A single-byte page has no ranges, so the
// answer is false.
bool is_lead_byte(UCHAR b, ULONG cp) {
  size_t n = 0;
  const LeadRange* r = lead_ranges(cp, &n);
  for (size_t i = 0; i < n; ++i)
    if (b >= r[i].first && b <= r[i].last) return true;
  return false;
}

void map_upper(char* text, size_t len, ULONG cp) {
  cp = resolve(cp);
  size_t n = 0;
  lead_ranges(cp, &n);
  const bool dbcs = n > 0;
  const UCHAR* table = dbcs ? nullptr : upper_table(cp);
  for (size_t i = 0; i < len; ++i) {
    UCHAR b = (UCHAR)text[i];
    if (dbcs) {
      if (is_lead_byte(b, cp)) {
        // The second byte can have the value of a lower-case letter, as in 83 61 in code page 932,
        // and changing it would make another character. A lead byte at the very end has nothing to
        // skip.
        if (i + 1 < len) ++i;
        continue;
      }
      if (b >= 'a' && b <= 'z') text[i] = (char)(b - 32);
    } else {
      text[i] = (char)table[b];
    }
  }
}

bool names_equal_nocase(const std::string& a, const std::string& b, ULONG cp) {
  // Upper-casing works byte for byte and never changes the length, so names of different sizes
  // cannot match.
  if (a.size() != b.size()) return false;
  std::string ua = a, ub = b;
  map_upper(&ua[0], ua.size(), cp);
  map_upper(&ub[0], ub.size(), cp);
  return ua == ub;
}

}  // namespace os2
