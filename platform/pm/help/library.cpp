// Reading help libraries (format in docs/help.md). The file is opened with
// the control program's calls, so the drive table and the case-insensitive
// name lookup apply to the library's name as to any other file.
#include "pm/help/library.h"
#include "host/text_lines.h"

#include <cstdlib>
#include <cstring>

namespace os2 {
namespace {

constexpr ULONG kMaxLibraryBytes = 4u << 20;  // a help library is text, never this big

std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

// Splits ".word rest" into word and rest.
void split_directive(const std::string& line, std::string* word, std::string* rest) {
  // For ".panel 12 Intro" the blank is at index 6, so word is "panel" and rest is "12 Intro".
  size_t space = line.find_first_of(" \t");
  *word = line.substr(1, space == std::string::npos ? std::string::npos : space - 1);
  *rest = space == std::string::npos ? std::string() : trim(line.substr(space));
}

// ".panel <id> <title>"; false on a bad id.
bool parse_panel_line(const std::string& rest, HelpPanel* panel) {
  char* end = nullptr;
  long id = std::strtol(rest.c_str(), &end, 10);
  // "12 Intro" and a bare "12" (empty title) pass; "12x", "0" and "65536" do not.
  if (end == rest.c_str() || id < 1 || id > 65535 || (*end && *end != ' ' && *end != '\t'))
    return false;
  panel->m_id = static_cast<ULONG>(id);
  panel->m_title = trim(end);
  return true;
}

}  // namespace

// Returns 0, or the 1-based number of the line that was refused. The result is built in parsed and
// moved out at the end, so a failure leaves *library empty.
int help_library_parse(const std::string& text, HelpLibrary* library) {
  *library = HelpLibrary();
  HelpLibrary parsed;
  bool have_library = false;
  bool in_paragraph = false;
  int line_no = 0;
  size_t pos = 0;
  std::string line;
  while (next_text_line(text, &pos, &line)) {
    ++line_no;
    // Skipped before in_paragraph is touched, so a comment between two text lines does not split
    // their paragraph.
    if (line.compare(0, 2, ".;") == 0) continue;  // comment
    if (line.size() >= 2 && line[0] == '.' && line[1] != '.') {
      std::string word, rest;
      split_directive(line, &word, &rest);
      in_paragraph = false;
      // The first directive must be .library; a second one falls through to the last branch and is
      // refused.
      if (!have_library) {
        if (word != "library") return line_no;
        parsed.m_title = rest;
        have_library = true;
      } else if (word == "panel") {
        HelpPanel panel;
        // Ids are unique within a library, so a lookup by id has one answer.
        if (!parse_panel_line(rest, &panel) || help_find_panel(parsed, panel.m_id)) return line_no;
        parsed.m_panels.push_back(panel);
      } else if (word == "name") {
        if (parsed.m_panels.empty() || rest.empty()) return line_no;
        parsed.m_panels.back().m_name = rest;
      } else {
        return line_no;
      }
      continue;
    }
    if (line.compare(0, 2, "..") == 0) line.erase(0, 1);  // a text line that starts with a dot
    std::string content = trim(line);
    if (content.empty()) {
      in_paragraph = false;
      continue;
    }
    if (!have_library || parsed.m_panels.empty()) return line_no;
    std::vector<std::string>& paragraphs = parsed.m_panels.back().m_paragraphs;
    bool list_item = content.compare(0, 2, "- ") == 0;
    // Consecutive lines join with a space until a blank line, a directive or a new "- " item: "-
    // one" followed by "more" gives "- one more".
    if (in_paragraph && !list_item) {
      paragraphs.back() += " " + content;
    } else {
      paragraphs.push_back(content);
      in_paragraph = true;
    }
  }
  if (!have_library) return line_no + 1;
  *library = std::move(parsed);
  return 0;
}

ULONG help_library_load(PCSZ os2_path, HelpLibrary* library) {
  *library = HelpLibrary();
  if (!os2_path || !*os2_path) return HMERR_OPEN_LIB_FILE;
  HFILE file = 0;
  ULONG action = 0;
  APIRET rc = DosOpen(os2_path, &file, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, nullptr);
  if (rc != NO_ERROR) return HMERR_OPEN_LIB_FILE;
  std::string text;
  char buffer[4096];
  ULONG result = 0;
  for (;;) {
    ULONG got = 0;
    rc = DosRead(file, buffer, sizeof buffer, &got);
    if (rc != NO_ERROR) {
      result = HMERR_READ_LIB_FILE;
      break;
    }
    // A successful read of zero bytes is the end of the file.
    if (got == 0) break;
    text.append(buffer, got);
    // Checked after each block, so text can pass the limit by at most one buffer before reading
    // stops.
    if (text.size() > kMaxLibraryBytes) {
      result = HMERR_INVALID_LIB_FILE;
      break;
    }
  }
  DosClose(file);
  if (result != 0) return result;
  if (text.find('\0') != std::string::npos || help_library_parse(text, library) != 0)
    return HMERR_INVALID_LIB_FILE;
  return 0;
}

// The pointer refers into library.m_panels and is good only while that vector is neither changed
// nor destroyed.
const HelpPanel* help_find_panel(const HelpLibrary& library, ULONG id) {
  for (const HelpPanel& p : library.m_panels)
    if (p.m_id == id) return &p;
  return nullptr;
}

// The match is exact, including case. Names may repeat, and then the first panel wins; unnamed
// panels are passed over, so an empty name finds nothing.
const HelpPanel* help_find_panel_by_name(const HelpLibrary& library, const std::string& name) {
  for (const HelpPanel& p : library.m_panels)
    if (!p.m_name.empty() && p.m_name == name) return &p;
  return nullptr;
}

}  // namespace os2
