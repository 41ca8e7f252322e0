// The one character screen of the process: 80 x 25 cells, the cursor and the
// beep record, shown through a backend after every change. The backend is
// chosen at the first call from OS2_VIO: "terminal" (the default) or a file
// that receives the whole screen on every change.
#pragma once
#include <memory>

namespace os2::vio {

constexpr int kRows = 25;
constexpr int kCols = 80;
constexpr unsigned char kBlankAttr = 0x07;

struct Cell {
  unsigned char ch;
  unsigned char attr;
};

struct ScreenImage {
  Cell cells[kRows][kCols];
  int cursor_row = 0;
  int cursor_col = 0;
  bool cursor_visible = true;
  unsigned long beeps = 0;
  unsigned long last_beep_frequency = 0;
  unsigned long last_beep_duration = 0;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen after a change of its cells, or only of its cursor.
  virtual void show(const ScreenImage& image, bool cells_changed) = 0;
  // Makes a beep heard or recorded; image already counts it.
  virtual void beep(const ScreenImage& image) = 0;
};

std::unique_ptr<Backend> make_terminal_backend();
// True when OS2_VIO chooses the terminal (unset, empty or "terminal").
bool screen_on_terminal();
std::unique_ptr<Backend> make_capture_backend(const char* path);

// What VioGetConfig reports, from OS2_VIO_DISPLAY: "mono", "color" (the
// default) or "<adapter>,<display>" as numbers.
struct DisplayKind {
  unsigned adapter;
  unsigned display;
  bool colour;
};
DisplayKind display_kind();

enum class Change { None, Cursor, Cells };

class ScreenAccess {
 public:
  static ScreenImage& lock();
  static void unlock(Change change);
  static void beep(unsigned long frequency, unsigned long duration);
};

// Runs fn on the screen under its lock; fn answers what it changed, and the
// backend shows any change.
template <typename Fn>
void with_screen(Fn fn) {
  ScreenImage& image = ScreenAccess::lock();
  Change change = fn(image);
  ScreenAccess::unlock(change);
}

}  // namespace os2::vio
