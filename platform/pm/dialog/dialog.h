// The dialog manager inside the layer: the state of each dialog window and
// the keyboard interface shared by WinDefDlgProc and the message box.
#pragma once
#include <os2.h>

namespace os2::dlg {

// Registers a frame as a dialog (after its controls exist, before WM_INITDLG).
void register_dialog(HWND frame);
bool is_dialog(HWND hwnd);
// Ends the dialog's modal loop (if one runs) with the result.
bool dismiss(HWND dialog, ULONG result);

// Moves the focus as the platform's dialogs do when a control gets it from
// the keyboard: an entry field gets its whole text selected.
void focus_item(HWND dialog, HWND item);
// The dialog item (a direct child of the dialog) that contains hwnd, or 0.
HWND item_of(HWND dialog, HWND hwnd);
// Gives the default-button emphasis to a focused push button, else back to
// the dialog's own default button.
void update_default_emphasis(HWND dialog);

// Builds a dialog from compiled template bytes (as WinCreateDlg does);
// prepare, when given, runs once the controls exist, before the procedure
// is installed and gets WM_INITDLG. Returns the dialog or 0.
HWND create_from_template(HWND parent, HWND owner, PFNWP proc, const void* bytes, ULONG size,
                          PVOID create_params, void (*prepare)(HWND, void*), void* ctx);

// Dialog units of the system font in pels: x multiplied by the average
// character width / 4, y by the character height / 8.
LONG du_to_pels_x(LONG du);
LONG du_to_pels_y(LONG du);

}  // namespace os2::dlg
