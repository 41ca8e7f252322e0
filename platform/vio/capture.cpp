// Capture backend: the whole screen is written to a file on every change, for
// tests and scripts to read. The file holds 25 lines of 80 characters (UTF-8),
// 25 lines of 80 attributes (two upper-case hex digits each), a cursor line
// "cursor <row> <column> shown|hidden" and a beep line "beeps <count>", with
// " <frequency> <duration>" of the last beep once there was one.
#include <cstdio>
#include <string>

#include "host/trace.h"
#include "host/tty.h"
#include "vio/codepage.h"
#include "vio/screen.h"

namespace os2::vio {
namespace {

class CaptureBackend : public Backend {
 public:
  explicit CaptureBackend(const char* path) : m_path(path) {}

  void show(const ScreenImage& image, bool) override { write(image); }
  void beep(const ScreenImage& image) override { write(image); }

 private:
  void write(const ScreenImage& image) {
    std::string out;
    out.reserve(kRows * kCols * 6);
    char utf8[4];
    for (const auto& row : image.cells) {
      for (const Cell& cell : row) out.append(utf8, utf8_encode(cp850_to_unicode(cell.ch), utf8));
      out += '\n';
    }
    static const char kHex[] = "0123456789ABCDEF";
    for (const auto& row : image.cells) {
      for (const Cell& cell : row) {
        out += kHex[cell.attr >> 4];
        out += kHex[cell.attr & 0x0F];
      }
      out += '\n';
    }
    char line[96];
    std::snprintf(line, sizeof line, "cursor %d %d %s\n", image.cursor_row, image.cursor_col,
                  image.cursor_visible ? "shown" : "hidden");
    out += line;
    if (image.beeps > 0) {
      std::snprintf(line, sizeof line, "beeps %lu %lu %lu\n", image.beeps,
                    image.last_beep_frequency, image.last_beep_duration);
    } else {
      std::snprintf(line, sizeof line, "beeps 0\n");
    }
    out += line;
    if (!tty_file_replace(m_path.c_str(), out.data(), out.size()) && !m_reported) {
      m_reported = true;
      std::fprintf(stderr, "character screen: cannot write %s\n", m_path.c_str());
    }
  }

  std::string m_path;
  bool m_reported = false;
};

}  // namespace

std::unique_ptr<Backend> make_capture_backend(const char* path) {
  OS2_TRACE("vio: capture screen to %s", path);
  return std::make_unique<CaptureBackend>(path);
}

}  // namespace os2::vio
