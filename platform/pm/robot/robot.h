// The robot: drives the desktop the way a person would. Every action goes
// through the display's input path (inject_input), so it reaches the queue of
// the thread that owns the target window exactly as real input does. Tests
// call these functions in process; with OS2_ROBOT set the same commands are
// served on a Unix socket at that path (see docs/robot.md).
//
// Functions may be called from any thread, also one without a message queue.
// None of them waits for the input to be handled: call wait_idle for that.
#pragma once
#include <os2.h>

#include <string>
#include <vector>

namespace os2::robot {

// Finds a window by path: elements separated by '/', the first one among the
// top-level windows, each further one among the children of the previous.
// An element is a decimal window id, "'text'" (the window text, exact), or
// "active" (first element only: the active top-level window). A path that
// is just "'text'" searches every visible window by its text. 0 if none.
HWND find(const char* path);

// Mouse actions at the centre of a window or at a desktop point (PM
// coordinates, lower-left origin). button: 1 left, 2 right, 3 middle.
bool click(HWND hwnd, int button = 1);
bool double_click(HWND hwnd, int button = 1);
bool click_at(LONG x, LONG y, int button = 1);
bool double_click_at(LONG x, LONG y, int button = 1);
bool move_to(LONG x, LONG y);

// Presses and releases one key: "Enter", "Tab", "Esc", "F1", "Down", "a",
// "Shift+Tab", "Ctrl+Alt+Del", "Alt+x" ... Returns false for an unknown name.
bool press(const char* key_spec);
// Types text (process code page), one key per character.
bool type_text(const char* text);

// Waits until every queue is idle: no input pending, and each queue has
// nothing to retrieve while its thread waits for a message or for the answer
// to a send (a send is open until its receiver takes it); true when that
// held twice in a row, a few milliseconds apart, within timeout_ms.
bool wait_idle(int timeout_ms = 5000);
// The same for the thread that owns hwnd alone: its queue idle twice in a
// row while other threads may go on working (a window that stays responsive
// while a worker thread is busy).
bool wait_idle_window(HWND hwnd, int timeout_ms = 5000);

// The window's text, read with the platform's query message.
std::string text(HWND hwnd);

// A control's state as "key=value" fields separated by blanks: always
// id, visible, enabled and focus; then the fields of the reader registered
// for the window's class (docs/robot.md).
std::string state(HWND hwnd);
// A reader appends fields for windows of one class (WC_* atom or name).
using Reader = void (*)(HWND hwnd, std::string* fields);
void register_reader(PCSZ class_name, Reader reader);

// List and combo boxes: the selected item indexes (ascending) and the item
// texts, read with LM_QUERYSELECTION and LM_QUERYITEMTEXT.
std::vector<LONG> selected_items(HWND hwnd);
std::vector<std::string> list_items(HWND hwnd);

// Presents pending drawing and writes the desktop as a PNG (host path).
// Returns 0 or an OS/2 error code.
ULONG screenshot(const char* host_path);

// Runs one command line of the channel protocol and returns the answer line
// ("ok ..." or "error ..."), without the newline.
std::string run_command(const std::string& line);

}  // namespace os2::robot
