// Text form of the profiles: parsing and writing (format in profile_store.h).
#include "pm/shell/profile_store.h"
#include "pm/shell/profile_text.h"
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

// One "key=value" line; false when it does not parse.
bool parse_key_line(const std::string& line, ProfileKey* key) {
  size_t eq = line.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  if (!unescape(line.substr(0, eq), &key->m_name)) return false;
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
  if (eq != std::string::npos && eq > 0 && !unescape(line.substr(0, eq), &k.m_name)) k.m_name = line.substr(0, eq);
  return k;
}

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
      a->m_kept.emplace(k.m_name, i);
    }
  }
}

void add_kept(ProfileApp* a, const std::string& line) {
  a->m_keys.push_back(kept_line(line));
  const ProfileKey& k = a->m_keys.back();
  if (!k.m_name.empty()) a->m_kept.emplace(k.m_name, a->m_keys.size() - 1);
}

void reindex_store(ProfileStore* store) {
  store->m_index.clear();
  for (size_t i = 0; i < store->m_apps.size(); ++i)
    if (store->m_apps[i].m_kept_header.empty()) store->m_index[store->m_apps[i].m_name] = i;
}

ProfileApp* find_app(ProfileStore* store, const std::string& app) {
  auto it = store->m_index.find(app);
  return it == store->m_index.end() ? nullptr : &store->m_apps[it->second];
}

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
bool valid_escapes(const std::string& in, size_t from, size_t to) {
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
  if ((to - from) % 2 != 0) return false;
  for (size_t i = from; i < to; ++i)
    if (hex_digit(in[i]) < 0) return false;
  return true;
}

enum class LineKind { skip, header, bad_header, key, bad };

// One line of the text, [m_begin, m_end) without its line end; m_next is
// where the following line starts.
struct TextLine {
  size_t m_begin = 0, m_end = 0, m_next = 0;
  int m_number = 0;
  LineKind m_kind = LineKind::skip;
  size_t m_eq = 0;  // key lines: the position of '='
};

bool next_line(const std::string& text, size_t* pos, TextLine* line) {
  if (*pos >= text.size()) return false;
  size_t end = text.find('\n', *pos);
  line->m_begin = *pos;
  line->m_next = end == std::string::npos ? text.size() : end + 1;
  if (end == std::string::npos) end = text.size();
  if (end > *pos && text[end - 1] == '\r') --end;
  line->m_end = end;
  ++line->m_number;
  *pos = line->m_next;
  size_t b = line->m_begin, e = line->m_end;
  if (b == e || text[b] == ';') {
    line->m_kind = LineKind::skip;
  } else if (text[b] == '[') {
    line->m_kind = e - b >= 3 && text[e - 1] == ']' && valid_escapes(text, b + 1, e - 1) ? LineKind::header
                                                                                          : LineKind::bad_header;
  } else {
    size_t eq = text.find('=', b);
    line->m_eq = eq;
    bool ok = eq != std::string::npos && eq < e && eq > b && valid_escapes(text, b, eq);
    if (ok) ok = eq + 1 < e && text[eq + 1] == '#' ? valid_hex(text, eq + 2, e) : valid_escapes(text, eq + 1, e);
    line->m_kind = ok ? LineKind::key : LineKind::bad;
  }
  return true;
}

// The name a header or key line gives (escapes undone; as written when
// they do not parse).
std::string line_name(const std::string& text, const TextLine& line) {
  std::string raw = line.m_kind == LineKind::header || line.m_kind == LineKind::bad_header
                        ? text.substr(line.m_begin + 1, line.m_end - line.m_begin - 2)
                        : text.substr(line.m_begin, (line.m_eq < line.m_end ? line.m_eq : line.m_begin) - line.m_begin);
  std::string name;
  return unescape(raw, &name) ? name : raw;
}

std::string format_key_line(const std::string& key, const std::string& value) {
  std::string out = escape(key, Field::key) + "=";
  if (is_string_value(value)) {
    out += escape(value.substr(0, value.size() - 1), Field::text);
  } else {
    out += '#';
    for (unsigned char c : value) {
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out + "\n";
}

const char kFileComment[] = "; profile: [application] then key=text or key=#hex per line\n";

}  // namespace

int profile_parse(const std::string& text, ProfileStore* store) {
  *store = ProfileStore{};
  constexpr size_t kNone = static_cast<size_t>(-1);
  size_t current = kNone;  // index of the section the lines belong to
  int line_no = 0;
  size_t pos = 0;
  std::string line;
  while (next_text_line(text, &pos, &line)) {
    ++line_no;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      std::string name;
      if (line.size() >= 3 && line.back() == ']' && unescape(line.substr(1, line.size() - 2), &name)) {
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
    if (!app || app->m_kept_header.empty()) store->m_bad_lines.push_back(line_no);
    if (app) add_kept(app, line);
    else store->m_preamble.push_back(kept_line(line));
  }
  // A section header with no lines holds nothing: applications exist only
  // through their keys.
  store->m_apps.erase(std::remove_if(store->m_apps.begin(), store->m_apps.end(),
                                     [](const ProfileApp& a) { return a.m_keys.empty() && a.m_kept_header.empty(); }),
                      store->m_apps.end());
  reindex_store(store);
  return store->m_bad_lines.empty() ? 0 : store->m_bad_lines.front();
}

std::string profile_format(const ProfileStore& store) {
  std::string out = kFileComment;
  for (const ProfileKey& k : store.m_preamble) out += k.m_value + "\n";
  for (const ProfileApp& app : store.m_apps) {
    if (!app.m_kept_header.empty()) out += app.m_kept_header + "\n";
    else out += "[" + escape(app.m_name, Field::app) + "]\n";
    for (const ProfileKey& key : app.m_keys) {
      if (key.m_kept) {
        out += key.m_value;
      } else {
        out += escape(key.m_name, Field::key);
        out += '=';
        if (is_string_value(key.m_value)) {
          out += escape(key.m_value.substr(0, key.m_value.size() - 1), Field::text);
        } else {
          out += '#';
          for (unsigned char c : key.m_value) {
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
          }
        }
      }
      out += '\n';
    }
  }
  return out;
}

const ProfileApp* profile_find_app(const ProfileStore& store, const std::string& app) {
  auto it = store.m_index.find(app);
  if (it == store.m_index.end()) return nullptr;
  const ProfileApp* a = &store.m_apps[it->second];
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
  set_key(a, key, value);
}

bool profile_remove_key(ProfileStore* store, const std::string& app, const std::string& key) {
  ProfileApp* a = find_app(store, app);
  if (!a) return false;
  auto it = a->m_index.find(key);
  if (it == a->m_index.end()) return false;
  a->m_keys.erase(a->m_keys.begin() + static_cast<std::ptrdiff_t>(it->second));
  reindex_app(a);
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

bool profile_text_find(const std::string& text, const std::string& app, const std::string& key,
                       std::string* value, std::vector<int>* bad_lines) {
  bool found = false, in_app = false, in_section = false, kept_section = false;
  size_t pos = 0;
  TextLine line;
  while (next_line(text, &pos, &line)) {
    switch (line.m_kind) {
      case LineKind::skip: break;
      case LineKind::header:
        in_section = true;
        kept_section = false;
        in_app = line_name(text, line) == app;
        break;
      case LineKind::bad_header:
        in_section = in_app = false;
        kept_section = true;
        bad_lines->push_back(line.m_number);
        break;
      case LineKind::key:
        if (!in_section && !kept_section) bad_lines->push_back(line.m_number);
        if (in_app && line_name(text, line) == key) {
          size_t from = line.m_eq + 1;
          if (from < line.m_end && text[from] == '#') {
            unhex(text.substr(from + 1, line.m_end - from - 1), value);
          } else {
            unescape(text.substr(from, line.m_end - from), value);
            value->push_back('\0');
          }
          found = true;
        }
        break;
      case LineKind::bad:
        if (!kept_section) bad_lines->push_back(line.m_number);
        break;
    }
  }
  return found;
}

bool profile_text_change(std::string* text, const char* app, const char* key, const std::string* value) {
  const std::string& t = *text;
  std::string out;
  out.reserve(t.size() + 64);
  bool in_app = false, seen_app = false, first_section = false, replaced = false, changed = false;
  size_t insert_at = std::string::npos;  // in out: after the last line of the app's first section
  size_t pos = 0;
  TextLine line;
  while (next_line(t, &pos, &line)) {
    bool header = line.m_kind == LineKind::header || line.m_kind == LineKind::bad_header;
    if (header) {
      bool was_first = first_section;
      in_app = line.m_kind == LineKind::header && line_name(t, line) == app;
      first_section = in_app && !seen_app;
      if (was_first) first_section = false;
      if (in_app) seen_app = true;
    }
    bool keyed = line.m_kind == LineKind::key || (line.m_kind == LineKind::bad && line.m_eq < line.m_end);
    bool drop = false;
    if (in_app && !key) {
      drop = true;  // the whole application goes
    } else if (in_app && keyed && line_name(t, line) == key) {
      drop = true;
      if (value && !replaced) {
        out += format_key_line(key, *value);
        replaced = true;
      }
    }
    if (drop) {
      changed = true;
    } else {
      out.append(t, line.m_begin, line.m_next - line.m_begin);
      if (line.m_next == t.size() && (t.empty() || t.back() != '\n')) out += '\n';
    }
    if (first_section && (header || line.m_kind == LineKind::key || line.m_kind == LineKind::bad) &&
        key && value)
      insert_at = out.size();
  }
  if (value && !replaced) {
    std::string add = format_key_line(key, *value);
    if (insert_at != std::string::npos) {
      out.insert(insert_at, add);
    } else {
      if (out.empty()) out = kFileComment;
      out += "[" + escape(app, Field::app) + "]\n" + add;
    }
    changed = true;
  } else if (value) {
    changed = true;
  }
  if (changed) *text = std::move(out);
  return changed;
}

}  // namespace os2
