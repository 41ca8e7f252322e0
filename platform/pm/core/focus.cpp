// Focus, activation and capture: one focus window and one active top-level
// window for the whole desktop. A change sends, in order: WM_FOCUSCHANGE,
// WM_SETSELECTION(FALSE) and WM_SETFOCUS(FALSE) to the window losing the
// focus, WM_ACTIVATE(FALSE) to the top-level window losing the activation,
// WM_ACTIVATE(TRUE) to the one gaining it, then WM_FOCUSCHANGE,
// WM_SETFOCUS(TRUE) and WM_SETSELECTION(TRUE) to the new focus window.
// Windows of other threads get these as sent messages on their own thread.
#include <algorithm>

#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"
#include "pm/core/wm.h"

namespace os2::wm {

void link_into_parent(Window* w, HWND behind);

static HWND g_focus = 0;
static HWND g_active = 0;
static HWND g_capture = 0;

void focus_forget_windows() {
  if (!get(g_focus)) g_focus = 0;
  if (!get(g_active)) g_active = 0;
  if (!get(g_capture)) g_capture = 0;
}

HWND capture_window() { return g_capture; }
HWND focus_window() { return g_focus; }
HWND active_window() { return g_active; }

HWND saved_focus(HWND top) {
  Lock lk(mutex());
  Window* w = get(top);
  return w ? w->m_focus_save : 0;
}

void set_saved_focus(HWND top, HWND focus) {
  Lock lk(mutex());
  if (Window* w = get(top)) w->m_focus_save = focus;
}

// Brings a top-level window and the top-level windows it owns to the top of
// the z-order, owned ones above their owner (lock held).
static void bring_to_top(HWND top) {
  Window* w = get(top);
  if (!w || w->m_parent != HWND_DESKTOP) return;
  link_into_parent(w, HWND_TOP);
  std::vector<HWND> owned;
  for (HWND h : get(HWND_DESKTOP)->m_children)
    if (Window* o = get(h); o && o->m_owner == top && h != top) owned.push_back(h);
  for (auto it = owned.rbegin(); it != owned.rend(); ++it) link_into_parent(get(*it), HWND_TOP);
  note_scene_changed();
}

static std::vector<void (*)(HWND)>& activation_hooks() {
  static auto* hooks = new std::vector<void (*)(HWND)>;
  return *hooks;
}

void add_activation_hook(void (*fn)(HWND new_active)) {
  Lock lk(mutex());
  activation_hooks().push_back(fn);
}

static void run_activation_hooks(HWND active) {
  std::vector<void (*)(HWND)> hooks;
  {
    Lock lk(mutex());
    hooks = activation_hooks();
  }
  for (auto fn : hooks) fn(active);
}

static BOOL focus_change(HWND hwnd_new, ULONG fl) {
  HWND old, old_top, new_top;
  {
    Lock lk(mutex());
    if (hwnd_new == HWND_DESKTOP) hwnd_new = 0;
    if (hwnd_new && !get(hwnd_new)) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
    old = g_focus;
    old_top = g_active;
    new_top = hwnd_new ? top_level_of(hwnd_new) : 0;
    if (old == hwnd_new && old_top == new_top) return TRUE;
    g_focus = hwnd_new;
    if (!(fl & FC_NOSETACTIVE)) g_active = new_top;
    if (Window* t = get(new_top)) t->m_focus_save = hwnd_new;
    if (new_top && new_top != old_top && !(fl & FC_NOSETACTIVE)) bring_to_top(new_top);
  }
  bool focus_moves = old != hwnd_new;
  if (old && focus_moves) {
    send(old, WM_FOCUSCHANGE, MPFROMHWND(hwnd_new), MPFROM2SHORT(FALSE, fl));
    if (!(fl & FC_NOLOSESELECTION)) send(old, WM_SETSELECTION, MPFROMSHORT(FALSE), 0);
    if (!(fl & FC_NOLOSEFOCUS)) send(old, WM_SETFOCUS, MPFROMHWND(hwnd_new), MPFROMSHORT(FALSE));
  }
  if (old_top && old_top != new_top && !(fl & FC_NOLOSEACTIVE))
    send(old_top, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(old_top));
  if (new_top && old_top != new_top && !(fl & FC_NOSETACTIVE))
    send(new_top, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(new_top));
  if (old_top != new_top && !(fl & FC_NOSETACTIVE)) run_activation_hooks(new_top);
  if (hwnd_new && focus_moves) {
    send(hwnd_new, WM_FOCUSCHANGE, MPFROMHWND(old), MPFROM2SHORT(TRUE, fl));
    if (!(fl & FC_NOSETFOCUS)) send(hwnd_new, WM_SETFOCUS, MPFROMHWND(old), MPFROMSHORT(TRUE));
    if (!(fl & FC_NOSETSELECTION)) send(hwnd_new, WM_SETSELECTION, MPFROMSHORT(TRUE), 0);
  }
  return TRUE;
}

// The window that takes over when the active window goes: its owner's
// top-level window if it can take it, else the highest visible, enabled
// top-level window (lock held).
static HWND next_active(HWND going, HWND owner) {
  auto usable = [going](HWND h) {
    Window* w = get(h);
    return w && h != going && !is_descendant(h, going) && !w->m_destroying && w->m_queue &&
           (w->m_style & WS_VISIBLE) && !(w->m_style & WS_DISABLED) && w->m_parent == HWND_DESKTOP;
  };
  HWND ot = owner ? top_level_of(owner) : 0;
  if (ot && usable(ot)) return ot;
  for (HWND h : get(HWND_DESKTOP)->m_children)
    if (usable(h)) return h;
  return 0;
}

static void activate(HWND hwnd) {
  HWND target = 0;
  {
    Lock lk(mutex());
    HWND top = top_level_of(hwnd);
    Window* t = get(top);
    if (t) {
      target = t->m_focus_save;
      if (!target || !get(target) || (target != top && !is_descendant(target, top))) target = top;
    }
  }
  focus_change(target, 0);
}

void focus_window_gone(HWND hwnd, HWND parent, HWND owner) {
  HWND next = 0;
  bool top;
  {
    Lock lk(mutex());
    if (g_capture == hwnd || is_descendant(g_capture, hwnd)) g_capture = 0;
    bool has_focus = g_focus && (g_focus == hwnd || is_descendant(g_focus, hwnd));
    bool active = g_active == hwnd;
    if (!has_focus && !active) return;
    top = parent == HWND_DESKTOP;
    next = top ? next_active(hwnd, owner) : parent;
  }
  if (top && next)
    activate(next);
  else
    focus_change(next, 0);
}

void focus_window_hidden(HWND hwnd) {
  HWND owner;
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    if (!w || w->m_parent != HWND_DESKTOP || g_active != hwnd) return;
    owner = w->m_owner;
  }
  focus_window_gone(hwnd, HWND_DESKTOP, owner);
}

// A click on a window of an inactive top-level window activates it first.
void activate_for_click(HWND hwnd) {
  HWND top;
  {
    Lock lk(mutex());
    top = top_level_of(hwnd);
    Window* t = get(top);
    if (!t || top == g_active || t->m_parent != HWND_DESKTOP || (t->m_style & WS_DISABLED)) return;
  }
  activate(top);
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinFocusChange(HWND hwndDesktop, HWND hwndSetFocus, ULONG flFocusChange) {
  (void)hwndDesktop;
  OS2_TRACE("WinFocusChange(%x, %x)", hwndSetFocus, flFocusChange);
  return focus_change(hwndSetFocus, flFocusChange);
}

BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus) {
  (void)hwndDesktop;
  OS2_TRACE("WinSetFocus(%x)", hwndSetFocus);
  return focus_change(hwndSetFocus, 0);
}

HWND APIENTRY WinQueryFocus(HWND hwndDesktop) {
  (void)hwndDesktop;
  Lock lk(mutex());
  focus_forget_windows();
  return g_focus;
}

BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
  (void)hwndDesktop;
  OS2_TRACE("WinSetActiveWindow(%x)", hwnd);
  if (!hwnd || hwnd == HWND_DESKTOP) return focus_change(0, 0);
  {
    Lock lk(mutex());
    if (!get(hwnd)) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
  }
  activate(hwnd);
  return TRUE;
}

HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop) {
  (void)hwndDesktop;
  Lock lk(mutex());
  focus_forget_windows();
  return g_active;
}

BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  (void)hwndDesktop;
  Lock lk(mutex());
  if (hwnd && hwnd != HWND_DESKTOP && !get(hwnd)) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  g_capture = hwnd == HWND_DESKTOP ? 0 : hwnd;
  return TRUE;
}

HWND APIENTRY WinQueryCapture(HWND hwndDesktop) {
  (void)hwndDesktop;
  Lock lk(mutex());
  focus_forget_windows();
  return g_capture;
}
