// The per-process display: desktop size, backend choice, the scene of
// top-level surfaces, compositing, input delivery and alarms. One mutex
// guards the display's state; the compositor takes each surface's own lock
// after it (never the other way round).
#include "display/display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "display/charmap.h"
#include "display/display_internal.h"
#include "host/trace.h"
#include "resource/pointer.h"

namespace os2 {
namespace {

// Holds what the desktop should show and links the window manager's calls to an optional backend.
// Calls that need a display go through opened(), which opens it on first use, then take the lock
// again for their own work. A scene or background change is stored under the lock, the lock is
// dropped, and a frame is requested; composite_desktop builds frames from the stored scene. Input
// runs the other way: deliver_input notes the pointer position, then calls the sink with the lock
// released. Compositing, input and alarm records work without a backend too.
constexpr int k_default_width = 1024;
constexpr int k_default_height = 768;

struct DisplayState {
  std::mutex m_lock;
  bool m_open = false;
  int m_width = k_default_width;
  int m_height = k_default_height;
  std::unique_ptr<Backend> m_backend;  // null: headless
  std::vector<SceneWindow> m_scene;
  uint32_t m_background = 0x004F6F8F;  // SYSCLR_BACKGROUND
  bool m_pointer_visible = false;
  PointerImage m_pointer;
  InputSink m_sink = nullptr;
  void* m_sink_context = nullptr;
  int m_pointer_x = 0;
  int m_pointer_y = 0;
  std::vector<ULONG> m_alarms;
  std::string m_title;
};

DisplayState& state() {
  static DisplayState* s = new DisplayState;  // outlives static destructors of users
  return *s;
}

// Reads "WxH"; keeps the defaults for anything malformed or out of range.
void parse_screen(const char* text, int* width, int* height) {
  if (!text) return;
  int w = 0, h = 0;
  char tail = 0;
  // The extra %c catches trailing text: "1024x768" converts two items and passes, "1024x768a"
  // converts three and "1024" only one, so both are refused.
  if (std::sscanf(text, "%dx%d%c", &w, &h, &tail) != 2) {
    std::fprintf(stderr, "os2: OS2_SCREEN=\"%s\" is not WIDTHxHEIGHT; using %dx%d\n", text, *width,
                 *height);
    return;
  }
  if (w < 64 || h < 64 || w > 8192 || h > 8192) {
    std::fprintf(stderr, "os2: OS2_SCREEN=\"%s\" is out of range (64..8192); using %dx%d\n", text,
                 *width, *height);
    return;
  }
  *width = w;
  *height = h;
}

// At exit the window manager's objects may already be gone: no more input
// goes to them while the display thread stops.
void close_at_exit() {
  DisplayState& s = state();
  {
    // The sink goes first because display_close waits for the display thread, which could
    // otherwise still deliver an event during the wait.
    std::lock_guard<std::mutex> hold(s.m_lock);
    s.m_sink = nullptr;
    s.m_sink_context = nullptr;
  }
  display_close();
}

// Called with the lock held.
void open_locked(DisplayState& s) {
  // After display_close this runs in full again, so a reopened display reads both environment
  // variables afresh.
  if (s.m_open) return;
  s.m_open = true;
  s.m_width = k_default_width;
  s.m_height = k_default_height;
  parse_screen(std::getenv("OS2_SCREEN"), &s.m_width, &s.m_height);
  const char* choice = std::getenv("OS2_DISPLAY");
  bool want_sdl;
  if (!choice || !*choice) {
    want_sdl = sdl_display_reachable();
  } else if (std::strcmp(choice, "sdl") == 0) {
    want_sdl = true;
  } else {
    if (std::strcmp(choice, "headless") != 0)
      std::fprintf(stderr, "os2: OS2_DISPLAY=\"%s\" is neither sdl nor headless; using headless\n",
                   choice);
    want_sdl = false;
  }
  if (want_sdl) {
    // The lock is held here, so starting the backend must not wait for composite_desktop or
    // deliver_input, which both take it.
    s.m_backend.reset(make_sdl_backend(s.m_width, s.m_height));
    // Only an explicit "sdl" earns the message; when SDL was picked by the reachability test, the
    // fallback to headless is silent.
    if (!s.m_backend && choice && std::strcmp(choice, "sdl") == 0)
      std::fprintf(stderr, "os2: the SDL display cannot start; using headless\n");
  }
  // The display can be opened many times, but the exit handler must be registered once. The flag
  // is guarded by the caller's lock.
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit(close_at_exit);
  }
  OS2_TRACE("display: %s %dx%d", s.m_backend ? s.m_backend->name() : "headless", s.m_width,
            s.m_height);
}

// The lock is released on return, so callers must take it again before touching a field. The
// reference stays valid because the state is never freed.
DisplayState& opened() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  open_locked(s);
  return s;
}

}  // namespace

void display_open() { opened(); }

void display_close() {
  DisplayState& s = state();
  std::unique_ptr<Backend> backend;
  {
    std::lock_guard<std::mutex> hold(s.m_lock);
    // Makes a second close harmless, including the one at exit after an explicit close.
    if (!s.m_open) return;
    s.m_open = false;
    // Moving the backend out under the lock leaves m_backend null, so later calls skip it.
    // Destroying it under the lock could deadlock: the display thread may be waiting for that lock
    // in composite_desktop.
    backend = std::move(s.m_backend);
  }
  backend.reset();  // joins the display thread outside the lock
}

const char* display_backend_name() {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  return s.m_backend ? s.m_backend->name() : "headless";
}

int display_width() {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  return s.m_width;
}

int display_height() {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  return s.m_height;
}

void display_set_scene(const std::vector<SceneWindow>& windows_bottom_to_top) {
  DisplayState& s = opened();
  {
    std::lock_guard<std::mutex> hold(s.m_lock);
    s.m_scene.clear();
    // Entries without a surface are dropped here because composite_desktop uses m_surface without
    // a null check.
    for (const SceneWindow& w : windows_bottom_to_top)
      if (w.m_surface) s.m_scene.push_back(w);
  }
  // Must stay outside the block above: display_request_present takes the same non-recursive mutex.
  display_request_present();
}

// Compositing holds the display lock for the whole frame, so the erase waits for a running frame,
// and later frames no longer see the surface. Uses state(), so destroying a surface does not open
// a display.
void scene_forget_surface(Surface* surface) {
  DisplayState& s = state();
  {
    std::lock_guard<std::mutex> hold(s.m_lock);
    s.m_scene.erase(std::remove_if(s.m_scene.begin(), s.m_scene.end(),
                                   [surface](const SceneWindow& w) { return w.m_surface == surface; }),
                    s.m_scene.end());
  }
  display_request_present();
}

void display_set_background(uint32_t rgb) {
  DisplayState& s = opened();
  {
    std::lock_guard<std::mutex> hold(s.m_lock);
    // Keeps the low 24 bits: 0x12345678 is stored as 0x00345678.
    s.m_background = rgb & 0x00FFFFFF;
  }
  display_request_present();
}

void display_set_pointer(const PointerImage* image) {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  s.m_pointer_visible = image != nullptr;
  if (image) s.m_pointer = *image;
  // Called with the lock held, so a backend must not call current_pointer from inside
  // pointer_changed; that would lock the mutex twice.
  if (s.m_backend) s.m_backend->pointer_changed();
}

bool current_pointer(PointerImage* image) {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  if (!s.m_pointer_visible) return false;
  *image = s.m_pointer;
  return true;
}

void display_set_title(const char* title) {
  DisplayState& s = opened();
  // The backend gets UTF-8, while m_title keeps the caller's bytes so that display_title returns
  // them unconverted.
  std::string utf8 = title ? codepage_to_utf8(process_codepage(), title, std::strlen(title)) : "";
  std::lock_guard<std::mutex> hold(s.m_lock);
  s.m_title = title ? title : "";
  if (s.m_backend) s.m_backend->set_title(utf8);
}

std::string display_title() {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  return s.m_title;
}

void display_request_present() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  if (s.m_backend) s.m_backend->request_present();
}

// Locks the display first, then one surface at a time. Windows are copied from bottom to top, so a
// higher window overwrites the pels of those below it.
void composite_desktop(std::vector<uint32_t>* frame) {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  const int width = s.m_width;
  const int height = s.m_height;
  frame->assign(static_cast<size_t>(width) * height, s.m_background);
  for (const SceneWindow& w : s.m_scene) {
    Surface* surface = w.m_surface;
    std::lock_guard<std::mutex> hold_surface(surface->m_lock);
    // Clips the window to the desktop. A surface 200 pels wide at x = -50 gives x0 = 0 and x1 =
    // 150, and copying starts at its column 50 (x0 - m_x).
    int x0 = std::max(w.m_x, 0);
    int y0 = std::max(w.m_y, 0);
    int x1 = std::min(w.m_x + surface->m_width, width);
    int y1 = std::min(w.m_y + surface->m_height, height);
    for (int y = y0; y < y1; ++y) {
      const uint32_t* src = surface->row(y - w.m_y) + (x0 - w.m_x);
      std::copy(src, src + (x1 - x0), frame->data() + static_cast<size_t>(y) * width + x0);
    }
    // Cleared under the same hold of the surface lock as the copy. Composites made for
    // display_snapshot and display_read_pel clear it too.
    surface->m_dirty = false;
  }
}

// Builds a whole frame for a single pel, so display_snapshot is the cheaper way to read many.
uint32_t display_read_pel(int x, int y) {
  display_open();
  std::vector<uint32_t> frame;
  composite_desktop(&frame);
  int width = display_width();
  int height = display_height();
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  return frame[static_cast<size_t>(y) * width + x];
}

std::vector<uint32_t> display_snapshot() {
  display_open();
  std::vector<uint32_t> frame;
  composite_desktop(&frame);
  return frame;
}

bool display_read_window(std::vector<uint32_t>* pels) {
  DisplayState& s = opened();
  std::unique_lock<std::mutex> hold(s.m_lock);
  Backend* backend = s.m_backend.get();
  hold.unlock();  // the display thread composites under the lock while we wait
  return backend && backend->read_window(pels);
}

void display_set_input_sink(InputSink sink, void* context) {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  // Sink and context change together under the lock, so deliver_input copies a matching pair.
  s.m_sink = sink;
  s.m_sink_context = context;
}

void deliver_input(const InputEvent& event) {
  DisplayState& s = opened();
  InputSink sink;
  void* context;
  {
    std::lock_guard<std::mutex> hold(s.m_lock);
    switch (event.m_kind) {
      case InputKind::mouse_move:
      case InputKind::mouse_down:
      case InputKind::mouse_up:
      case InputKind::mouse_double_click:
        // Only the remembered position is clamped; the sink gets the event's own coordinates. On a
        // desktop 1024 wide, x = 1500 is remembered as 1023.
        s.m_pointer_x = std::clamp(event.m_x, 0, s.m_width - 1);
        s.m_pointer_y = std::clamp(event.m_y, 0, s.m_height - 1);
        break;
      default:
        break;
    }
    sink = s.m_sink;
    context = s.m_sink_context;
  }
  // Called without the lock, so the sink may itself call display functions that take it.
  if (sink) sink(event, context);
}

// Runs the sink on the caller's thread, so the sink has finished when this returns.
void inject_input(const InputEvent& event) { deliver_input(event); }

void display_pointer_position(int* x, int* y) {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  if (x) *x = s.m_pointer_x;
  if (y) *y = s.m_pointer_y;
}

void play_alarm(ULONG style) {
  DisplayState& s = opened();
  std::lock_guard<std::mutex> hold(s.m_lock);
  // Recorded before the backend is asked, so headless runs can check alarms as well.
  s.m_alarms.push_back(style);
  if (s.m_backend) s.m_backend->alarm(style);
}

// Returns a copy. The list survives display_close, and reading it does not open a display.
std::vector<ULONG> display_alarms() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  return s.m_alarms;
}

void display_reset_alarms() {
  DisplayState& s = state();
  std::lock_guard<std::mutex> hold(s.m_lock);
  s.m_alarms.clear();
}

}  // namespace os2
