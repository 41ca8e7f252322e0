// The frame window (WC_FRAME): border (thin, dialog or sizing), the frame
// controls its creation flags ask for (system menu, title bar, minimise and
// maximise buttons) and the client, laid out on every size change. It
// highlights the title bar on activation (TBM_SETHILITE, so a subclassed
// title bar sees it), handles the system commands (close, move, minimise,
// restore, maximise) and their Alt+function keys, opens the system menu on
// Alt+Space, and shows itself as its icon (WM_SETICON) at the bottom of the
// desktop while minimised, restored by a double-click.
#include "pm/frame/frame.h"

#include <algorithm>
#include <vector>

#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/shell/switchlist.h"

namespace os2::frame {
namespace {

// frame_proc creates a FrameState on WM_CREATE, drops it on WM_DESTROY and hands the messages
// between to the helpers. Menu commands and most Alt keys meet in syscommand, which asks for a new
// window position; minmax_frame rewrites that request, and WM_SIZE then lays out the children and
// gives the focus back. A move runs a nested message loop in track_move until key or mouse clears
// m_tracking. The frame may be destroyed inside that loop, so its state is looked up again
// afterwards.
struct FrameState {
  ULONG m_create_flags = 0;
  HPOINTER m_icon = 0;
  SWP m_restore{};       // position before minimising
  bool m_have_restore = false;
  HWND m_minimized_focus = 0;  // focus inside the frame when it was minimised
  bool m_refocus = false;      // give that focus back once restored
  bool m_minimizing = false;   // the focus taken to the frame stays there
  bool m_active = false;
  // Move tracking.
  bool m_tracking = false;
  bool m_track_keys = false;
  POINTL m_track_start{};  // pointer at the start, desktop
  // Position at the start of the move: mouse moves are measured from it and Esc returns to it.
  SWP m_track_origin{};
};

ctl::StateTable<FrameState> g_frames;

bool minimized(HWND hwnd) { return (wm::style(hwnd) & WS_MINIMIZED) != 0; }

// A zero or negative system value gives way to the fallback, so the layout never works with an
// empty title bar or icon.
LONG sysval(LONG id, LONG fallback) {
  LONG v = WinQuerySysValue(HWND_DESKTOP, id);
  return v > 0 ? v : fallback;
}

// Runs inside WM_CREATE. The controls are made with no size or position; format gives them both
// later.
void create_controls(HWND hwnd, FrameState* s) {
  ULONG fcf = s->m_create_flags;
  ULONG fs = 0;
  if (fcf & FCF_DLGBORDER) fs |= FS_DLGBORDER;
  if (fcf & FCF_BORDER) fs |= FS_BORDER;
  if (fcf & FCF_SIZEBORDER) fs |= FS_SIZEBORDER;
  if (fcf & FCF_SYSMODAL) fs |= FS_SYSMODAL;
  if (fcf & FCF_NOBYTEALIGN) fs |= FS_NOBYTEALIGN;
  if (fcf & FCF_SCREENALIGN) fs |= FS_SCREENALIGN;
  if (fcf & FCF_TASKLIST) fs |= FS_TASKLIST;
  if (fs) wm::set_style_bits(hwnd, fs, fs);
  std::string title = wm::text(hwnd);
  if (fcf & FCF_SYSMENU)
    WinCreateWindow(hwnd, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 0, 0, 0, hwnd, HWND_TOP,
                    FID_SYSMENU, nullptr, nullptr);
  if (fcf & FCF_TITLEBAR)
    WinCreateWindow(hwnd, WC_TITLEBAR, title.c_str(), WS_VISIBLE, 0, 0, 0, 0, hwnd, HWND_TOP,
                    FID_TITLEBAR, nullptr, nullptr);
  if (fcf & (FCF_MINBUTTON | FCF_MAXBUTTON))
    WinCreateWindow(hwnd, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 0, 0, 0, hwnd, HWND_TOP,
                    FID_MINMAX, nullptr, nullptr);
  HWND minmax = WinWindowFromID(hwnd, FID_MINMAX);
  // Minimise is inserted before maximise, so it comes first in the bar. Both are MIS_SYSCOMMAND
  // items, so a click arrives as a system command, like a choice from the system menu.
  for (USHORT cmd : {static_cast<USHORT>(SC_MINIMIZE), static_cast<USHORT>(SC_MAXIMIZE)}) {
    if (!minmax) break;
    if (cmd == SC_MINIMIZE && !(fcf & FCF_MINBUTTON)) continue;
    if (cmd == SC_MAXIMIZE && !(fcf & FCF_MAXBUTTON)) continue;
    MENUITEM item{static_cast<SHORT>(MIT_END), MIS_SYSCOMMAND | MIS_BITMAP, 0, cmd, 0, 0};
    WinSendMsg(minmax, MM_INSERTITEM, MPFROMP(&item), 0);
  }
}

// Where the n-th minimised frame sits: a row along the bottom of the desktop.
POINTL icon_slot(HWND self) {
  // An icon 32 wide gives a slot of 48, so successive frames sit at x = 8, 64 and 120.
  LONG cx = sysval(SV_CXICON, 32) + 16;
  int n = 0;
  for (HWND top : wm::children(HWND_DESKTOP))
    if (top != self && wm::is_class(top, WC_FRAME) && minimized(top)) ++n;
  return POINTL{8 + n * (cx + 8), 8};
}

// Edits the requested position in place, before it is applied. The window style still describes
// the old state here, so minimized() tells where the frame is coming from.
void minmax_frame(HWND hwnd, FrameState* s, PSWP swp) {
  if (swp->fl & SWP_MINIMIZE) {
    // A second minimise must not replace the saved position with that of the icon.
    if (!minimized(hwnd)) {
      WinQueryWindowPos(hwnd, &s->m_restore);
      s->m_have_restore = true;
    }
    POINTL at = icon_slot(hwnd);
    swp->x = at.x;
    swp->y = at.y;
    swp->cx = sysval(SV_CXICON, 32) + 16;
    swp->cy = sysval(SV_CYICON, 32) + 16;
    swp->fl |= SWP_MOVE | SWP_SIZE;
    // A minimised window keeps no focus inside it.
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // The style does not say minimised yet, so WM_SETFOCUS would pass the focus straight on to the
    // client. m_minimizing stops that while the frame takes it.
    if (focus && focus != hwnd && wm::is_descendant_of(focus, hwnd)) {
      s->m_minimized_focus = focus;
      wm::set_saved_focus(hwnd, focus);
      s->m_minimizing = true;
      WinSetFocus(HWND_DESKTOP, hwnd);
      s->m_minimizing = false;
    }
  } else if ((swp->fl & (SWP_RESTORE | SWP_MAXIMIZE)) && minimized(hwnd)) {
    // Only a note: the focus moves in WM_SIZE, once the frame is no longer minimised.
    s->m_refocus = true;
    if (s->m_have_restore) {
      swp->x = s->m_restore.x;
      swp->y = s->m_restore.y;
      swp->cx = s->m_restore.cx;
      swp->cy = s->m_restore.cy;
      swp->fl |= SWP_MOVE | SWP_SIZE;
    }
  }
  // Comes after the restore branch, so going from icon to maximised ends with the screen's size
  // and not the saved one.
  if (swp->fl & SWP_MAXIMIZE) {
    swp->x = swp->y = 0;
    swp->cx = sysval(SV_CXSCREEN, 1024);
    swp->cy = sysval(SV_CYSCREEN, 768);
    swp->fl |= SWP_MOVE | SWP_SIZE;
  }
}

// Restored from the icon: the focus goes back to where it was when the frame
// was minimised (else to the client), if the frame itself still holds it.
void restore_focus(HWND hwnd, FrameState* s) {
  // Both fields are cleared before the focus moves, so one restore uses them once, even if setting
  // the focus sends further messages here.
  s->m_refocus = false;
  HWND target = s->m_minimized_focus;
  s->m_minimized_focus = 0;
  // If the focus has gone elsewhere in the meantime, it is left there.
  if (WinQueryFocus(HWND_DESKTOP) != hwnd) return;
  // The remembered window may be gone, or its handle may now belong to a window outside this
  // frame.
  if (!target || !WinIsWindow(0, target) || !wm::is_descendant_of(target, hwnd))
    target = WinWindowFromID(hwnd, FID_CLIENT);
  if (target) WinSetFocus(HWND_DESKTOP, target);
}

void paint(HWND hwnd, FrameState* s) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  if (minimized(hwnd)) {
    WinFillRect(hps, &r, SYSCLR_BACKGROUND);
    HPOINTER icon = s && s->m_icon ? s->m_icon : WinQuerySysPointer(HWND_DESKTOP, SPTR_PROGRAM, FALSE);
    // Centres the icon: in a window 48 wide, an icon of 32 starts at (48 - 32) / 2 = 8.
    if (icon) WinDrawPointer(hps, (r.xRight - sysval(SV_CXICON, 32)) / 2,
                             (r.yTop - sysval(SV_CYICON, 32)) / 2, icon, DP_NORMAL);
    if (s && s->m_active) ctl::draw_outline(hps, r, SYSCLR_ACTIVETITLE);
    WinEndPaint(hps);
    return;
  }
  WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
  ULONG style = wm::style(hwnd);
  LONG b = border_width(style);
  if (style & (FS_DLGBORDER | FS_SIZEBORDER)) {
    ctl::draw_outline(hps, r, SYSCLR_WINDOWFRAME);
    RECTL inner{1, 1, r.xRight - 1, r.yTop - 1};
    LONG fill = s && s->m_active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER;
    // The outline above takes one pel of the border, so b - 1 rings remain. With b = 4 they lie 1,
    // 2 and 3 pels in from the edge.
    for (LONG i = 0; i < b - 1; ++i) {
      RECTL ring{inner.xLeft + i, inner.yBottom + i, inner.xRight - i, inner.yTop - i};
      ctl::draw_outline(hps, ring, fill);
    }
    // Drawn after the rings, since it shares its rectangle with the first one and would be covered
    // by it.
    ctl::draw_bevel(hps, inner, true, 1);
  } else if (style & FS_BORDER) {
    ctl::draw_outline(hps, r, SYSCLR_WINDOWFRAME);
  }
  WinEndPaint(hps);
}

// The flag is stored before the frame is invalidated, because paint picks the border colour from
// it.
void activate(HWND hwnd, FrameState* s, bool active) {
  s->m_active = active;
  if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR))
    WinSendMsg(title, TBM_SETHILITE, MPFROMSHORT(active ? TRUE : FALSE), 0);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  if (!active) return;
  std::vector<HWND> chain;
  // The chain starts with the frame and climbs through its owners. The limit of 32 also ends the
  // walk if the owners form a circle.
  for (HWND w = hwnd; w && w != HWND_DESKTOP && chain.size() < 32; w = WinQueryWindow(w, QW_OWNER))
    chain.push_back(w);
  switch_list_activated(chain.data(), static_cast<ULONG>(chain.size()));
}

// Posted, not sent, so the menu or key handling that asked for the close finishes first. The
// client, if there is one, gets the message in place of the frame and decides what to do.
void post_close(HWND hwnd) {
  HWND client = WinWindowFromID(hwnd, FID_CLIENT);
  WinPostMsg(client ? client : hwnd, WM_CLOSE, 0, 0);
}

// Before the system menu opens: only the commands that apply are enabled.
// Sizing with the mouse or the keyboard is not built, so Size stays grey.
void init_system_menu(HWND hwnd, FrameState* s, HWND pulldown) {
  ULONG style = wm::style(hwnd);
  bool min_or_max = style & (WS_MINIMIZED | WS_MAXIMIZED);
  struct Rule {
    USHORT id;
    bool on;
  } rules[] = {
      {SC_RESTORE, min_or_max},
      {SC_MOVE, !(style & WS_MAXIMIZED)},
      {SC_SIZE, false},
      {SC_MINIMIZE, (s->m_create_flags & FCF_MINBUTTON) && !(style & WS_MINIMIZED)},
      {SC_MAXIMIZE, (s->m_create_flags & FCF_MAXBUTTON) && !(style & WS_MAXIMIZED)},
      {SC_HIDE, (s->m_create_flags & FCF_HIDEBUTTON) == FCF_HIDEBUTTON},
  };
  // MIA_DISABLED is both the mask and the value, so other attributes such as a check mark stay as
  // they are. A minimised frame, for example, gets Restore and Move enabled and Minimise disabled.
  for (const Rule& r : rules)
    WinSendMsg(pulldown, MM_SETITEMATTR, MPFROM2SHORT(r.id, FALSE),
               MPFROM2SHORT(MIA_DISABLED, r.on ? 0 : MIA_DISABLED));
}

// The coordinates are all zero because the flags carry the request and minmax_frame supplies the
// numbers where it has them. SC_MOVE returns only when the move is over. An unknown command does
// nothing.
MRESULT syscommand(HWND hwnd, USHORT cmd) {
  switch (cmd) {
    case SC_CLOSE: post_close(hwnd); break;
    case SC_MINIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MINIMIZE); break;
    case SC_MAXIMIZE: WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_MAXIMIZE); break;
    case SC_RESTORE:
      if (wm::style(hwnd) & (WS_MINIMIZED | WS_MAXIMIZED))
        WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_RESTORE);
      break;
    case SC_MOVE: track_move(hwnd, true); break;
    case SC_HIDE: WinShowWindow(hwnd, FALSE); break;
    case SC_SYSMENU:
      if (HWND menu = WinWindowFromID(hwnd, FID_SYSMENU))
        WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), 0);
      break;
    default: break;
  }
  return 0;
}

// The frame's keys: the system menu and the Alt+function key accelerators.
MRESULT key(HWND hwnd, FrameState* s, MPARAM mp1, MPARAM mp2) {
  // TRUE means the key is used up; on FALSE, WM_CHAR passes it to the default procedure.
  USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  // During a keyboard move each virtual key press is swallowed here, so F1 or Alt+F4 has no effect
  // until the move ends.
  if (s->m_tracking && s->m_track_keys && !(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY)) {
    SWP pos;
    WinQueryWindowPos(hwnd, &pos);
    // y grows upwards, so Down subtracts: a frame at y = 100 goes to 92.
    LONG dx = vk == VK_LEFT ? -8 : vk == VK_RIGHT ? 8 : 0, dy = vk == VK_DOWN ? -8 : vk == VK_UP ? 8 : 0;
    if (dx || dy) WinSetWindowPos(hwnd, 0, pos.x + dx, pos.y + dy, 0, 0, SWP_MOVE);
    if (vk == VK_ESC)
      WinSetWindowPos(hwnd, 0, s->m_track_origin.x, s->m_track_origin.y, 0, 0, SWP_MOVE);
    // Clearing the flag is what ends the loop in track_move. Enter keeps the position reached,
    // while Esc has just put the old one back.
    if (vk == VK_ESC || vk == VK_NEWLINE || vk == VK_ENTER) s->m_tracking = false;
    return MRFROMLONG(TRUE);
  }
  if (!(flags & KC_KEYUP) && (flags & KC_VIRTUALKEY) && vk == VK_F1 &&
      !(flags & (KC_ALT | KC_CTRL | KC_SHIFT))) {
    HWND client = WinWindowFromID(hwnd, FID_CLIENT);
    WinPostMsg(client ? client : hwnd, WM_HELP, 0, MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return MRFROMLONG(TRUE);
  }
  // From here on only presses with Alt count.
  if ((flags & KC_KEYUP) || !(flags & KC_ALT)) return MRFROMLONG(FALSE);
  USHORT cmd = 0;
  if ((flags & KC_VIRTUALKEY) && vk == VK_SPACE) cmd = SC_SYSMENU;
  else if (flags & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_F4: cmd = SC_CLOSE; break;
      case VK_F5: cmd = SC_RESTORE; break;
      case VK_F7: cmd = SC_MOVE; break;
      case VK_F9: cmd = SC_MINIMIZE; break;
      case VK_F10: cmd = SC_MAXIMIZE; break;
      case VK_F11: cmd = SC_HIDE; break;
      default: break;
    }
  }
  if (!cmd) return MRFROMLONG(FALSE);
  // The menu opens at once, and without a system menu the key stays unused. The other commands are
  // posted, so they run after this key message has been dealt with.
  if (cmd == SC_SYSMENU) {
    if (!WinWindowFromID(hwnd, FID_SYSMENU)) return MRFROMLONG(FALSE);
    syscommand(hwnd, cmd);
  } else {
    WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
  }
  return MRFROMLONG(TRUE);
}

MRESULT mouse(HWND hwnd, FrameState* s, ULONG msg, MPARAM mp1) {
  // Where the pointer was when this message happened, not where it is now.
  POINTL p;
  WinQueryMsgPos(WinQueryAnchorBlock(hwnd), &p);
  switch (msg) {
    case WM_BUTTON1DBLCLK:
      if (minimized(hwnd)) WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE),
                                      MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
      // Returns only after the button is released, because track_move handles the following mouse
      // messages in its own loop.
      if (minimized(hwnd)) track_move(hwnd, false);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      // The position is worked out from the start of the move, not from the last step, so skipped
      // messages cause no drift. With the frame at x = 50 and the pointer going from 200 to 230,
      // the frame lands at 80.
      if (s->m_tracking && !s->m_track_keys)
        WinSetWindowPos(hwnd, 0, s->m_track_origin.x + p.x - s->m_track_start.x,
                        s->m_track_origin.y + p.y - s->m_track_start.y, 0, 0, SWP_MOVE);
      return WinDefWindowProc(hwnd, msg, mp1, 0);
    case WM_BUTTON1UP:
      // Does not ask how the move began, so a button release that reaches the frame ends a
      // keyboard move too.
      if (s->m_tracking) s->m_tracking = false;
      return MRFROMLONG(TRUE);
  }
  return 0;
}

// Looks the state up by handle on each call, so the loop also ends when the frame has been
// destroyed.
bool tracking_done(void* ctx) {
  FrameState* s = g_frames.get(*static_cast<HWND*>(ctx));
  return !s || !s->m_tracking;
}

}  // namespace

// If several border styles are set, the sizing border wins, then the dialog border. Both paint and
// format use this width, which keeps the client inside the drawn border.
LONG border_width(ULONG style) {
  if (style & FS_SIZEBORDER) return sysval(SV_CXSIZEBORDER, 4);
  if (style & FS_DLGBORDER) return sysval(SV_CXDLGFRAME, 3);
  if (style & FS_BORDER) return sysval(SV_CXBORDER, 1);
  return 0;
}

// Works from the top down, with top, left and right shrinking as each part is placed. For a frame
// of 300 by 200 with border 4, title height 20 and two buttons, the system menu sits at (4, 176),
// the buttons start at x = 256 and the title bar fills 24 to 256. Without a menu bar the client is
// then 292 by 172 at (4, 4).
void format(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  bool mini = minimized(hwnd);
  LONG b = border_width(wm::style(hwnd));
  LONG title_cy = sysval(SV_CYTITLEBAR, 20);
  LONG top = r.yTop - b;
  LONG left = b, right = r.xRight - b;
  HWND sysmenu = WinWindowFromID(hwnd, FID_SYSMENU);
  HWND title = WinWindowFromID(hwnd, FID_TITLEBAR);
  HWND minmax = WinWindowFromID(hwnd, FID_MINMAX);
  HWND menu = WinWindowFromID(hwnd, FID_MENU);
  HWND client = WinWindowFromID(hwnd, FID_CLIENT);
  // The children are hidden while the frame is an icon; the layout after a restore shows them
  // again.
  ULONG show = mini ? SWP_HIDE : SWP_SHOW;
  bool has_bar = sysmenu || title || minmax;
  if (sysmenu) {
    WinSetWindowPos(sysmenu, 0, left, top - title_cy, title_cy, title_cy, SWP_MOVE | SWP_SIZE | show);
    left += title_cy;
  }
  if (minmax) {
    LONG items = LONGFROMMR(WinSendMsg(minmax, MM_QUERYITEMCOUNT, 0, 0));
    // An empty button bar still takes one square.
    LONG cx = std::max<LONG>(items, 1) * title_cy;
    WinSetWindowPos(minmax, 0, right - cx, top - title_cy, cx, title_cy, SWP_MOVE | SWP_SIZE | show);
    right -= cx;
  }
  if (title)
    WinSetWindowPos(title, 0, left, top - title_cy, std::max<LONG>(right - left, 0), title_cy,
                    SWP_MOVE | SWP_SIZE | show);
  // The controls share one strip, so its height comes off once, whichever of them exist.
  if (has_bar) top -= title_cy;
  if (menu) {
    LONG menu_cy = sysval(SV_CYMENU, 20);
    WinSetWindowPos(menu, 0, b, top - menu_cy, r.xRight - 2 * b, menu_cy, SWP_MOVE | SWP_SIZE | show);
    top -= menu_cy;
  }
  // A frame smaller than its borders gives a client of size zero, not a negative one.
  if (client)
    WinSetWindowPos(client, 0, b, b, std::max<LONG>(r.xRight - 2 * b, 0),
                    std::max<LONG>(top - b, 0), SWP_MOVE | SWP_SIZE | show);
}

void track_move(HWND hwnd, bool by_keyboard) {
  FrameState* s = g_frames.get(hwnd);
  // A second move cannot start inside the first, which would overwrite its starting point.
  if (!s || s->m_tracking) return;
  s->m_tracking = true;
  s->m_track_keys = by_keyboard;
  WinQueryMsgPos(WinQueryAnchorBlock(hwnd), &s->m_track_start);
  WinQueryWindowPos(hwnd, &s->m_track_origin);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // With the capture, a mouse move keeps getting messages when the pointer leaves the frame.
  if (by_keyboard) WinSetFocus(HWND_DESKTOP, hwnd);
  else WinSetCapture(HWND_DESKTOP, hwnd);
  HWND self = hwnd;
  // self is a local, which is enough because the loop ends before this function returns.
  wm::run_modal_loop(WinQueryAnchorBlock(hwnd), tracking_done, &self);
  // s must not be used after the loop, since its frame may be gone.
  if (FrameState* still = g_frames.get(hwnd)) still->m_tracking = false;
  if (by_keyboard) {
    if (focus && WinIsWindow(0, focus)) WinSetFocus(HWND_DESKTOP, focus);
  } else if (WinQueryCapture(HWND_DESKTOP) == hwnd) {
    WinSetCapture(HWND_DESKTOP, 0);
  }
}

MRESULT EXPENTRY frame_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FrameState* s = g_frames.get(hwnd);
  switch (msg) {
    case WM_CREATE: {
      s = g_frames.create(hwnd);
      if (const FRAMECDATA* fcd = static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1)))
        if (fcd->cb >= sizeof(USHORT) + sizeof(ULONG)) s->m_create_flags = fcd->flCreateFlags;
      create_controls(hwnd, s);
      return 0;
    }
    case WM_DESTROY: g_frames.drop(hwnd); return 0;
  }
  // Covers messages that arrive before WM_CREATE or after WM_DESTROY, when there is no state to
  // work with.
  if (!s) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE:
      format(hwnd);
      // Follows format, so the client is visible and in place before it receives the focus.
      if (s->m_refocus && !minimized(hwnd)) restore_focus(hwnd, s);
      return 0;
    case WM_FORMATFRAME: format(hwnd); return 0;
    case WM_PAINT: paint(hwnd, s); return 0;
    case WM_ACTIVATE: activate(hwnd, s, SHORT1FROMMP(mp1) != 0); return 0;
    case WM_MINMAXFRAME: minmax_frame(hwnd, s, static_cast<PSWP>(PVOIDFROMMP(mp1))); return 0;
    case WM_SETICON:
      s->m_icon = static_cast<HPOINTER>(LONGFROMMP(mp1));
      if (HWND sysmenu = WinWindowFromID(hwnd, FID_SYSMENU)) WinInvalidateRect(sysmenu, nullptr, FALSE);
      if (minimized(hwnd)) WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_QUERYICON: return MRFROMLONG(s->m_icon);
    case WM_SYSCOMMAND: return syscommand(hwnd, SHORT1FROMMP(mp1));
    case WM_TRACKFRAME:
      // Every bit of TF_MOVE must be set. A request with only some of them is answered TRUE but
      // starts nothing.
      if ((SHORT1FROMMP(mp1) & TF_MOVE) == TF_MOVE) track_move(hwnd, false);
      return MRFROMLONG(TRUE);
    case WM_MENUSELECT: return MRFROMLONG(TRUE);
    case WM_INITMENU:
      if (SHORT1FROMMP(mp1) == SC_SYSMENU) init_system_menu(hwnd, s, HWNDFROMMP(mp2));
      return 0;
    case WM_CHAR:
      if (key(hwnd, s, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE: return mouse(hwnd, s, msg, mp1);
    case WM_SETFOCUS:
      // A frame that gains the focus hands it to its client, except as an icon or while it is
      // being minimised.
      if (SHORT1FROMMP(mp2) && !minimized(hwnd) && !s->m_minimizing)
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) WinSetFocus(HWND_DESKTOP, client);
      return 0;
    case WM_QUERYWINDOWPARAMS:
    case WM_SETWINDOWPARAMS: {
      MRESULT result = 0;
      std::string new_text;
      bool set = false;
      ctl::text_params(hwnd, msg, mp1, wm::text(hwnd), &result, &new_text, &set);
      if (set) {
        wm::set_text(hwnd, new_text);
        // The title bar keeps its own copy of the text, so a change must reach both.
        if (HWND title = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSetWindowText(title, new_text.c_str());
      }
      return result;
    }
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

namespace {
void register_frame() { wm::register_system_class(WC_FRAME, frame_proc, CS_FRAME | CS_SIZEREDRAW, 8); }
// Runs during static initialisation and only queues the registration. The comma turns the call
// into a value for the constant.
const bool g_registered = (wm::add_init_hook(register_frame), true);
}  // namespace

}  // namespace os2::frame
