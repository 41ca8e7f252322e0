// The SDL2 backend: one window showing the whole desktop, scaled in integer
// steps. Every SDL call runs on the display thread this backend starts;
// other threads only set flags and push a wake-up event (SDL_PushEvent is
// thread-safe), so no SDL state is ever touched from two threads.
// It lives in a module of its own (libos2sdl.so), loaded only when a window
// is wanted, so character-mode programs never map SDL and its libraries.
#include "display/display_internal.h"

#include <SDL.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "display/charmap.h"
#include "display/sdl_keys.h"
#include "resource/pointer.h"

namespace os2 {

namespace {

// Runs an SDL window on its own thread and shows the composited desktop in it. start() launches
// run() and waits until the video set-up has succeeded or failed. After that the public methods
// leave requests in fields, under m_lock or as atomics, and call wake(); run() handles the SDL
// events, collects the requests and carries them out. Input goes the other way: handle() turns SDL
// events into InputEvents for deliver_input(). read_window() is the request whose caller waits for
// an answer, through m_changed.
class SdlBackend : public Backend {
 public:
  SdlBackend(int width, int height) : m_width(width), m_height(height) {}
  ~SdlBackend() override { stop(); }

  bool start();
  const char* name() const override { return "sdl"; }
  void request_present() override;
  void set_title(const std::string& utf8_title) override;
  void pointer_changed() override;
  void alarm(ULONG style) override;
  bool read_window(std::vector<uint32_t>* pels) override;

 private:
  void run();
  bool init_video();
  void shut_video();
  void wake();
  void handle(const SDL_Event& event);
  void handle_key(const SDL_KeyboardEvent& key, bool down);
  void handle_text(const char* utf8);
  void present();
  void apply_pointer();
  void beep(ULONG style);
  void serve_read_request();
  void stop();

  const int m_width;
  const int m_height;
  std::thread m_thread;
  // Event number that SDL hands out in init_video(); while it is 0, wake() does nothing.
  Uint32 m_wake_type = 0;
  // True while a wake-up event sits in the SDL queue, so a burst of requests pushes one event
  // instead of many.
  std::atomic<bool> m_wake_pending{false};
  // Starts true so that the first pass of the loop draws the desktop without being asked.
  std::atomic<bool> m_present_pending{true};
  std::atomic<bool> m_stop{false};

  std::mutex m_lock;  // guards the requests below and the start handshake
  std::condition_variable m_changed;
  int m_started = 0;  // 0 starting, 1 running, -1 failed
  bool m_title_pending = false;
  std::string m_title = "OS/2";
  bool m_pointer_pending = true;
  std::vector<ULONG> m_alarms_pending;
  // The read handshake: the reader sets m_read_requested and clears m_read_done; the display
  // thread fills in the result and sets m_read_done last, all under m_lock.
  bool m_read_requested = false;
  bool m_read_done = false;
  bool m_read_ok = false;
  std::vector<uint32_t> m_read_pels;

  // Display-thread state.
  SDL_Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_texture = nullptr;
  SDL_Cursor* m_cursor = nullptr;
  SDL_AudioDeviceID m_audio = 0;
  // Stays set after the first failure to open audio, so later alarms are silent instead of
  // retrying the device.
  bool m_audio_failed = false;
  std::vector<uint32_t> m_frame;
  // Scan code and shift state of the latest key event, kept because SDL's text event carries
  // neither; handle_text() puts them into its character events.
  UCHAR m_last_scan = 0;
  USHORT m_last_flags = 0;
};

// A failed start still leaves a joinable thread, which stop() joins when the object is deleted.
bool SdlBackend::start() {
  m_thread = std::thread([this] { run(); });
  std::unique_lock<std::mutex> hold(m_lock);
  m_changed.wait(hold, [this] { return m_started != 0; });
  return m_started > 0;
}

// Does nothing if the thread was never started or has been joined already. m_stop is set before
// the wake-up so that the loop sees it when it comes round.
void SdlBackend::stop() {
  if (!m_thread.joinable()) return;
  m_stop = true;
  wake();
  m_thread.join();
}

void SdlBackend::wake() {
  // The exchange lets one caller through; the others rely on the event that is already queued.
  if (m_wake_type == 0 || m_wake_pending.exchange(true)) return;
  SDL_Event event;
  std::memset(&event, 0, sizeof event);
  event.type = m_wake_type;
  // If the push failed no event will come to clear the flag, so it is cleared here; otherwise
  // every later wake-up would be swallowed.
  if (SDL_PushEvent(&event) != 1) m_wake_pending = false;
}

void SdlBackend::request_present() {
  m_present_pending = true;
  wake();
}

void SdlBackend::set_title(const std::string& utf8_title) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_title = utf8_title;
    m_title_pending = true;
  }
  wake();
}

void SdlBackend::pointer_changed() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pointer_pending = true;
  }
  wake();
}

void SdlBackend::alarm(ULONG style) {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_alarms_pending.push_back(style);
  }
  wake();
}

// Asks the display thread for the pels of the window as rendered and blocks until they arrive. It
// must not be called on the display thread, which would then wait for itself. The result is false
// after ten seconds without an answer, when the read failed, or when the backend shut down
// meanwhile; *pels is then left as it was.
bool SdlBackend::read_window(std::vector<uint32_t>* pels) {
  std::unique_lock<std::mutex> hold(m_lock);
  m_read_requested = true;
  m_read_done = false;
  // The lock is dropped around the present request and taken again for the wait; an answer given
  // in between is not lost, because the wait tests m_read_done first.
  hold.unlock();
  request_present();
  hold.lock();
  if (!m_changed.wait_for(hold, std::chrono::seconds(10), [this] { return m_read_done; }))
    return false;
  if (m_read_ok) *pels = m_read_pels;
  return m_read_ok;
}

bool SdlBackend::init_video() {
  // Without this SDL installs its own handlers for SIGINT and SIGTERM and turns them into quit
  // events, taking them away from the host process.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
  m_wake_type = SDL_RegisterEvents(1);
  if (m_wake_type == static_cast<Uint32>(-1)) return false;
  int scale = 1;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) == 0) {
    // Leave room for the window decorations and panels.
    int by_width = (mode.w - 32) / m_width;
    // A 1920x1080 screen and a 640x480 desktop give 1888 / 640 = 2 and 984 / 480 = 2, so the
    // window opens at 1280x960. A screen that is too small gives 0, which the next line raises to
    // 1.
    int by_height = (mode.h - 96) / m_height;
    scale = std::max(1, std::min(by_width, by_height));
  }
  m_window = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              m_width * scale, m_height * scale, SDL_WINDOW_RESIZABLE);
  if (!m_window) return false;
  m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED);
  if (!m_renderer) m_renderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
  if (!m_renderer) return false;
  // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Besides scaling the drawing, the logical size makes SDL report mouse positions in desktop
  // pels, so handle() can pass them on without converting them.
  SDL_RenderSetLogicalSize(m_renderer, m_width, m_height);
  SDL_RenderSetIntegerScale(m_renderer, SDL_TRUE);
  // In SDL this format is 32 bits per pel with an unused top byte, which matches the 0x00RRGGBB
  // pels of the compositor.
  m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                m_width, m_height);
  if (!m_texture) return false;
  SDL_StartTextInput();
  return true;
}

// Also cleans up after an init_video() that stopped halfway, hence the tests. The texture goes
// before its renderer and the renderer before its window, and SDL_Quit comes last.
void SdlBackend::shut_video() {
  if (m_audio) SDL_CloseAudioDevice(m_audio);
  if (m_cursor) SDL_FreeCursor(m_cursor);
  if (m_texture) SDL_DestroyTexture(m_texture);
  if (m_renderer) SDL_DestroyRenderer(m_renderer);
  if (m_window) SDL_DestroyWindow(m_window);
  m_audio = 0;
  m_cursor = nullptr;
  m_texture = nullptr;
  m_renderer = nullptr;
  m_window = nullptr;
  SDL_Quit();
}

// The display thread's whole life: set up, report the outcome to start(), loop until m_stop, tear
// down. Set-up and tear-down happen here so that SDL is used from the thread that initialised it.
void SdlBackend::run() {
  bool ok = init_video();
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_started = ok ? 1 : -1;
  }
  m_changed.notify_all();
  if (!ok) {
    shut_video();
    return;
  }
  while (!m_stop) {
    SDL_Event event;
    // The timeout makes the loop look at m_stop and the requests at least every 100 ms while idle,
    // even if a wake-up event could not be queued.
    if (SDL_WaitEventTimeout(&event, 100)) {
      handle(event);
      while (SDL_PollEvent(&event)) handle(event);
    }
    std::vector<ULONG> alarms;
    bool title_pending, pointer_pending;
    std::string title;
    {
      // Requests are only copied out under the lock; the SDL calls follow without it, so threads
      // posting new requests do not wait for window work.
      std::lock_guard<std::mutex> hold(m_lock);
      alarms.swap(m_alarms_pending);
      title_pending = m_title_pending;
      pointer_pending = m_pointer_pending;
      m_title_pending = m_pointer_pending = false;
      title = m_title;
    }
    if (title_pending) SDL_SetWindowTitle(m_window, title.c_str());
    if (pointer_pending) apply_pointer();
    for (ULONG style : alarms) beep(style);
    // The flag is cleared before drawing, so a request that arrives during present() causes
    // another frame rather than being lost.
    if (m_present_pending.exchange(false)) present();
  }
  shut_video();
  // A reader still waiting gets a clear failure instead of a hang.
  std::lock_guard<std::mutex> hold(m_lock);
  if (m_read_requested) {
    m_read_requested = false;
    m_read_ok = false;
    m_read_done = true;
    m_changed.notify_all();
  }
}

void SdlBackend::present() {
  // A read asked for while this frame is being composited may miss what was
  // drawn just before it: the next frame, which the request asked for, serves it.
  bool serve_read;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    serve_read = m_read_requested;
  }
  composite_desktop(&m_frame);
  SDL_UpdateTexture(m_texture, nullptr, m_frame.data(), m_width * 4);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
  if (serve_read) serve_read_request();
  SDL_RenderPresent(m_renderer);
}

// Reads the rendered frame back before it is presented and samples one
// window pel per desktop pel.
void SdlBackend::serve_read_request() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // The reader may have been answered since present() looked, so the request is checked again.
    if (!m_read_requested) return;
  }
  // The output size is in real window pels, which differs from the desktop size when the window is
  // scaled or has borders.
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(m_renderer, &out_w, &out_h);
  std::vector<uint32_t> out(static_cast<size_t>(out_w) * out_h);
  bool ok = out_w > 0 && out_h > 0 &&
            SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGB888, out.data(), out_w * 4) == 0;
  std::vector<uint32_t> pels;
  if (ok) {
    SDL_Rect viewport;
    SDL_RenderGetViewport(m_renderer, &viewport);
    float sx = 1, sy = 1;
    SDL_RenderGetScale(m_renderer, &sx, &sy);
    int left = static_cast<int>(std::lround(viewport.x * sx));
    int top = static_cast<int>(std::lround(viewport.y * sy));
    int scale = std::max(1, static_cast<int>(std::lround(sx)));
    pels.resize(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height && ok; ++y)
      for (int x = 0; x < m_width; ++x) {
        // Takes the top-left pel of each scaled block: with left 40, top 0 and scale 2, desktop
        // pel (10, 5) comes from column 60, row 10.
        int ox = left + x * scale;
        int oy = top + y * scale;
        // A window smaller than the scaled desktop cannot supply every pel, so the whole read
        // fails; clearing ok also ends the outer loop.
        if (ox >= out_w || oy >= out_h) {
          ok = false;
          break;
        }
        pels[static_cast<size_t>(y) * m_width + x] = out[static_cast<size_t>(oy) * out_w + ox] & 0x00FFFFFF;
      }
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_read_requested = false;
  m_read_ok = ok;
  // After a failure this may be empty or half filled, which does no harm because read_window()
  // copies it only when m_read_ok is set.
  m_read_pels.swap(pels);
  m_read_done = true;
  m_changed.notify_all();
}

// Shows the current pointer image as the SDL cursor, or hides the cursor when there is no image or
// its size is not positive. If SDL cannot build the new cursor, the previous one stays in use.
void SdlBackend::apply_pointer() {
  PointerImage image;
  if (!current_pointer(&image) || image.m_width <= 0 || image.m_height <= 0) {
    SDL_ShowCursor(SDL_DISABLE);
    return;
  }
  SDL_Surface* pic = SDL_CreateRGBSurfaceWithFormat(0, image.m_width, image.m_height, 32,
                                                     SDL_PIXELFORMAT_ARGB8888);
  if (!pic) return;
  // Copied row by row because SDL may pad its rows, making pitch larger than the width times 4.
  for (int y = 0; y < image.m_height; ++y)
    std::memcpy(static_cast<char*>(pic->pixels) + y * pic->pitch,
                image.m_pels.data() + static_cast<size_t>(y) * image.m_width, image.m_width * 4);
  SDL_Cursor* cursor = SDL_CreateColorCursor(pic, image.m_hot_x, image.m_hot_y);
  SDL_FreeSurface(pic);
  if (!cursor) return;
  SDL_SetCursor(cursor);
  SDL_ShowCursor(SDL_ENABLE);
  // The old cursor is freed only after the new one is active, so the cursor in use is never the
  // one being freed.
  if (m_cursor) SDL_FreeCursor(m_cursor);
  m_cursor = cursor;
}

// A short square-wave beep; a lower tone for errors and warnings.
void SdlBackend::beep(ULONG style) {
  if (m_audio_failed) return;
  if (!m_audio) {
    SDL_AudioSpec want, have;
    SDL_zero(want);
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    // Audio is opened at the first alarm, so a program that never beeps does not hold a sound
    // device.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        (m_audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0)) == 0) {
      m_audio_failed = true;
      return;
    }
    // SDL opens devices paused; without this the queued samples would never play.
    SDL_PauseAudioDevice(m_audio, 0);
  }
  const int rate = 22050;
  const int hz = style == 0 ? 880 : 440;  // WA_WARNING is 0
  std::vector<int16_t> wave(rate / 8);
  // 22050 / 8 gives 2756 samples, an eighth of a second. At 440 Hz, i * 880 / 22050 goes up by one
  // about every 25 samples, and its parity picks the sign of the wave.
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = ((i * 2 * hz / rate) % 2) ? 6000 : -6000;
  SDL_QueueAudio(m_audio, wave.data(), static_cast<Uint32>(wave.size() * sizeof(int16_t)));
}

void SdlBackend::handle(const SDL_Event& event) {
  InputEvent in;
  // Tested outside the switch because the number is known only at run time. Clearing the flag
  // before run() collects the requests means that anything posted later pushes a fresh event.
  if (event.type == m_wake_type) {
    m_wake_pending = false;
    return;
  }
  switch (event.type) {
    case SDL_QUIT:
      in.m_kind = InputKind::quit;
      deliver_input(in);
      break;
    case SDL_WINDOWEVENT:
      // Setting the flag is enough here: run() tests it right after the events have been drained.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        m_present_pending = true;
      break;
    case SDL_MOUSEMOTION:
      in.m_kind = InputKind::mouse_move;
      in.m_x = event.motion.x;
      in.m_y = event.motion.y;
      deliver_input(in);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      int button = event.button.button == SDL_BUTTON_LEFT    ? 1
                   : event.button.button == SDL_BUTTON_RIGHT ? 2
                   : event.button.button == SDL_BUTTON_MIDDLE ? 3
                                                              : 0;
      // Other buttons, such as the side buttons, are dropped.
      if (button == 0) break;
      in.m_button = button;
      in.m_x = event.button.x;
      in.m_y = event.button.y;
      // The window manager tells double clicks from presses itself.
      in.m_kind = event.type == SDL_MOUSEBUTTONUP ? InputKind::mouse_up : InputKind::mouse_down;
      deliver_input(in);
      break;
    }
    case SDL_KEYDOWN:
      handle_key(event.key, true);
      break;
    case SDL_KEYUP:
      handle_key(event.key, false);
      break;
    case SDL_TEXTINPUT:
      handle_text(event.text.text);
      break;
    default:
      break;
  }
}

void SdlBackend::handle_key(const SDL_KeyboardEvent& key, bool down) {
  KeyTranslation t = translate_sdl_key(key.keysym.sym, key.keysym.scancode, key.keysym.mod, down,
                                       key.repeat != 0);
  // Stored before the early return, since a key that emits nothing here is the very one whose text
  // event needs these values.
  m_last_scan = t.m_scan;
  m_last_flags = t.m_shift_flags;
  if (!t.m_emit) return;  // the character arrives with SDL_TEXTINPUT
  InputEvent in;
  in.m_kind = down ? InputKind::key_down : InputKind::key_up;
  in.m_flags = t.m_flags;
  in.m_vk = t.m_vk;
  in.m_char = t.m_char;
  in.m_scan = t.m_scan;
  deliver_input(in);
}

// Decodes UTF-8 and sends one key-down event per character that the process code page can express.
// Bytes C3 A9 give 0x03 with one byte to follow, then (0x03 << 6) | 0x29 = 0xE9.
void SdlBackend::handle_text(const char* utf8) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p) {
    uint32_t code;
    int extra;
    if (*p < 0x80) {
      code = *p;
      extra = 0;
    } else if ((*p & 0xE0) == 0xC0) {
      code = *p & 0x1F;
      extra = 1;
    } else if ((*p & 0xF0) == 0xE0) {
      code = *p & 0x0F;
      extra = 2;
    } else {
      code = *p & 0x07;
      extra = 3;
    }
    ++p;
    // Stops at the first byte that is not a continuation byte, including the final zero, so a
    // cut-off sequence does not read past the end of the string.
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i, ++p) code = (code << 6) | (*p & 0x3F);
    int byte = unicode_to_codepage(process_codepage(), code);
    // Characters without a code page equivalent are skipped, and the rest of the text is still
    // delivered.
    if (byte <= 0) continue;
    InputEvent in;
    in.m_kind = InputKind::key_down;
    in.m_flags = KC_CHAR | KC_SCANCODE | m_last_flags;
    in.m_char = static_cast<USHORT>(byte);
    in.m_scan = m_last_scan;
    if (byte == ' ') {
      in.m_flags |= KC_VIRTUALKEY;
      in.m_vk = VK_SPACE;
    }
    deliver_input(in);
  }
}

}  // namespace

}  // namespace os2

// C linkage keeps the name unmangled so that the loader can find it with dlsym. The caller owns
// the returned backend; null means the window could not be set up.
extern "C" os2::Backend* os2_sdl_make_backend(int width, int height) {
  os2::SdlBackend* backend = new os2::SdlBackend(width, height);
  if (!backend->start()) {
    delete backend;
    return nullptr;
  }
  return backend;
}
