// Queries and changes of one value straight on the profile's text form
// (format in profile_store.h), in one pass over its lines with no index of
// the whole profile: what a single query or write needs of a large profile.
// A change rewrites only the lines it concerns; every other byte stays,
// comments and lines that do not parse included.
#pragma once
#include <string>
#include <vector>

namespace os2 {

// Finds the value of key in app (the last line of it counts, as for a
// parse). bad_lines gets the 1-based numbers of the lines that do not
// parse (a section header that does not parse counts once; the lines after
// it are kept without being counted). True when found.
bool profile_text_find(const std::string& text, const std::string& app, const std::string& key,
                       std::string* value, std::vector<int>* bad_lines);

// Sets key in app to value (value non-null), removes the key (value null)
// or the whole application (key null). A set replaces the key's first line
// in place, a line that does not parse included, and drops its other lines;
// a new key goes after the last line of the application's first section, a
// new application at the end. True when the text changed.
bool profile_text_change(std::string* text, const char* app, const char* key, const std::string* value);

}  // namespace os2
