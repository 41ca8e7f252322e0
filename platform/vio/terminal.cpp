// Terminal backend: the screen is drawn on the alternate screen of the
// terminal from the first change on, row by row where it changed, with
// attributes as colours (low nibble foreground, bits 4 to 6 background, bit 7
// a bright background). The terminal is put back when the process ends.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/tty.h"
#include "vio/codepage.h"
#include "vio/screen.h"

namespace os2::vio {
namespace {

// The display's colour order (blue = 1, red = 4) to the terminal's (red = 1).
const int kTermColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_colour(std::string& out, unsigned char attr) {
  int fg = attr & 0x0F;
  int bg = (attr >> 4) & 0x07;
  char sgr[32];
  std::snprintf(sgr, sizeof sgr, "\x1b[0;%d;%dm", ((fg & 8) ? 90 : 30) + kTermColour[fg & 7],
                ((attr & 0x80) ? 100 : 40) + kTermColour[bg]);
  out += sgr;
}

class TerminalBackend : public Backend {
 public:
  void show(const ScreenImage& image, bool cells_changed) override {
    // The alternate screen starts with the first cell written, not with a
    // cursor change alone.
    if (m_fd < 0 && !cells_changed) return;
    if (!start()) return;
    std::string out;
    char move[64];
    int last_attr = -1;
    for (int r = 0; r < kRows; ++r) {
      if (m_painted_once && std::memcmp(m_painted.cells[r], image.cells[r], sizeof image.cells[r]) == 0) {
        continue;
      }
      std::snprintf(move, sizeof move, "\x1b[%d;1H", r + 1);
      out += move;
      char utf8[4];
      for (const Cell& cell : image.cells[r]) {
        if (cell.attr != last_attr) {
          append_colour(out, cell.attr);
          last_attr = cell.attr;
        }
        out.append(utf8, utf8_encode(cp850_to_unicode(cell.ch), utf8));
      }
    }
    std::snprintf(move, sizeof move, "\x1b[0m\x1b[%d;%dH\x1b[?25%c", image.cursor_row + 1,
                  image.cursor_col + 1, image.cursor_visible ? 'h' : 'l');
    out += move;
    tty_write_all(m_fd, out.data(), out.size());
    std::memcpy(m_painted.cells, image.cells, sizeof image.cells);
    m_painted_once = true;
  }

  void beep(const ScreenImage&) override {
    int fd = m_fd >= 0 ? m_fd : tty_screen_fd();
    if (fd >= 0) tty_write_all(fd, "\a", 1);
  }

 private:
  bool start() {
    if (m_fd >= 0) return true;
    if (m_failed) return false;
    int fd = tty_screen_fd();
    if (fd < 0) {
      m_failed = true;
      return false;
    }
    m_fd = fd;
    tty_set_restore(fd, "\x1b[0m\x1b[?25h\x1b[?1049l");
    static const char kEnter[] = "\x1b[?1049h\x1b[H\x1b[2J";
    tty_write_all(fd, kEnter, sizeof kEnter - 1);
    tty_keep_text_output(fd);
    return true;
  }

  int m_fd = -1;
  bool m_failed = false;
  bool m_painted_once = false;
  ScreenImage m_painted;
};

}  // namespace

std::unique_ptr<Backend> make_terminal_backend() { return std::make_unique<TerminalBackend>(); }

}  // namespace os2::vio
