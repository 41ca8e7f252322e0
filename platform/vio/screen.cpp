// The process's character screen and the choice of its backend.
#include "vio/screen.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace os2::vio {
namespace {

// Holds the process's one screen image with its mutex and backend, created on first use with blank
// cells. Callers get the image from lock(), change it and hand it back with unlock(), which has
// the backend show any change before it releases the mutex. Backend calls therefore never overlap,
// and each sees a complete image.
struct ScreenState {
  std::mutex lock;
  ScreenImage image;
  std::unique_ptr<Backend> backend;

  ScreenState() {
    for (auto& row : image.cells) {
      for (auto& cell : row) cell = Cell{' ', kBlankAttr};
    }
    if (screen_on_terminal()) {
      backend = make_terminal_backend();
    } else {
      // The variable is set and not empty here, or screen_on_terminal() would have been true.
      backend = make_capture_backend(std::getenv("OS2_VIO"));
    }
  }
};

ScreenState& state() {
  static ScreenState* s = new ScreenState;  // lives to the very end of the process
  return *s;
}

}  // namespace

bool screen_on_terminal() {
  const char* setting = std::getenv("OS2_VIO");
  return !setting || !*setting || std::strcmp(setting, "terminal") == 0;
}

ScreenImage& ScreenAccess::lock() {
  ScreenState& s = state();
  s.lock.lock();
  return s.image;
}

void ScreenAccess::unlock(Change change) {
  ScreenState& s = state();
  if (change != Change::None) s.backend->show(s.image, change == Change::Cells);
  s.lock.unlock();
}

void ScreenAccess::beep(unsigned long frequency, unsigned long duration) {
  ScreenState& s = state();
  // Takes the mutex itself, so it must not be called between lock() and unlock().
  std::lock_guard<std::mutex> guard(s.lock);
  s.image.beeps++;
  s.image.last_beep_frequency = frequency;
  s.image.last_beep_duration = duration;
  s.backend->beep(s.image);
}

DisplayKind display_kind() {
  const char* v = std::getenv("OS2_VIO_DISPLAY");
  if (v && std::strcmp(v, "mono") == 0) return DisplayKind{0 /* monochrome */, 0, false};
  if (v && *v && std::strcmp(v, "color") != 0 && std::strcmp(v, "colour") != 0) {
    char* end = nullptr;
    // Base 0 also accepts hex: "0x3,4" gives adapter 3, display 4. Malformed text or a number
    // above 0xFFFF falls through to the default.
    unsigned long adapter = std::strtoul(v, &end, 0);
    if (end && *end == ',') {
      unsigned long display = std::strtoul(end + 1, &end, 0);
      if (end && *end == 0 && adapter <= 0xFFFF && display <= 0xFFFF) {
        return DisplayKind{static_cast<unsigned>(adapter), static_cast<unsigned>(display),
                           adapter != 0};
      }
    }
  }
  return DisplayKind{3 /* VGA */, 4 /* 851x colour */, true};
}

}  // namespace os2::vio
