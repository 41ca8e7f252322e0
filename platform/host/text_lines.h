// Reading a text file's contents line by line, with LF or CR LF line ends.
#pragma once
#include <cstddef>
#include <string>

namespace os2 {

// Takes the line that starts at *pos into *line (without its line end) and
// moves *pos past it; false when no line is left.
inline bool next_text_line(const std::string& text, size_t* pos, std::string* line) {
  if (*pos >= text.size()) return false;
  size_t end = text.find('\n', *pos);
  if (end == std::string::npos) end = text.size();
  line->assign(text, *pos, end - *pos);
  *pos = end + 1;
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

}  // namespace os2
