// The static control (WC_STATIC): text with DT_* alignment in its style,
// group box, frames and rectangles, and icons. Text controls draw their
// mnemonic underlined; the dialog manager moves the focus past them. Group
// boxes and frames paint only their outline, and every static lets the
// mouse through to the window beneath it.
#include <cctype>
#include <cstdlib>

#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

// m_own_icon decides who frees m_icon: it is set only for a pointer this control loaded itself.
struct StaticState {
  HPOINTER m_icon = 0;
  bool m_own_icon = false;  // loaded from the text "#id": destroyed with the control
};

ctl::StateTable<StaticState> g_statics;

// Picks the drawing flags out of the window style, so that the type and window bits do not reach
// WinDrawText.
constexpr ULONG kTextFlags = DT_LEFT | DT_CENTER | DT_RIGHT | DT_TOP | DT_VCENTER | DT_BOTTOM |
                             DT_WORDBREAK | DT_MNEMONIC | DT_HALFTONE;

// The SS_* type is a number in the low five bits, not a set of flags, so it is compared for
// equality.
ULONG kind_of(HWND hwnd) { return wm::style(hwnd) & 0x1F; }

// "#12" loads pointer resource 12 from the program's own module. Text without a number after the
// "#", or with 0, leaves the icon empty, and paint() then shows just the background.
void load_icon_from_text(HWND hwnd, StaticState* s) {
  std::string text = wm::text(hwnd);
  if (text.size() < 2 || text[0] != '#') return;
  ULONG id = static_cast<ULONG>(std::strtoul(text.c_str() + 1, nullptr, 10));
  if (id == 0) return;
  s->m_icon = WinLoadPointer(HWND_DESKTOP, 0, id);
  s->m_own_icon = s->m_icon != 0;
}

// Draws the text in the rectangle, line by line when the style breaks words.
void draw_text(HWND hwnd, HPS hps, RECTL rect, const std::string& text, ULONG flags) {
  LONG fore = ctl::enabled(hwnd) ? SYSCLR_WINDOWSTATICTEXT : SYSCLR_MENUDISABLEDTEXT;
  if (!(flags & DT_WORDBREAK)) {
    WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &rect, fore,
                SYSCLR_DIALOGBACKGROUND, flags);
    return;
  }
  LONG height = ctl::line_height(hwnd);
  size_t done = 0;
  // Stops at the end of the text or below the rectangle. With a height of 40 and lines of 16, the
  // tops are 40, 24 and 8, so at most three lines are drawn.
  while (done < text.size() && rect.yTop > rect.yBottom) {
    // WinDrawText returns how many characters fitted on the line. Each line must start at the top
    // of what is left, so the vertical alignment flags are removed; otherwise every line would be
    // placed in the middle or at the bottom of the shrinking rest.
    LONG n = WinDrawText(hps, static_cast<LONG>(text.size() - done), text.c_str() + done, &rect,
                         fore, SYSCLR_DIALOGBACKGROUND, flags & ~(DT_VCENTER | DT_BOTTOM));
    // Without progress the loop would never end.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
    while (done < text.size() && text[done] == ' ') ++done;
    rect.yTop -= height;
  }
}

void paint_group_box(HWND hwnd, HPS hps, const RECTL& r, const std::string& text) {
  LONG height = ctl::line_height(hwnd);
  // The top edge runs through the middle of the title line: with yTop 100 and a line height of 16
  // it lies at 91.
  LONG line_y = r.yTop - height / 2 - 1;
  RECTL box{r.xLeft, r.yBottom, r.xRight, line_y + 1};
  ctl::draw_outline(hps, box, SYSCLR_BUTTONDARK);
  // Light lines one pixel inside the dark outline, on the left and top, give the edge an etched
  // look.
  RECTL inner{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, line_y};
  ctl::draw_line(hps, inner.xLeft, inner.yBottom, inner.xLeft, inner.yTop - 1, SYSCLR_BUTTONLIGHT);
  ctl::draw_line(hps, inner.xLeft, inner.yTop - 1, inner.xRight - 1, inner.yTop - 1,
                 SYSCLR_BUTTONLIGHT);
  if (text.empty()) return;
  // The width is measured without the mnemonic mark, which takes no room on screen. The drawing
  // below gets the full text, because it needs the mark to underline the letter.
  std::string shown = ctl::strip_mnemonic(text);
  LONG width = ctl::text_width(hwnd, shown.c_str(), static_cast<LONG>(shown.size()));
  // The label is 4 wider than the text, which leaves a gap of 2 on both sides once xLeft moves in.
  RECTL label{r.xLeft + 6, r.yTop - height, r.xLeft + 10 + width, r.yTop};
  if (label.xRight > r.xRight) label.xRight = r.xRight;
  // Erases the piece of the top edge behind the title. It must come after the outline and before
  // the text.
  WinFillRect(hps, &label, SYSCLR_DIALOGBACKGROUND);
  label.xLeft += 2;
  draw_text(hwnd, hps, label, text, DT_LEFT | DT_TOP | DT_MNEMONIC);
}

void paint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  ctl::use_window_font(hwnd, hps);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  ULONG style = wm::style(hwnd);
  std::string text = wm::text(hwnd);
  switch (kind_of(hwnd)) {
    case SS_TEXT:
      WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
      draw_text(hwnd, hps, r, text, (style & kTextFlags) | (ctl::enabled(hwnd) ? 0 : DT_HALFTONE));
      break;
    case SS_GROUPBOX: paint_group_box(hwnd, hps, r, text); break;
    case SS_FGNDRECT: WinFillRect(hps, &r, SYSCLR_WINDOWFRAME); break;
    case SS_HALFTONERECT: WinFillRect(hps, &r, SYSCLR_BUTTONDARK); break;
    case SS_BKGNDRECT: WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND); break;
    // Frames and group boxes draw only their outline: what lies inside stays visible.
    case SS_FGNDFRAME: ctl::draw_outline(hps, r, SYSCLR_WINDOWFRAME); break;
    case SS_HALFTONEFRAME:
    case SS_BKGNDFRAME: ctl::draw_bevel(hps, r, false, 1); break;
    case SS_ICON:
    case SS_SYSICON: {
      WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
      StaticState* s = g_statics.get(hwnd);
      if (s && s->m_icon) {
        LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXICON);
        LONG cy = WinQuerySysValue(HWND_DESKTOP, SV_CYICON);
        // Centres the icon: one 32 wide in a control 40 wide starts at 4.
        WinDrawPointer(hps, (r.xRight - cx) / 2, (r.yTop - cy) / 2, s->m_icon, DP_NORMAL);
      }
      break;
    }
    default: WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND); break;
  }
  WinEndPaint(hps);
}

MRESULT EXPENTRY static_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      StaticState* s = g_statics.create(hwnd);
      ULONG kind = kind_of(hwnd);
      if (kind == SS_ICON) load_icon_from_text(hwnd, s);
      // The system pointer is fetched without a copy (FALSE), so it is shared and m_own_icon stays
      // false.
      if (kind == SS_SYSICON) {
        std::string text = wm::text(hwnd);
        if (text.size() > 1 && text[0] == '#')
          s->m_icon = WinQuerySysPointer(HWND_DESKTOP, std::atol(text.c_str() + 1), FALSE);
      }
      return 0;
    }
    case WM_DESTROY: {
      StaticState* s = g_statics.get(hwnd);
      // The handle is known only from the state, so the icon is destroyed before the state is
      // dropped.
      if (s && s->m_own_icon) WinDestroyPointer(s->m_icon);
      g_statics.drop(hwnd);
      return 0;
    }
    case WM_PAINT: paint(hwnd); return 0;
    case WM_QUERYDLGCODE: return MRFROMLONG(DLGC_STATIC);
    // Statics are decoration: the mouse goes to whatever lies beneath.
    case WM_HITTEST: return MRFROMLONG(HT_TRANSPARENT);
    case WM_MATCHMNEMONIC: {
      ULONG kind = kind_of(hwnd);
      if (kind != SS_TEXT && kind != SS_GROUPBOX) return MRFROMLONG(FALSE);
      // A group box needs no DT_MNEMONIC style, because its title is always drawn with that flag.
      if (kind == SS_TEXT && !(wm::style(hwnd) & DT_MNEMONIC)) return MRFROMLONG(FALSE);
      char m = ctl::mnemonic_of(wm::text(hwnd).c_str());
      USHORT c = SHORT1FROMMP(mp1);
      // The typed character is raised to upper case before comparing. The limit of 256 comes first
      // because toupper is defined only for unsigned char values and EOF.
      return MRFROMLONG(m && c < 256 && m == static_cast<char>(std::toupper(c)) ? TRUE : FALSE);
    }
    case SM_SETHANDLE: {
      StaticState* s = g_statics.get(hwnd);
      if (!s) return 0;
      // An icon loaded from the text would leak if its handle were overwritten. The new one stays
      // the sender's to destroy.
      if (s->m_own_icon) WinDestroyPointer(s->m_icon);
      s->m_icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
      s->m_own_icon = false;
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case SM_QUERYHANDLE: {
      StaticState* s = g_statics.get(hwnd);
      return s ? MRFROMLONG(s->m_icon) : 0;
    }
    // Text colour and halftone depend on the enabled state, so the control is redrawn.
    case WM_ENABLE: WinInvalidateRect(hwnd, nullptr, FALSE); return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: return ctl::window_text_params(hwnd, msg, mp1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_static() {
  // CS_HITTEST makes the system send WM_HITTEST, which the transparent answer above relies on.
  wm::register_system_class(WC_STATIC, static_proc, CS_SIZEREDRAW | CS_HITTEST, 8);
  wm::allow_text_from_any_thread(static_proc);
}
const bool g_registered = (wm::add_init_hook(register_static), true);

}  // namespace
}  // namespace os2
