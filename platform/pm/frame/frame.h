// The frame window inside the layer: its controls, its layout and the
// tracking of a move, shared by the frame procedure, the title bar, the
// standard window and the dialog manager.
#pragma once
#include <os2.h>

namespace os2::frame {

// The frame window procedure (WC_FRAME); WinDefDlgProc ends here too.
MRESULT EXPENTRY frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Border width of a frame in pels from its FS_* style.
LONG border_width(ULONG frame_style);
// Places the frame controls and the client (the platform's WM_FORMATFRAME).
void format(HWND frame);
// Moves the frame with the mouse (from a press on the title bar) or, with
// by_keyboard, with the arrow keys, until released / Enter; Escape puts it
// back. Runs a nested message loop on the calling thread.
void track_move(HWND frame, bool by_keyboard);

}  // namespace os2::frame
