// The profile's content in memory and its text form on disk.
//
// File format (ASCII, one record per line, '\n' ends a line):
//   ; comment                      ignored, as are empty lines
//   [application]                  starts an application's section
//   key=text                       a value written as a string: the bytes of
//                                  text followed by one zero byte
//   key=#0a1b2c                    any other value: its bytes in hex
// In names and texts a backslash, every byte below 0x20, 0x7F and above, and
// the characters that would end the field ("]" in names, "=" in keys, a
// leading "[", ";" or "#") are written as "\xHH" and "\\". Nothing is
// trimmed. Applications and keys keep the order in which they were first
// written; names compare exactly (case matters).
//
// A line that does not parse (written by another program, or damaged) is
// kept as it is, in its place, and written back unchanged; it answers no
// query. Writing a key of the same name replaces it. The lines after a
// section header that does not parse are all kept that way, since their
// application cannot be named. Lookups go through hash indexes, so parsing
// and writing a profile take time linear in its size.
#pragma once
#include <string>
#include <unordered_map>
#include <vector>

namespace os2 {

struct ProfileKey {
  std::string m_name;   // for a kept line: the key name it seems to have, or ""
  std::string m_value;  // the stored bytes (a string value includes its zero); a kept line's text
  bool m_kept = false;  // a line that did not parse, written back as it is
};

struct ProfileApp {
  std::string m_name;
  std::vector<ProfileKey> m_keys;
  std::string m_kept_header;  // a section header that did not parse ("": none)
  std::unordered_map<std::string, size_t> m_index;  // readable keys by name
  std::unordered_map<std::string, size_t> m_kept;   // a kept line by the key name it seems to have
  size_t m_readable = 0;                            // keys that are not kept lines
};

struct ProfileStore {
  std::vector<ProfileKey> m_preamble;  // kept lines before the first section
  std::vector<ProfileApp> m_apps;
  std::unordered_map<std::string, size_t> m_index;  // applications (not kept sections) by name
  std::vector<int> m_bad_lines;                      // 1-based numbers of the kept lines
};

// Parses the text form. What does not parse is kept (see above) and its
// line number noted in m_bad_lines; the store is filled in every case.
// Returns the number of the first such line, or 0 when the whole text parsed.
int profile_parse(const std::string& text, ProfileStore* store);
std::string profile_format(const ProfileStore& store);

// An application with at least one readable key, or null.
const ProfileApp* profile_find_app(const ProfileStore& store, const std::string& app);
const ProfileKey* profile_find_key(const ProfileStore& store, const std::string& app,
                                   const std::string& key);
// Sets a value, adding the application and key at the end when new; a kept
// line of that key is replaced in its place.
void profile_set(ProfileStore* store, const std::string& app, const std::string& key,
                 const std::string& value);
// Removes a key (an application left with nothing goes too); false when absent.
bool profile_remove_key(ProfileStore* store, const std::string& app, const std::string& key);
// Removes an application with all its lines, kept ones included.
bool profile_remove_app(ProfileStore* store, const std::string& app);

}  // namespace os2
