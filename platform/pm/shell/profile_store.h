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
#pragma once
#include <string>
#include <vector>

namespace os2 {

struct ProfileKey {
  std::string m_name;
  std::string m_value;  // the stored bytes (a string value includes its zero)
};

struct ProfileApp {
  std::string m_name;
  std::vector<ProfileKey> m_keys;
};

struct ProfileStore {
  std::vector<ProfileApp> m_apps;
};

// Parses the text form. Returns the 1-based number of the first bad line, or
// 0 when the whole text parsed (store filled; on error it is left empty).
int profile_parse(const std::string& text, ProfileStore* store);
std::string profile_format(const ProfileStore& store);

const ProfileApp* profile_find_app(const ProfileStore& store, const std::string& app);
const ProfileKey* profile_find_key(const ProfileStore& store, const std::string& app,
                                   const std::string& key);
// Sets a value, adding the application and key at the end when new.
void profile_set(ProfileStore* store, const std::string& app, const std::string& key,
                 const std::string& value);
// Removes a key (an application left empty goes too); false when absent.
bool profile_remove_key(ProfileStore* store, const std::string& app, const std::string& key);
bool profile_remove_app(ProfileStore* store, const std::string& app);

}  // namespace os2
