// What every control shares: notifying the owner, the text of a window kept
// in the window record, per-window state tables, fonts by presentation
// parameter, and the few drawing helpers of the grey dialog look.
#pragma once
#include <os2.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace os2 {
struct Font;
}

namespace os2::ctl {

// Sends WM_CONTROL (id, code) with mp2 to the control's owner; returns its answer.
MRESULT notify(HWND hwnd, USHORT code, MPARAM mp2);

// Answers WM_QUERYWINDOWPARAMS from text; true when msg was one of the two
// text messages. For WM_SETWINDOWPARAMS with WPM_TEXT, *new_text receives the
// text and *set is true: the control stores it and does what follows.
bool text_params(HWND hwnd, ULONG msg, MPARAM mp1, const std::string& text, MRESULT* result,
                 std::string* new_text, bool* set);

// The two text messages for a control that keeps its text in the window
// record: answers the query, stores a new text and repaints the window.
MRESULT window_text_params(HWND hwnd, ULONG msg, MPARAM mp1);

// Per-window state of one control class, created on WM_CREATE and dropped on
// WM_DESTROY. A window's state is only touched on the window's own thread;
// the lock guards the table.
template <class T>
class StateTable {
 public:
  T* create(HWND hwnd) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto& slot = m_states[hwnd];
    slot.reset(new T());
    return slot.get();
  }
  T* get(HWND hwnd) {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_states.find(hwnd);
    return it == m_states.end() ? nullptr : it->second.get();
  }
  void drop(HWND hwnd) {
    std::unique_ptr<T> gone;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_states.find(hwnd);
    if (it == m_states.end()) return;
    gone = std::move(it->second);
    m_states.erase(it);
  }

 private:
  std::mutex m_lock;
  std::map<HWND, std::unique_ptr<T>> m_states;
};

// The font of a window: PP_FONTNAMESIZE along the owner chain, else the system font.
Font* window_font(HWND hwnd);
// Selects window_font into a presentation space.
void use_window_font(HWND hwnd, HPS hps);
// Line height and average character width of the window's font, in pels.
LONG line_height(HWND hwnd);
LONG text_width(HWND hwnd, const char* text, LONG len);

// The height a list box needs to show rows whole items (its border and
// scroll bars included); 0 for a window that is no list box.
LONG list_height_for_rows(HWND list, LONG rows);
// The height of one item of a list box; 0 for a window that is no list box.
LONG list_item_height(HWND list);

void draw_line(HPS hps, LONG x1, LONG y1, LONG x2, LONG y2, LONG color);
// A one-pel rectangle outline (inclusive-exclusive RECTL, as windows use).
void draw_outline(HPS hps, const RECTL& rect, LONG color);
// The two-tone edge of a raised (buttons) or sunken (fields) area, width 1 or 2.
void draw_bevel(HPS hps, const RECTL& rect, bool raised, int width);

// The mnemonic character of a text ("~Open" gives 'O', upper-cased), 0 when none.
char mnemonic_of(const char* text);
// A text with the tilde marks removed (a doubled "~~" keeps one).
std::string strip_mnemonic(const std::string& text);

// True while the window and all its ancestors are enabled.
bool enabled(HWND hwnd);

}  // namespace os2::ctl
