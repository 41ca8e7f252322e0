// Inside the display: the state shared by the compositor and the backends.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/display.h"

namespace os2 {

// Drops a surface from the scene (before it is freed).
void scene_forget_surface(Surface* surface);

// Composites the scene into frame (resized to the desktop). Safe from any
// thread.
void composite_desktop(std::vector<uint32_t>* frame);

// Hands an event to the sink after updating the pointer position.
void deliver_input(const InputEvent& event);

// A backend that shows the desktop. All calls come from the display module;
// the backend runs its own thread when it needs one.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual const char* name() const = 0;
  virtual void request_present() = 0;
  virtual void set_title(const std::string& utf8_title) = 0;
  virtual void pointer_changed() = 0;
  virtual void alarm(ULONG style) = 0;
  // Reads back the pels the window shows, scaled down to desktop size.
  // False when that is not possible.
  virtual bool read_window(std::vector<uint32_t>* pels) = 0;
};

// The SDL backend, or null when SDL cannot start (or was not built in).
Backend* make_sdl_backend(int width, int height);
// Whether a display server looks reachable for SDL.
bool sdl_display_reachable();

// The pointer image currently set (copied under the display lock); false when
// hidden.
bool current_pointer(struct PointerImage* image);

}  // namespace os2
