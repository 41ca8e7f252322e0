// Functions shared between the files of the window manager core. Callers of a
// function marked "lock held" hold mutex(); the others take it themselves.
#pragma once
#include "pm/core/state.h"

namespace os2 {
struct InputEvent;
}

namespace os2::wm {

// Message filters of WinGetMsg/WinPeekMsg.
struct Filter {
  HWND m_hwnd = 0;
  ULONG m_first = 0;
  ULONG m_last = 0;
};
bool filter_matches(const Filter& f, HWND hwnd, ULONG msg);  // lock held

ULONG now_ms();
// Calls the window procedure on this thread, keeping the window record alive
// while it runs. Returns 0 for a window that no longer exists.
MRESULT call_window(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// WinSendMsg without argument checks or tracing.
MRESULT send(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs fn on the thread that owns hwnd (directly when that is this thread),
// handling messages sent to this thread meanwhile. Returns fn's result, or 0
// when the owner thread has gone.
MRESULT run_on_owner(HWND hwnd, std::function<MRESULT()> fn);
// Processes one incoming sent message (lock held; released while it runs).
void process_sent(Lock& lk, Queue* q, std::shared_ptr<SentMsg> s);
// Answers every sent message still queued to q with 0 (lock held).
void fail_pending_sends(Queue* q);
bool post(Queue* q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // lock held

// Window table helpers (lock held).
bool is_descendant(HWND hwnd, HWND ancestor);
HWND top_level_of(HWND hwnd);
bool is_showing(HWND hwnd);
// Position of the window's lower left corner in desktop coordinates.
POINTL desktop_origin(HWND hwnd);
// Destroys the windows and timers that the queue owns without messages
// (thread ending without WinDestroyMsgQueue). Lock held.
void orphan_windows(Queue* q);
void destroy_windows_of(Queue* q);  // lock not held; sends WM_DESTROY
void remove_window_timers(HWND hwnd);  // lock held

// Retrieval steps of the get loop (lock held).
bool take_input(Queue* q, const Filter& f, bool remove, QMSG* out);
// Asks WM_HITTEST of the windows under the head mouse event when this queue
// owns the first one to ask; true when it did (the lock was released).
bool resolve_hit_test(Lock& lk, Queue* q);
bool take_timer(Queue* q, const Filter& f, bool remove, QMSG* out);
bool take_paint(Queue* q, const Filter& f, QMSG* out);
// Earliest due time of the queue's timers, or time_point::max().
Clock::time_point next_timer_due(Queue* q);
void release_input_lock(Queue* q);
bool input_pending_for(Queue* q);
// Flags drawing that the display has not shown yet; present_if_needed shows it
// (lock not held).
void note_drawn();        // lock held
bool present_pending();   // lock held
void present_if_needed();  // also in wm.h
// Pointer position in desktop PM coordinates (lock held).
POINTL pointer_pos();

// inherited_presparam of wm.h with the lock held.
ULONG inherited_presparam_locked(HWND hwnd, ULONG id, void* buf, ULONG cb);

// Focus bookkeeping when a window goes away (lock not held).
void focus_window_gone(HWND hwnd, HWND parent, HWND owner);
void focus_window_hidden(HWND hwnd);    // lock not held
void activate_for_click(HWND hwnd);     // lock not held
HWND capture_window();                  // lock held
HWND focus_window();                    // lock held
HWND active_window();                   // lock held
// Shows the arrow pointer once, at the first WinInitialize (lock not held).
void init_pointer();
// Reads the display's size once, before any window exists (lock not held).
void init_screen();
// Keyboard state updates from retrieved input and from arriving events
// (lock held).
void keystate_apply(const QMSG& m);
void keystate_phys(const InputEvent& ev);
// Registers the window manager as the display's input sink (once).
void install_input_sink();
bool system_input_empty();                 // lock held

}  // namespace os2::wm
