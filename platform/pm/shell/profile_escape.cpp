// Escaping of names and texts in the profile's text form (format in
// profile_store.h), shared by the whole-file parse and the one-pass edits.
#include "pm/shell/profile_escape.h"

namespace os2::prof {
namespace {

// Always two digits, so unescape can take a fixed four bytes: a newline becomes "\x0a".
void put_escaped_byte(std::string* out, unsigned char c) {
  out->append("\\x");
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

}  // namespace

std::string escape(const std::string& in, Field field) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    // Control bytes are escaped so that a name or text stays on one line. ']' and '=' matter only
    // where they would end the field; '[', ';' and '#' only in front, where they would start a
    // section, a comment or a hex value. The application "a]b" becomes "a\x5db".
    bool special = c < 0x20 || c >= 0x7F || (field == Field::app && c == ']') ||
                   (field == Field::key && c == '=') ||
                   (i == 0 && (c == '[' || c == ';' || c == '#'));
    if (c == '\\') out.append("\\\\");
    else if (special) put_escaped_byte(&out, c);
    else out.push_back(static_cast<char>(c));
  }
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// On failure, out holds the bytes decoded so far, so callers must not use it.
bool unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out->push_back(in[i]);
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == '\\') {
      out->push_back('\\');
      // Skips the second backslash, or it would be taken as the start of another escape.
      ++i;
      continue;
    }
    // "\xHH": the backslash needs three more bytes.
    if (i + 3 >= in.size() || in[i + 1] != 'x') return false;
    int hi = hex_digit(in[i + 2]), lo = hex_digit(in[i + 3]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
    i += 3;
  }
  return true;
}

// Empty input succeeds with no bytes, which is how the value "#" reads back as empty.
bool unhex(const std::string& in, std::string* out) {
  out->clear();
  if (in.size() % 2 != 0) return false;
  for (size_t i = 0; i < in.size(); i += 2) {
    int hi = hex_digit(in[i]), lo = hex_digit(in[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out->push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

bool is_string_value(const std::string& value) {
  return !value.empty() && value.back() == '\0' &&
         value.find('\0') == value.size() - 1;
}

// One "key=value" line; false when it does not parse.
bool valid_escapes(const std::string& in, size_t from, size_t to) {
  // Accepts what unescape accepts, without building a result. The bound is to, so an escape cannot
  // borrow bytes from beyond the range.
  for (size_t i = from; i < to; ++i) {
    if (in[i] != '\\') continue;
    if (i + 1 < to && in[i + 1] == '\\') {
      ++i;
      continue;
    }
    if (i + 3 >= to || in[i + 1] != 'x' || hex_digit(in[i + 2]) < 0 || hex_digit(in[i + 3]) < 0) return false;
    i += 3;
  }
  return true;
}

bool valid_hex(const std::string& in, size_t from, size_t to) {
  // The range must have from <= to, since the difference is unsigned.
  if ((to - from) % 2 != 0) return false;
  for (size_t i = from; i < to; ++i)
    if (hex_digit(in[i]) < 0) return false;
  return true;
}

std::string format_value(const std::string& value) {
  // The final zero is dropped here and put back by the parser. Other bytes go out in hex: 01 ff
  // gives "#01ff", and an empty value gives "#".
  if (is_string_value(value)) return escape(value.substr(0, value.size() - 1), Field::text);
  std::string out = "#";
  for (unsigned char c : value) {
    out.push_back(kHex[c >> 4]);
    out.push_back(kHex[c & 15]);
  }
  return out;
}

}  // namespace os2::prof
