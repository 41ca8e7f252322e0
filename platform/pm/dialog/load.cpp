// Dialogs from templates: WinLoadDlg and WinCreateDlg build the frame and
// its controls from a compiled template (positions in dialog units of the
// system font; the template's size is the dialog's area inside its border
// and below its title bar), make the frame a dialog with the procedure as its subclass,
// send WM_INITDLG (first parameter the control to get the focus, second the
// creation data) and, unless the procedure answers TRUE, give the focus to
// that control. WinDlgBox loads, runs and destroys a modal dialog.
#include <string>
#include <vector>

#include "host/trace.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/frame/frame.h"
#include "pm/resource/templates.h"
#include "pm/shell/last_error.h"

namespace os2::dlg {
namespace {

PCSZ class_of(const DialogItem& item) {
  if (item.m_class_name) return item.m_class_name;
  return reinterpret_cast<PCSZ>(static_cast<uintptr_t>(0xFFFF0000u | item.m_class_wc));
}

// The first item to get the focus: the template's choice, else the first
// tab stop, else the first control that is not static.
HWND initial_focus(HWND frame, HWND named) {
  if (named) return named;
  if (HWND first = WinEnumDlgItem(frame, 0, EDI_FIRSTTABITEM))
    if (wm::style(first) & WS_TABSTOP) return first;
  for (HWND child : wm::children(frame)) {
    if (!item_of(frame, child) || !WinIsWindowEnabled(child)) continue;
    if (!(LONGFROMMR(WinSendMsg(child, WM_QUERYDLGCODE, 0, 0)) & DLGC_STATIC)) return child;
  }
  return 0;
}

}  // namespace

HWND create_from_template(HWND parent, HWND owner, PFNWP proc, const void* bytes, ULONG size,
                          PVOID create_params, void (*prepare)(HWND, void*), void* ctx) {
  ULONG count = dialog_template_check(bytes, size);
  DialogItem frame_item;
  if (count == 0 || !dialog_template_item(bytes, 0, &frame_item)) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  FRAMECDATA fcd{sizeof(FRAMECDATA), frame_item.m_frame_flags, 0, 0};
  ULONG frame_style = frame_item.m_style;
  // The template's size is the area inside the border and below the title
  // bar; the frame grows by them and the controls sit inside the border.
  ULONG fcf = frame_item.m_frame_flags;
  ULONG border_style = frame_style | ((fcf & FCF_DLGBORDER) ? FS_DLGBORDER : 0) |
                       ((fcf & FCF_BORDER) ? FS_BORDER : 0) | ((fcf & FCF_SIZEBORDER) ? FS_SIZEBORDER : 0);
  LONG border = frame::border_width(border_style);
  LONG bar = (fcf & (FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON))
                 ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
  HWND frame = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, frame_item.m_text,
                               frame_style & ~WS_VISIBLE, du_to_pels_x(frame_item.m_x),
                               du_to_pels_y(frame_item.m_y), du_to_pels_x(frame_item.m_cx) + 2 * border,
                               du_to_pels_y(frame_item.m_cy) + 2 * border + bar, owner, HWND_TOP,
                               frame_item.m_id, &fcd, const_cast<void*>(frame_item.m_presparams));
  if (!frame) return 0;
  std::vector<HWND> windows(count, 0);
  windows[0] = frame;
  HWND named_focus = 0;
  ULONG focus_index = dialog_template_focus(bytes);
  for (ULONG i = 1; i < count; ++i) {
    DialogItem item;
    if (!dialog_template_item(bytes, i, &item)) continue;
    HWND in = item.m_parent < i ? windows[item.m_parent] : frame;
    LONG inset = in == frame ? border : 0;
    // Each control goes below the ones before it, so z-order is template order.
    HWND w = WinCreateWindow(in, class_of(item), item.m_text, item.m_style,
                             du_to_pels_x(item.m_x) + inset, du_to_pels_y(item.m_y) + inset,
                             du_to_pels_x(item.m_cx),
                             du_to_pels_y(item.m_cy), frame, HWND_BOTTOM, item.m_id,
                             const_cast<void*>(item.m_ctldata), const_cast<void*>(item.m_presparams));
    if (!w) {
      OS2_TRACE("dialog %u: control %u of class %s not created", (unsigned)frame_item.m_id,
                (unsigned)item.m_id, item.m_class_name ? item.m_class_name : "(system)");
      WinDestroyWindow(frame);
      return 0;
    }
    windows[i] = w;
    if (i == focus_index) named_focus = w;
  }
  frame::format(frame);
  register_dialog(frame);
  if (prepare) prepare(frame, ctx);
  // Without a procedure of its own the dialog runs on the default one.
  WinSubclassWindow(frame, proc ? proc : WinDefDlgProc);
  HWND focus = initial_focus(frame, named_focus);
  bool proc_set_focus = LONGFROMMR(WinSendMsg(frame, WM_INITDLG, MPFROMHWND(focus), MPFROMP(create_params)));
  if (!WinIsWindow(0, frame)) return 0;
  if (!proc_set_focus && focus && WinIsWindow(0, focus)) {
    wm::set_saved_focus(frame, focus);
    if (frame_style & WS_VISIBLE) focus_item(frame, focus);
  }
  update_default_emphasis(frame);
  if (frame_style & WS_VISIBLE)
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return frame;
}

}  // namespace os2::dlg

using namespace os2;
using namespace os2::dlg;

extern "C" {

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams) {
  OS2_TRACE("WinLoadDlg(%x, %x, %u, %u)", (unsigned)hwndParent, (unsigned)hwndOwner,
            (unsigned)hmod, (unsigned)idDlg);
  PVOID bytes = nullptr;
  ULONG size = 0;
  if (DosQueryResourceSize(hmod, RT_DIALOG, idDlg, &size) != NO_ERROR ||
      DosGetResource(hmod, RT_DIALOG, idDlg, &bytes) != NO_ERROR) {
    pm_set_error(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  HWND dialog = create_from_template(hwndParent, hwndOwner, pfnDlgProc, bytes, size, pCreateParams,
                                     nullptr, nullptr);
  DosFreeResource(bytes);
  return dialog;
}

HWND APIENTRY WinCreateDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, PDLGTEMPLATE pdlgt,
                           PVOID pCreateParams) {
  if (!pdlgt) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  const DialogHeader* header = reinterpret_cast<const DialogHeader*>(pdlgt);
  return create_from_template(hwndParent, hwndOwner, pfnDlgProc, pdlgt, header->m_total_size,
                              pCreateParams, nullptr, nullptr);
}

// DID_ERROR when the dialog cannot be loaded.
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams) {
  HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dialog) return DID_ERROR;
  ULONG result = WinProcessDlg(dialog);
  WinDestroyWindow(dialog);
  return result;
}

}  // extern "C"
