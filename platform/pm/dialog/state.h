// The record behind each dialog (see dialog.h).
#pragma once
#include <os2.h>

#include <functional>

namespace os2::dlg {

struct DialogState {
  ULONG m_result = DID_ERROR;
  bool m_dismissed = false;
  int m_modal_depth = 0;      // WinProcessDlg loops running for it
  HWND m_disabled_owner = 0;  // the owner WinProcessDlg disabled, to enable again
  HWND m_default_button = 0;  // the template's default push button
};

void forget_dialog(HWND frame);
// Runs fn on the dialog's record under the lock; false when hwnd is no dialog.
bool with_state(HWND hwnd, const std::function<void(DialogState&)>& fn);

}  // namespace os2::dlg
