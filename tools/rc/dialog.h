// Dialog templates as the compiler collects them, and their binary form.
#pragma once
#include <string>
#include <vector>

namespace rc {

struct DialogItemSource {
  unsigned m_class_wc = 0;     // predefined class number, or 0 with m_class_name
  std::string m_class_name;
  std::string m_text;          // code page bytes
  unsigned m_id = 0;
  unsigned m_style = 0;
  int m_x = 0, m_y = 0, m_cx = 0, m_cy = 0;
  unsigned m_parent = 0xFFFFFFFFu;
  unsigned m_frame_flags = 0;
  std::vector<unsigned char> m_presparams;  // id, size, bytes ... (without the leading cb)
  std::vector<unsigned char> m_ctldata;
  bool m_has_ctldata = false;
};

// The bytes of a compiled template (see platform/pm/resource/templates.h).
std::vector<unsigned char> dialog_bytes(const std::vector<DialogItemSource>& items, unsigned codepage);

}  // namespace rc
