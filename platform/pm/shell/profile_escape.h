// Escaping of names and texts in the profile's text form (format in
// profile_store.h).
#pragma once
#include <string>

namespace os2::prof {

enum class Field { app, key, text };

inline constexpr char kHex[] = "0123456789abcdef";
inline constexpr char kFileComment[] = "; profile: [application] then key=text or key=#hex per line\n";

// A name or text with its special bytes escaped for the field it is in.
std::string escape(const std::string& in, Field field);
// Undoes escape(); false on a broken escape.
bool unescape(const std::string& in, std::string* out);
// Hex digits into bytes; false on an odd count or another character.
bool unhex(const std::string& in, std::string* out);
int hex_digit(char c);
// True for bytes that end in their only zero: a value written as a string.
bool is_string_value(const std::string& value);
// in[from, to) holds only well-formed escapes / hex digit pairs.
bool valid_escapes(const std::string& in, size_t from, size_t to);
bool valid_hex(const std::string& in, size_t from, size_t to);
// The text after "key=": the escaped string, or '#' and the bytes in hex.
std::string format_value(const std::string& value);

}  // namespace os2::prof
