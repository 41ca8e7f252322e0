// Process-wide text clipboard.
#include "pm/controls/clipboard.h"

#include <mutex>

namespace os2::ctl {
namespace {
std::mutex g_lock;
std::string* g_text = new std::string;  // lives until process end
}  // namespace

void clipboard_set_text(const std::string& text) {
  std::lock_guard<std::mutex> guard(g_lock);
  *g_text = text;
}

std::string clipboard_text() {
  std::lock_guard<std::mutex> guard(g_lock);
  return *g_text;
}

}  // namespace os2::ctl
