// WinMessageBox: a dialog built in memory with the icon, the text wrapped
// to fit, and the buttons of the style; modal on the calling thread (its
// owner disabled meanwhile). The result is the MBID_* of the button
// pressed; Escape counts as Cancel when the box has a Cancel button, or as
// its only button. The box carries the window id given, for help; without
// MB_MOVEABLE it cannot be moved.
#include <algorithm>
#include <string>
#include <vector>

#include "host/trace.h"
#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/frame/frame.h"
#include "pm/shell/last_error.h"

namespace os2 {
namespace {

// The text pointers refer to string literals, so copies of the struct stay valid.
struct ButtonDef {
  USHORT m_id;
  const char* m_text;
};

// The low four bits of the style select the set; a value not listed gives a single OK button. The
// order here is the order on screen from left to right, and the default button is an index into
// it.
std::vector<ButtonDef> buttons_for(ULONG style) {
  switch (style & 0x000F) {
    case MB_OKCANCEL: return {{MBID_OK, "~OK"}, {MBID_CANCEL, "Cancel"}};
    case MB_RETRYCANCEL: return {{MBID_RETRY, "~Retry"}, {MBID_CANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE: return {{MBID_ABORT, "~Abort"}, {MBID_RETRY, "~Retry"}, {MBID_IGNORE, "~Ignore"}};
    case MB_YESNO: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}};
    case MB_YESNOCANCEL: return {{MBID_YES, "~Yes"}, {MBID_NO, "~No"}, {MBID_CANCEL, "Cancel"}};
    case MB_CANCEL: return {{MBID_CANCEL, "Cancel"}};
    case MB_ENTER: return {{MBID_ENTER, "~Enter"}};
    case MB_ENTERCANCEL: return {{MBID_ENTER, "~Enter"}, {MBID_CANCEL, "Cancel"}};
    default: return {{MBID_OK, "~OK"}};
  }
}

// The result 0 means that the box has no icon and needs no space for one.
LONG icon_pointer(ULONG style) {
  switch (style & 0x00F0) {
    case MB_ICONQUESTION: return SPTR_ICONQUESTION;
    case MB_ICONEXCLAMATION: return SPTR_ICONWARNING;
    case MB_ICONASTERISK: return SPTR_ICONINFORMATION;
    case MB_ICONHAND: return SPTR_ICONERROR;
    default: return 0;
  }
}

// Breaks the text into lines no wider than width pels (at blanks, and at
// every newline).
std::vector<std::string> wrap(HWND measure, const std::string& text, LONG width) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test is <= so that empty text still gives one empty line, and a newline at the very end
  // gives an empty last line.
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t j = para.find(' ', i);
      std::string word = para.substr(i, j == std::string::npos ? std::string::npos : j - i);
      // A word wider than a line (a long path) is broken where it must be.
      while (ctl::text_width(measure, word.c_str(), static_cast<LONG>(word.size())) > width && word.size() > 1) {
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // At least one character is taken each time, so the loop ends even if width is smaller
        // than a single character.
        size_t fit = 1;
        while (fit < word.size() && ctl::text_width(measure, word.c_str(), static_cast<LONG>(fit + 1)) <= width) ++fit;
        lines.push_back(word.substr(0, fit));
        word.erase(0, fit);
      }
      std::string tried = line.empty() ? word : line + " " + word;
      // Words are added while the joined line still fits. With room for 7 equally wide characters,
      // "one two three" becomes "one two" and "three".
      if (!line.empty() && ctl::text_width(measure, tried.c_str(), static_cast<LONG>(tried.size())) > width) {
        lines.push_back(line);
        line = word;
      } else {
        line = tried;
      }
      if (j == std::string::npos) break;
      i = j + 1;
    }
    lines.push_back(line);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// What the window procedure needs after creation: the style for moving, the id and owner for help,
// the buttons for Escape.
struct BoxInfo {
  ULONG m_style = 0;
  ULONG m_id = 0;
  HWND m_owner = 0;
  std::vector<ButtonDef> m_buttons;
};

ctl::StateTable<BoxInfo> g_boxes;

MRESULT EXPENTRY msgbox_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  BoxInfo* info = g_boxes.get(hwnd);
  switch (msg) {
    case WM_COMMAND: {
      USHORT id = SHORT1FROMMP(mp1);
      // A box with a Cancel button answers MBID_CANCEL, one with only OK answers MBID_OK, and one
      // with Yes and No ignores the key and stays open.
      if (info && id == DID_CANCEL) {
        bool has_cancel = false;
        for (const ButtonDef& b : info->m_buttons) has_cancel |= b.m_id == MBID_CANCEL;
        if (has_cancel) id = MBID_CANCEL;
        else if (info->m_buttons.size() == 1) id = info->m_buttons[0].m_id;
        else return 0;
      }
      WinDismissDlg(hwnd, id);
      return 0;
    }
    case WM_HELP:
      // The owner receives the box's window id and can tell which message help is wanted for;
      // without an owner the request is dropped.
      if (info && info->m_owner)
        WinSendMsg(info->m_owner, WM_HELP, MPFROMSHORT(info->m_id), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_TRACKFRAME:
      // Tracking and the Move command are both refused, since either could move the box.
      if (info && !(info->m_style & MB_MOVEABLE)) return MRFROMLONG(FALSE);
      break;
    case WM_SYSCOMMAND:
      if (info && SHORT1FROMMP(mp1) == SC_MOVE && !(info->m_style & MB_MOVEABLE)) return 0;
      break;
    // Goes on to the dialog procedure, which also has to see the message.
    case WM_DESTROY: g_boxes.drop(hwnd); break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Positions and sizes in pels within the frame, with y counted from the bottom edge.
struct Layout {
  LONG m_cx = 0, m_cy = 0;
  LONG m_text_x = 0, m_text_y = 0, m_text_cx = 0, m_text_cy = 0;
  LONG m_icon_x = 0, m_icon_y = 0;
  LONG m_button_cx = 0, m_button_cy = 0, m_buttons_y = 0;
};

// Stacks from the bottom up: border, 10 pels, the buttons, 14 pels, then text and icon side by
// side, 16 pels and the title bar. The wider of the text row and the button row sets the width.
Layout lay_out(HWND measure, const std::vector<std::string>& lines, bool icon, size_t buttons,
               ULONG frame_style) {
  Layout l;
  LONG line_cy = ctl::line_height(measure);
  LONG text_cx = 0;
  for (const std::string& s : lines)
    text_cx = std::max(text_cx, ctl::text_width(measure, s.c_str(), static_cast<LONG>(s.size())));
  LONG border = frame::border_width(frame_style);
  LONG title = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  LONG icon_cx = icon ? WinQuerySysValue(HWND_DESKTOP, SV_CXICON) + 12 : 0;
  // All buttons get the same width, enough for "Cancel" with some margin.
  l.m_button_cx = std::max<LONG>(dlg::du_to_pels_x(38), ctl::text_width(measure, "Cancel", 6) + 16);
  l.m_button_cy = line_cy + 10;
  // There is a gap of 8 between buttons but none after the last: 3 buttons 60 wide need 3 * 68 - 8
  // = 196.
  LONG buttons_cx = static_cast<LONG>(buttons) * (l.m_button_cx + 8) - 8;
  l.m_text_cx = text_cx + 4;
  l.m_text_cy = static_cast<LONG>(lines.size()) * line_cy;
  LONG content_cx = std::max(icon_cx + l.m_text_cx, buttons_cx);
  LONG body_cy = std::max<LONG>(l.m_text_cy, icon ? WinQuerySysValue(HWND_DESKTOP, SV_CYICON) : 0);
  l.m_cx = content_cx + 2 * border + 32;
  l.m_cy = body_cy + l.m_button_cy + title + 2 * border + 40;
  l.m_buttons_y = border + 10;
  l.m_text_x = border + 16 + icon_cx;
  // The lower of text and icon is centred against the other: one text line of 16 beside an icon of
  // 32 is raised by 8.
  l.m_text_y = l.m_buttons_y + l.m_button_cy + 14 + (body_cy - l.m_text_cy) / 2;
  l.m_icon_x = border + 16;
  l.m_icon_y = l.m_buttons_y + l.m_button_cy + 14 + (body_cy - WinQuerySysValue(HWND_DESKTOP, SV_CYICON)) / 2;
  return l;
}

// Creates the frame, measures the text with it, sizes it and then adds the controls. Returns 0 if
// the frame cannot be created.
HWND create_box(HWND parent, HWND owner, const std::string& text, PCSZ caption, ULONG id, ULONG style) {
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER | ((style & MB_MOVEABLE) ? FCF_SYSMENU : 0);
  FRAMECDATA fcd{sizeof(FRAMECDATA), fcf, 0, 0};
  // The size of 100 by 100 is provisional, as the text can only be measured once the window
  // exists.
  HWND frame = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, caption ? caption : "Error",
                               FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 100, 100, owner,
                               HWND_TOP, id, &fcd, nullptr);
  if (!frame) return 0;
  BoxInfo* info = g_boxes.create(frame);
  info->m_style = style;
  info->m_id = id;
  info->m_owner = owner;
  info->m_buttons = buttons_for(style);
  if (style & MB_HELP) info->m_buttons.push_back({MBID_HELP, "Help"});
  LONG icon = icon_pointer(style);
  // Lines may take up to half of the screen's width.
  LONG max_text = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2;
  std::vector<std::string> lines = wrap(frame, text, max_text);
  Layout l = lay_out(frame, lines, icon != 0, info->m_buttons.size(), wm::style(frame));
  LONG sx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Centred on the screen; a box larger than the screen starts at 0 instead of a negative
  // position.
  WinSetWindowPos(frame, 0, std::max<LONG>((sx - l.m_cx) / 2, 0), std::max<LONG>((sy - l.m_cy) / 2, 0),
                  l.m_cx, l.m_cy, SWP_MOVE | SWP_SIZE);
  if (icon) {
    std::string ref = "#" + std::to_string(icon);
    WinCreateWindow(frame, WC_STATIC, ref.c_str(), WS_VISIBLE | SS_SYSICON, l.m_icon_x, l.m_icon_y,
                    WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON),
                    frame, HWND_BOTTOM, 0xFFFF, nullptr, nullptr);
  }
  LONG line_cy = ctl::line_height(frame);
  // Each line is its own static control, the first one highest: with 3 lines of 16 they sit at 32,
  // 16 and 0 above the bottom of the text area.
  for (size_t i = 0; i < lines.size(); ++i)
    WinCreateWindow(frame, WC_STATIC, lines[i].c_str(), WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP,
                    l.m_text_x, l.m_text_y + l.m_text_cy - static_cast<LONG>(i + 1) * line_cy,
                    l.m_text_cx, line_cy, frame, HWND_BOTTOM, 0xFFFE, nullptr, nullptr);
  size_t n = info->m_buttons.size();
  LONG row_cx = static_cast<LONG>(n) * (l.m_button_cx + 8) - 8;
  LONG x = (l.m_cx - row_cx) / 2;
  size_t default_index = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
  // A default beyond the last button falls back to the first, as with MB_DEFBUTTON3 on a box with
  // two buttons.
  if (default_index >= n) default_index = 0;
  for (size_t i = 0; i < n; ++i) {
    const ButtonDef& b = info->m_buttons[i];
    ULONG bs = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0) |
               (i == default_index ? BS_DEFAULT : 0) | (b.m_id == MBID_HELP ? BS_HELP : 0);
    WinCreateWindow(frame, WC_BUTTON, b.m_text, bs, x, l.m_buttons_y, l.m_button_cx, l.m_button_cy,
                    frame, HWND_BOTTOM, b.m_id, nullptr, nullptr);
    x += l.m_button_cx + 8;
  }
  frame::format(frame);
  dlg::register_dialog(frame);
  // Installed after the state is filled and the controls exist, so msgbox_proc does not see the
  // messages of the construction.
  WinSubclassWindow(frame, msgbox_proc);
  // Records the default button as the one to get the focus, so that Enter or Space acts on it from
  // the start.
  if (HWND def = WinWindowFromID(frame, info->m_buttons[default_index].m_id)) wm::set_saved_focus(frame, def);
  return frame;
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                             ULONG idWindow, ULONG flStyle) {
  OS2_TRACE("WinMessageBox(%x, %x, \"%s\", \"%s\", %u, %x)", (unsigned)hwndParent,
            (unsigned)hwndOwner, pszText ? pszText : "", pszCaption ? pszCaption : "",
            (unsigned)idWindow, (unsigned)flStyle);
  if (flStyle & MB_NONMODAL) OS2_TRACE("WinMessageBox: MB_NONMODAL runs modally here");
  // Null text is shown as an empty message; a null caption becomes "Error" in create_box.
  HWND box = create_box(hwndParent, hwndOwner, pszText ? pszText : "", pszCaption, idWindow, flStyle);
  if (!box) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return MBID_ERROR;
  }
  // Runs until msgbox_proc dismisses the box with a button id. Dismissing does not destroy the
  // window, so that is done here.
  ULONG result = WinProcessDlg(box);
  WinDestroyWindow(box);
  return result == DID_ERROR ? MBID_ERROR : result;
}

}  // extern "C"
