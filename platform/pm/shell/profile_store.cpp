// Text form of the profiles: parsing and writing (format in profile_store.h).
#include "pm/shell/profile_store.h"
#include "host/text_lines.h"

#include <algorithm>

namespace os2 {
namespace {

enum class Field { app, key, text };

const char kHex[] = "0123456789abcdef";

void put_escaped_byte(std::string* out, unsigned char c) {
  out->append("\\x");
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

std::string escape(const std::string& in, Field field) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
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

// Undoes escape(); false on a broken escape.
bool unescape(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '\\') {
      out->push_back(in[i]);
      continue;
    }
    if (i + 1 < in.size() && in[i + 1] == '\\') {
      out->push_back('\\');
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

ProfileApp* find_app(ProfileStore* store, const std::string& app) {
  for (ProfileApp& a : store->m_apps)
    if (a.m_name == app) return &a;
  return nullptr;
}

// One "key=value" line into the application.
bool parse_key_line(const std::string& line, ProfileApp* app) {
  size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  ProfileKey key;
  if (!unescape(line.substr(0, eq), &key.m_name)) return false;
  std::string raw = line.substr(eq + 1);
  if (!raw.empty() && raw[0] == '#') {
    if (!unhex(raw.substr(1), &key.m_value)) return false;
  } else {
    if (!unescape(raw, &key.m_value)) return false;
    key.m_value.push_back('\0');
  }
  for (ProfileKey& k : app->m_keys)
    if (k.m_name == key.m_name) {
      k.m_value = key.m_value;
      return true;
    }
  app->m_keys.push_back(key);
  return true;
}

}  // namespace

int profile_parse(const std::string& text, ProfileStore* store) {
  store->m_apps.clear();
  ProfileStore parsed;
  std::string current;
  bool in_app = false;
  int line_no = 0;
  size_t pos = 0;
  std::string line;
  while (next_text_line(text, &pos, &line)) {
    ++line_no;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line.size() < 3 || line.back() != ']') return line_no;
      if (!unescape(line.substr(1, line.size() - 2), &current)) return line_no;
      if (!find_app(&parsed, current)) parsed.m_apps.push_back(ProfileApp{current, {}});
      in_app = true;
      continue;
    }
    if (!in_app || !parse_key_line(line, find_app(&parsed, current))) return line_no;
  }
  // A section header with no keys holds nothing: applications exist only
  // through their keys.
  parsed.m_apps.erase(std::remove_if(parsed.m_apps.begin(), parsed.m_apps.end(),
                                     [](const ProfileApp& a) { return a.m_keys.empty(); }),
                      parsed.m_apps.end());
  *store = std::move(parsed);
  return 0;
}

std::string profile_format(const ProfileStore& store) {
  std::string out = "; profile: [application] then key=text or key=#hex per line\n";
  for (const ProfileApp& app : store.m_apps) {
    out += "[" + escape(app.m_name, Field::app) + "]\n";
    for (const ProfileKey& key : app.m_keys) {
      out += escape(key.m_name, Field::key) + "=";
      if (is_string_value(key.m_value)) {
        out += escape(key.m_value.substr(0, key.m_value.size() - 1), Field::text);
      } else {
        out += "#";
        for (unsigned char c : key.m_value) {
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 15]);
        }
      }
      out += "\n";
    }
  }
  return out;
}

const ProfileApp* profile_find_app(const ProfileStore& store, const std::string& app) {
  for (const ProfileApp& a : store.m_apps)
    if (a.m_name == app) return &a;
  return nullptr;
}

const ProfileKey* profile_find_key(const ProfileStore& store, const std::string& app,
                                   const std::string& key) {
  const ProfileApp* a = profile_find_app(store, app);
  if (!a) return nullptr;
  for (const ProfileKey& k : a->m_keys)
    if (k.m_name == key) return &k;
  return nullptr;
}

void profile_set(ProfileStore* store, const std::string& app, const std::string& key,
                 const std::string& value) {
  ProfileApp* a = find_app(store, app);
  if (!a) {
    store->m_apps.push_back(ProfileApp{app, {}});
    a = &store->m_apps.back();
  }
  for (ProfileKey& k : a->m_keys)
    if (k.m_name == key) {
      k.m_value = value;
      return;
    }
  a->m_keys.push_back(ProfileKey{key, value});
}

bool profile_remove_key(ProfileStore* store, const std::string& app, const std::string& key) {
  ProfileApp* a = find_app(store, app);
  if (!a) return false;
  auto it = std::find_if(a->m_keys.begin(), a->m_keys.end(),
                         [&](const ProfileKey& k) { return k.m_name == key; });
  if (it == a->m_keys.end()) return false;
  a->m_keys.erase(it);
  if (a->m_keys.empty()) profile_remove_app(store, app);
  return true;
}

bool profile_remove_app(ProfileStore* store, const std::string& app) {
  auto it = std::find_if(store->m_apps.begin(), store->m_apps.end(),
                         [&](const ProfileApp& a) { return a.m_name == app; });
  if (it == store->m_apps.end()) return false;
  store->m_apps.erase(it);
  return true;
}

}  // namespace os2
