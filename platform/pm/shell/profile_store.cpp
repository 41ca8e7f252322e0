// Text form of the profiles: parsing and writing (format in profile_store.h).
#include "pm/shell/profile_store.h"
#include "pm/shell/profile_escape.h"
#include "host/text_lines.h"

#include <algorithm>

namespace os2 {
namespace {

using namespace prof;

bool parse_key_line(const std::string& line, ProfileKey* key) {
  // The first '=' ends the name, which is why escape() hides any '=' inside a key. A line with no
  // name before it fails.
  size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  if (!unescape(line.substr(0, eq), &key->m_name)) return false;
  // Hex values are taken byte for byte, while texts regain their terminating zero: "k=#01ff"
  // stores two bytes, "k=hi" stores three.
  if (eq + 1 < line.size() && line[eq + 1] == '#') {
    if (!unhex(line.substr(eq + 2), &key->m_value)) return false;
  } else {
    if (!unescape(line.substr(eq + 1), &key->m_value)) return false;
    key->m_value.push_back('\0');
  }
  return true;
}

// A line kept as it is, with the key name it seems to have.
ProfileKey kept_line(const std::string& line) {
  ProfileKey k;
  k.m_kept = true;
  k.m_value = line;
  size_t eq = line.find('=');
  // If the name's escapes are broken, the raw text before '=' serves as the name. Without such
  // text the name stays empty, and set_key can never replace the line.
  if (eq != std::string::npos && eq > 0 && !unescape(line.substr(0, eq), &k.m_name)) k.m_name = line.substr(0, eq);
  return k;
}

// Both maps hold positions in m_keys, so they must be rebuilt after an erase shifts the later
// entries.
void reindex_app(ProfileApp* a) {
  a->m_index.clear();
  a->m_kept.clear();
  a->m_readable = 0;
  for (size_t i = 0; i < a->m_keys.size(); ++i) {
    const ProfileKey& k = a->m_keys[i];
    if (!k.m_kept) {
      a->m_index[k.m_name] = i;
      ++a->m_readable;
    } else if (!k.m_name.empty()) {
      // emplace leaves an existing entry alone, so of several kept lines with one name the first
      // is the one on record.
      a->m_kept.emplace(k.m_name, i);
    }
  }
}

void add_kept(ProfileApp* a, const std::string& line) {
  a->m_keys.push_back(kept_line(line));
  const ProfileKey& k = a->m_keys.back();
  if (!k.m_name.empty()) a->m_kept.emplace(k.m_name, a->m_keys.size() - 1);
}

// Sections with an unreadable header stay out of the index, so no lookup, change or removal by
// name can reach them.
void reindex_store(ProfileStore* store) {
  store->m_index.clear();
  for (size_t i = 0; i < store->m_apps.size(); ++i)
    if (store->m_apps[i].m_kept_header.empty()) store->m_index[store->m_apps[i].m_name] = i;
}

// The pointer goes into m_apps and is invalid once an application is added or removed. Unlike
// profile_find_app, this also returns applications that hold only kept lines.
ProfileApp* find_app(ProfileStore* store, const std::string& app) {
  auto it = store->m_index.find(app);
  return it == store->m_index.end() ? nullptr : &store->m_apps[it->second];
}

// The name must not be in the store yet, or its index entry would move to the new, empty
// application.
ProfileApp* add_app(ProfileStore* store, const std::string& name) {
  store->m_apps.push_back(ProfileApp{});
  store->m_apps.back().m_name = name;
  store->m_index[name] = store->m_apps.size() - 1;
  return &store->m_apps.back();
}

// Sets a readable key: its value when it is there, else in place of a kept
// line of that name, else at the end.
void set_key(ProfileApp* a, const std::string& key, const std::string& value) {
  auto it = a->m_index.find(key);
  if (it != a->m_index.end()) {
    // A repeated key keeps its first position and takes the last value: "k=1" followed by "k=2"
    // leaves one entry, 2.
    a->m_keys[it->second].m_value = value;
    return;
  }
  size_t at = a->m_keys.size();
  auto kept = a->m_kept.find(key);
  if (kept != a->m_kept.end()) {
    at = kept->second;
    a->m_kept.erase(kept);
  } else {
    a->m_keys.push_back(ProfileKey{});
  }
  ProfileKey& k = a->m_keys[at];
  k.m_name = key;
  k.m_value = value;
  k.m_kept = false;
  a->m_index[key] = at;
  ++a->m_readable;
}

// True when in[from, to) holds only well-formed escapes.

}  // namespace

int profile_parse(const std::string& text, ProfileStore* store) {
  *store = ProfileStore{};
  constexpr size_t kNone = static_cast<size_t>(-1);
  // An index rather than a pointer, because adding a section can move the elements of m_apps.
  size_t current = kNone;  // index of the section the lines belong to
  int line_no = 0;
  size_t pos = 0;
  std::string line;
  while (next_text_line(text, &pos, &line)) {
    ++line_no;
    // These lines count towards line_no but are not stored, so profile_format does not write them
    // back.
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::string name;
      // The length test makes "[]" an unreadable header.
      if (line.size() >= 3 && line.back() == ']' && unescape(line.substr(1, line.size() - 2), &name)) {
        // A section that appears twice is merged into its first occurrence.
        if (!find_app(store, name)) add_app(store, name);
        current = store->m_index[name];
      } else {
        // Its lines belong to an application that cannot be named: all kept.
        store->m_apps.push_back(ProfileApp{});
        current = store->m_apps.size() - 1;
        store->m_apps[current].m_kept_header = line;
        store->m_bad_lines.push_back(line_no);
      }
      continue;
    }
    ProfileApp* app = current == kNone ? nullptr : &store->m_apps[current];
    ProfileKey key;
    if (app && app->m_kept_header.empty() && parse_key_line(line, &key)) {
      set_key(app, key.m_name, key.m_value);
      continue;
    }
    // Under an unreadable header only the header itself is reported, not each line below it. Lines
    // before the first section are reported and go to the preamble.
    if (!app || app->m_kept_header.empty()) store->m_bad_lines.push_back(line_no);
    if (app) add_kept(app, line);
    else store->m_preamble.push_back(kept_line(line));
  }
  // A section header with no lines holds nothing: applications exist only
  // through their keys.
  store->m_apps.erase(std::remove_if(store->m_apps.begin(), store->m_apps.end(),
                                     [](const ProfileApp& a) { return a.m_keys.empty() && a.m_kept_header.empty(); }),
                      store->m_apps.end());
  // The erase shifts positions and leaves entries for dropped applications, so the index must be
  // rebuilt before any lookup.
  reindex_store(store);
  // The first bad line, counted from 1, or 0 when every line was read.
  return store->m_bad_lines.empty() ? 0 : store->m_bad_lines.front();
}

std::string profile_format(const ProfileStore& store) {
  // The parser skips this comment line, so repeated parsing and formatting does not pile up
  // copies.
  std::string out = kFileComment;
  for (const ProfileKey& k : store.m_preamble) out += k.m_value + "\n";
  for (const ProfileApp& app : store.m_apps) {
    if (!app.m_kept_header.empty()) out += app.m_kept_header + "\n";
    else out += "[" + escape(app.m_name, Field::app) + "]\n";
    for (const ProfileKey& key : app.m_keys) {
      if (key.m_kept) out += key.m_value;
      else out += escape(key.m_name, Field::key) + "=" + format_value(key.m_value);
      out += '\n';
    }
  }
  return out;
}

const ProfileApp* profile_find_app(const ProfileStore& store, const std::string& app) {
  auto it = store.m_index.find(app);
  if (it == store.m_index.end()) return nullptr;
  const ProfileApp* a = &store.m_apps[it->second];
  // An application with only kept lines counts as absent to queries.
  return a->m_readable ? a : nullptr;
}

const ProfileKey* profile_find_key(const ProfileStore& store, const std::string& app,
                                   const std::string& key) {
  const ProfileApp* a = profile_find_app(store, app);
  if (!a) return nullptr;
  auto it = a->m_index.find(key);
  return it == a->m_index.end() ? nullptr : &a->m_keys[it->second];
}

void profile_set(ProfileStore* store, const std::string& app, const std::string& key,
                 const std::string& value) {
  ProfileApp* a = find_app(store, app);
  if (!a) a = add_app(store, app);
  // The value must carry its terminating zero to be written as text: "hi" with it is written as
  // hi, without it as #6869.
  set_key(a, key, value);
}

bool profile_remove_key(ProfileStore* store, const std::string& app, const std::string& key) {
  ProfileApp* a = find_app(store, app);
  if (!a) return false;
  auto it = a->m_index.find(key);
  // A kept line of that name is not in the index, so it is not removed and the result is false.
  if (it == a->m_index.end()) return false;
  a->m_keys.erase(a->m_keys.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex_app(a);
  // Kept lines hold the application in place. After this call the pointer a is no longer valid.
  if (a->m_keys.empty()) profile_remove_app(store, app);
  return true;
}

bool profile_remove_app(ProfileStore* store, const std::string& app) {
  auto it = store->m_index.find(app);
  if (it == store->m_index.end()) return false;
  store->m_apps.erase(store->m_apps.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex_store(store);
  return true;
}

}  // namespace os2
