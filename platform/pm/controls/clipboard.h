// The text clipboard the entry fields cut to and paste from (one per
// process, as this layer has one window manager per process).
#pragma once
#include <string>

namespace os2::ctl {

void clipboard_set_text(const std::string& text);
std::string clipboard_text();

}  // namespace os2::ctl
