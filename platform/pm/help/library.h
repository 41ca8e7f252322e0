// Help libraries: our own text format (docs/help.md), read directly by the
// help manager. A library is a title and numbered panels, each with an
// optional name, a title and paragraphs of text.
#pragma once
#include <string>
#include <vector>

#include <os2.h>

namespace os2 {

struct HelpPanel {
  ULONG m_id = 0;
  std::string m_name;                     // may be empty
  std::string m_title;
  std::vector<std::string> m_paragraphs;  // list items are paragraphs starting "- "
};

struct HelpLibrary {
  std::string m_title;
  std::vector<HelpPanel> m_panels;
};

// Parses a library. Returns 0, or the 1-based number of the first line that
// is wrong (the library is then left empty). Bad: a first directive other
// than ".library", an unknown directive, a panel id outside 1..65535 or
// used twice, text before the first panel.
int help_library_parse(const std::string& text, HelpLibrary* library);

// Loads a library by its OS/2 file name. Returns 0, HMERR_OPEN_LIB_FILE when
// it cannot be opened, HMERR_READ_LIB_FILE when reading fails and
// HMERR_INVALID_LIB_FILE when it is not a help library.
ULONG help_library_load(PCSZ os2_path, HelpLibrary* library);

const HelpPanel* help_find_panel(const HelpLibrary& library, ULONG id);
const HelpPanel* help_find_panel_by_name(const HelpLibrary& library, const std::string& name);

}  // namespace os2
