// One-pass queries and edits on the profile's text form (profile_text.h).
#include "pm/shell/profile_text.h"
#include "pm/shell/profile_escape.h"

namespace os2 {
namespace {

using namespace prof;

// Works on the profile as text, line by line, without building a store. next_line cuts off one
// line, numbers it and gives it a kind; profile_text_find and profile_text_change loop over it
// with flags that remember which section the current line is in. The find runs to the end of the
// text, since a later line of the key overrides an earlier one. The change copies lines into a
// second string, dropping or replacing some, and moves it over the text when something changed.
enum class LineKind { skip, header, bad_header, key, bad };

// One line of the text, [m_begin, m_end) without its line end; m_next is
// where the following line starts.
struct TextLine {
  size_t m_begin = 0, m_end = 0, m_next = 0;
  int m_number = 0;
  LineKind m_kind = LineKind::skip;
  size_t m_eq = 0;  // key lines: the position of '='
};

// The caller passes the same TextLine on each call, as m_number counts on from the last one. False
// comes only at the end of the text, so a final '\n' yields no extra empty line.
bool next_line(const std::string& text, size_t* pos, TextLine* line) {
  if (*pos >= text.size()) return false;
  size_t end = text.find('\n', *pos);
  line->m_begin = *pos;
  line->m_next = end == std::string::npos ? text.size() : end + 1;
  if (end == std::string::npos) end = text.size();
  // For "a=1\r\n" the '\n' is at 4, so m_end becomes 3 and m_next 5. The test against *pos keeps
  // an empty line from looking at the byte before it.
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
    // The search is not bounded by the line: in "junk\nk=v" the first line ends at 4 but finds 6.
    // An m_eq at or past m_end therefore means that the line has no '='.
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
  return escape(key, Field::key) + "=" + format_value(value) + "\n";
}

}  // namespace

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
        // A well-formed key line before the first section belongs to no application and so counts
        // as bad; after a bad header it goes uncounted.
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
      // A repeated section of the same application sets in_app again but not this flag, so
      // insert_at stays in the first one.
      first_section = in_app && !seen_app;
      if (was_first) first_section = false;
      if (in_app) seen_app = true;
    }
    // A damaged line that has a '=' still names its key, so setting or removing that key takes the
    // line along.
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
      // Without this, a line added at the end would join an unterminated last line.
      if (line.m_next == t.size() && (t.empty() || t.back() != '\n')) out += '\n';
    }
    // Comments and empty lines do not move insert_at, so a new key goes ahead of those that close
    // the section.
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
  // A removal that matched nothing leaves the text byte for byte, even when its last line has no
  // line end.
  if (changed) *text = std::move(out);
  return changed;
}

}  // namespace os2
