// The per-process display: the desktop framebuffer into which the top-level
// surfaces are composited, and the backend that shows it.
//
// Backends: "sdl" (a real window; all SDL calls run on a display thread of
// its own) and "headless" (no window; always available). OS2_DISPLAY picks
// one; the default is sdl when a display is reachable and SDL2 was built in.
// OS2_SCREEN ("1024x768" by default) gives the desktop size in pels.
//
// The window manager publishes the scene (its top-level surfaces with their
// desktop positions, bottom to top), asks for frames, and registers one sink
// that receives all input, real or injected by the robot, on the same path.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "display/surface.h"
#include "os2/types.h"

namespace os2 {

struct PointerImage;

enum class InputKind {
  mouse_move,
  mouse_down,
  mouse_up,
  mouse_double_click,
  key_down,
  key_up,
  quit,  // the user closed the display window
};

struct InputEvent {
  InputKind m_kind = InputKind::mouse_move;
  int m_button = 0;       // mouse: 1 left, 2 right, 3 middle
  int m_x = 0;            // mouse: desktop device pels, top-left origin
  int m_y = 0;
  USHORT m_flags = 0;     // keys: KC_* (KC_CHAR, KC_VIRTUALKEY, KC_SCANCODE, KC_SHIFT, KC_KEYUP ...)
  USHORT m_vk = 0;        // keys: VK_* when KC_VIRTUALKEY is set
  USHORT m_char = 0;      // keys: the character in the process code page when KC_CHAR is set
  UCHAR m_scan = 0;       // keys: hardware scan code (PC set 1)
  UCHAR m_repeat = 1;
};

using InputSink = void (*)(const InputEvent& event, void* context);

// One top-level window in the scene.
struct SceneWindow {
  Surface* m_surface = nullptr;
  int m_x = 0;  // desktop device position of the surface's top-left pel
  int m_y = 0;
};

// Opens the display on first use (reading OS2_DISPLAY and OS2_SCREEN).
// Every function below opens it implicitly.
void display_open();
// Stops the display thread and closes the window; the display may be opened
// again afterwards. Also run at process exit.
void display_close();

// "sdl" or "headless".
const char* display_backend_name();
int display_width();
int display_height();

// Replaces the scene: windows bottom to top. Surfaces are not owned; a
// surface that is destroyed leaves the scene by itself.
void display_set_scene(const std::vector<SceneWindow>& windows_bottom_to_top);
void display_set_background(uint32_t rgb);
// The mouse pointer shape (copied); null hides the pointer. It is drawn in
// the SDL window only, never in screenshots or pel reads.
void display_set_pointer(const PointerImage* image);
// The SDL window's title, in the process code page (kept on every backend).
void display_set_title(const char* title);
// The last title given to display_set_title ("" before the first).
std::string display_title();
// Asks for a new frame soon (cheap; frames are coalesced).
void display_request_present();

// Composites the scene now and reads one desktop pel (device coordinates);
// 0 outside the desktop.
uint32_t display_read_pel(int x, int y);
// Composites the scene into a copy of the whole desktop (width*height pels).
std::vector<uint32_t> display_snapshot();
// Writes the composited desktop as an RGB PNG to a host path. Returns 0, or
// an OS/2 error code (ERROR_OPEN_FAILED, ERROR_WRITE_FAULT).
ULONG capture_png(const char* host_path);

// The pels the SDL window really shows (read back from the renderer, scaled
// to the desktop size). False on the headless backend.
bool display_read_window(std::vector<uint32_t>* pels);

// Registers the sink that receives every input event (one sink; null
// removes it). Events come from the display thread for real input and from
// the caller's thread for injected input, so the sink must be thread-safe.
void display_set_input_sink(InputSink sink, void* context);
// Feeds an event through the same path as real input (the robot's way in).
void inject_input(const InputEvent& event);
// The last mouse position seen (desktop device pels).
void display_pointer_position(int* x, int* y);

// WinAlarm's sound: records the alarm and beeps where audio exists.
void play_alarm(ULONG style);
// Alarms recorded since the start or since the last reset, oldest first.
std::vector<ULONG> display_alarms();
void display_reset_alarms();

}  // namespace os2
