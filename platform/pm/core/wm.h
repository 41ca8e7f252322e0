// What the rest of the layer (frames, dialogs, controls, menus, the robot)
// needs from the window manager core beyond the OS/2 face. None of these take
// the caller's locks; all may be called from any thread unless noted.
#pragma once
#include <os2.h>

#include <string>
#include <vector>

namespace os2::wm {

// Runs fn once, at the first WinInitialize of the process (register the
// system classes there). Call from a static initialiser.
void add_init_hook(void (*fn)());
// The calling thread's WinGetLastError value (severity error).
void set_last_error(ULONG pmerr_code);
// The calling thread's anchor block when it has a message queue, else 0.
HAB current_hab();
// Called on the thread that changed the activation, after WM_ACTIVATE(TRUE)
// went to the newly active top-level window (0 when none is active).
void add_activation_hook(void (*fn)(HWND new_active));

// Registers a class process-wide (WC_* atom or name), visible to every thread.
bool register_system_class(PCSZ name, PFNWP proc, ULONG class_style, ULONG cb_words);
// Marks a control procedure of the layer whose handling of a window text
// (WM_SETWINDOWPARAMS) only stores the text under the window lock and
// invalidates the window: WinSetWindowText from another thread then calls it
// on the calling thread, where a send would hand over to the owner's thread
// and back (the owner still paints, woken by the invalidation). A window
// subclassed away from that procedure gets the send.
void allow_text_from_any_thread(PFNWP proc);
// The class name of a window ("#3" for WC_BUTTON, or the registered name).
std::string class_name(HWND hwnd);
// True when the window's class is the given WC_* atom or name.
bool is_class(HWND hwnd, PCSZ name);

// Window record access (each is one locked read or write of the record).
ULONG style(HWND hwnd);
void set_style_bits(HWND hwnd, ULONG bits, ULONG mask);
USHORT id(HWND hwnd);
HWND parent(HWND hwnd);
HWND owner(HWND hwnd);
bool is_descendant_of(HWND hwnd, HWND ancestor);
// The window's ancestor that is a child of the desktop (itself if it is one).
HWND top_level(HWND hwnd);
// Children from the top of the z-order to the bottom.
std::vector<HWND> children(HWND hwnd);
// True when the calling thread owns the window.
bool is_own_window(HWND hwnd);

// Text kept in the window record for controls that store their text there
// (the core does not read it: WinQueryWindowText asks the window procedure).
std::string text(HWND hwnd);
void set_text(HWND hwnd, const std::string& text);

// Focus saved per top-level window (restored by WinSetActiveWindow).
HWND saved_focus(HWND top);
void set_saved_focus(HWND top, HWND focus);

// A nested message loop on the calling thread's queue: gets and dispatches
// messages until done(ctx) returns true (checked after every message) or a
// WM_QUIT arrives. A WM_QUIT is put back into the queue so the outer loop
// sees it too. Returns false when it ended through WM_QUIT.
bool run_modal_loop(HAB hab, bool (*done)(void*), void* ctx);

// Presentation parameter lookup following the owner chain as the platform
// does for inherited values; returns the number of bytes copied, 0 if none.
ULONG inherited_presparam(HWND hwnd, ULONG id, void* buf, ULONG cb);

// The robot's view of the queues: true when every queue waits with nothing
// to retrieve, no input is waiting and no send between threads is open.
bool all_queues_idle();
// The same for the one queue of the thread that owns hwnd (false for no
// such window): other threads may be busy meanwhile.
bool window_queue_idle(HWND hwnd);
// Hands pending scene changes and drawing to the display now.
void present_if_needed();

}  // namespace os2::wm
