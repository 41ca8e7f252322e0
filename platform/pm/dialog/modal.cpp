// Modal dialogs: WinProcessDlg runs a message loop on the calling thread's
// queue until the dialog is dismissed, with the dialog's owner disabled
// (also when the owner belongs to another thread); WinDismissDlg ends it,
// enables the owner again and gives it back the activation.
#include "host/trace.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/dialog/state.h"
#include "pm/shell/last_error.h"

namespace os2::dlg {
namespace {

bool dismissed(void* ctx) {
  bool done = true;
  with_state(*static_cast<HWND*>(ctx), [&](DialogState& s) { done = s.m_dismissed; });
  return done;
}

// The owner to disable: the dialog's owner unless it is the desktop.
HWND modal_owner(HWND dialog) {
  HWND owner = WinQueryWindow(dialog, QW_OWNER);
  return owner && owner != HWND_DESKTOP && owner != HWND_OBJECT ? owner : 0;
}

}  // namespace

bool dismiss(HWND dialog, ULONG result) {
  HWND reenable = 0;
  bool known = with_state(dialog, [&](DialogState& s) {
    s.m_result = result;
    s.m_dismissed = true;
    reenable = s.m_disabled_owner;
    s.m_disabled_owner = 0;
  });
  if (!known) return false;
  bool was_active = WinQueryActiveWindow(HWND_DESKTOP) == dialog;
  if (reenable) WinEnableWindow(reenable, TRUE);
  WinShowWindow(dialog, FALSE);
  HWND owner = modal_owner(dialog);
  if (owner && was_active) WinSetActiveWindow(HWND_DESKTOP, wm::top_level(owner));
  return true;
}

}  // namespace os2::dlg

using namespace os2;
using namespace os2::dlg;

extern "C" {

// Shows the dialog, runs its modal loop on this thread, returns the result
// given to WinDismissDlg (at once when it was dismissed already); DID_ERROR
// for a window that is no dialog or when a WM_QUIT ended the loop first.
ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
  OS2_TRACE("WinProcessDlg(%x)", (unsigned)hwndDlg);
  HWND owner = modal_owner(hwndDlg);
  bool disable = owner && WinIsWindowEnabled(owner);
  bool already = false;
  ULONG early = DID_ERROR;
  // A dialog dismissed before (in WM_INITDLG, say) returns at once.
  bool known = with_state(hwndDlg, [&](DialogState& s) {
    if (s.m_dismissed) {
      already = true;
      early = s.m_result;
      s.m_dismissed = false;
      return;
    }
    ++s.m_modal_depth;
    if (disable && !s.m_disabled_owner) s.m_disabled_owner = owner;
    else disable = false;
  });
  if (!known) {
    pm_set_error(PMERR_INVALID_HWND);
    return DID_ERROR;
  }
  if (already) return early;
  if (disable) WinEnableWindow(owner, FALSE);
  if (!WinIsWindowVisible(hwndDlg))
    WinSetWindowPos(hwndDlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  else if (WinQueryActiveWindow(HWND_DESKTOP) != hwndDlg)
    WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
  HWND self = hwndDlg;
  // The loop runs on the calling thread's queue.
  HAB hab = wm::current_hab();
  wm::run_modal_loop(hab ? hab : WinQueryAnchorBlock(hwndDlg), dismissed, &self);
  ULONG result = DID_ERROR;
  HWND reenable = 0;
  with_state(hwndDlg, [&](DialogState& s) {
    --s.m_modal_depth;
    result = s.m_dismissed ? s.m_result : DID_ERROR;
    s.m_dismissed = false;
    reenable = s.m_disabled_owner;
    s.m_disabled_owner = 0;
  });
  // Ended by WM_QUIT: the owner still gets its input back.
  if (reenable) WinEnableWindow(reenable, TRUE);
  return result;
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  OS2_TRACE("WinDismissDlg(%x, %u)", (unsigned)hwndDlg, (unsigned)usResult);
  if (!dismiss(hwndDlg, usResult)) {
    pm_set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
