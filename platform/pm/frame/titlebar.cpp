// The title bar (WC_TITLEBAR): the frame's text, drawn in the active look
// while highlighted. The frame sets the highlight with TBM_SETHILITE on
// activation; TBM_QUERYHILITE answers it. A press on it moves the frame
// (WM_TRACKFRAME to the frame).
#include "pm/controls/common.h"
#include "pm/core/wm.h"

namespace os2 {
namespace {

struct TitleState {
  bool m_hilite = false;
};

ctl::StateTable<TitleState> g_titles;

void paint(HWND hwnd, const TitleState& s) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  ctl::use_window_font(hwnd, hps);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  LONG back = s.m_hilite ? SYSCLR_ACTIVETITLETEXTBGND : SYSCLR_INACTIVETITLETEXTBGND;
  LONG fore = s.m_hilite ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT;
  WinFillRect(hps, &r, back);
  ctl::draw_line(hps, r.xLeft, r.yBottom, r.xRight - 1, r.yBottom, SYSCLR_TITLEBOTTOM);
  std::string text = wm::text(hwnd);
  RECTL label{r.xLeft + 2, r.yBottom + 1, r.xRight - 2, r.yTop};
  WinDrawText(hps, static_cast<LONG>(text.size()), text.c_str(), &label, fore, back,
              DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
}

MRESULT EXPENTRY titlebar_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  TitleState* s = g_titles.get(hwnd);
  switch (msg) {
    case WM_CREATE: g_titles.create(hwnd); return 0;
    case WM_DESTROY: g_titles.drop(hwnd); return 0;
  }
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PAINT: paint(hwnd, *s); return 0;
    case TBM_SETHILITE:
      if (s->m_hilite != (SHORT1FROMMP(mp1) != 0)) {
        s->m_hilite = SHORT1FROMMP(mp1) != 0;
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    case TBM_QUERYHILITE: return MRFROMLONG(s->m_hilite ? TRUE : FALSE);
    case WM_BUTTON1DOWN:
      if (HWND frame = WinQueryWindow(hwnd, QW_OWNER))
        WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), 0);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK: {
      // A double click maximises a frame that has a maximise button, or restores it.
      HWND frame = WinQueryWindow(hwnd, QW_OWNER);
      HWND minmax = frame ? WinWindowFromID(frame, FID_MINMAX) : 0;
      bool can_max = minmax && LONGFROMMR(WinSendMsg(minmax, MM_ISITEMVALID, MPFROM2SHORT(SC_MAXIMIZE, FALSE), 0));
      USHORT cmd = (wm::style(frame) & WS_MAXIMIZED) ? SC_RESTORE : can_max ? SC_MAXIMIZE : 0;
      if (cmd) WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: return ctl::window_text_params(hwnd, msg, mp1);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_titlebar() { wm::register_system_class(WC_TITLEBAR, titlebar_proc, CS_SIZEREDRAW, 8); }
const bool g_registered = (wm::add_init_hook(register_titlebar), true);

}  // namespace
}  // namespace os2
