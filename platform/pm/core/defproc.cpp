// The default window procedure: what a window gets for the messages its own
// procedure passes on.
#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"

using namespace os2;
using namespace os2::wm;

// A window directly under the desktop or the object window counts as having no parent, which ends
// the forwarding of messages there.
static HWND parent_of(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || w->m_parent == HWND_DESKTOP || w->m_parent == HWND_OBJECT) return 0;
  return w->m_parent;
}

static HWND owner_of(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_owner : 0;
}

// The arrow is the default. An owner that passes WM_CONTROLPOINTER on to the default procedure
// gets mp2 back, so the arrow stays; an answer of 0 keeps it too.
static MRESULT mouse_move(HWND hwnd) {
  HPOINTER ptr = WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE);
  if (HWND o = owner_of(hwnd)) {
    // The owner may choose the pointer shown over its controls.
    HPOINTER chosen = (HPOINTER)LONGFROMMR(send(o, WM_CONTROLPOINTER, MPFROMSHORT(id(hwnd)), MPFROMLONG(ptr)));
    if (chosen) ptr = chosen;
  }
  WinSetPointer(HWND_DESKTOP, ptr);
  return (MRESULT)TRUE;
}

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE: {
      Lock lk(mutex());
      Window* w = get(hwnd);
      // WM_QUIT goes to the queue of the window's own thread, whichever thread runs this code.
      if (w && w->m_queue) post(w->m_queue.get(), 0, WM_QUIT, 0, 0);
      return 0;
    }
    case WM_PAINT: {
      RECTL r;
      // Begin and end validate the update region even though nothing is drawn; otherwise WM_PAINT
      // would keep coming.
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      if (hps) WinEndPaint(hps);
      return 0;
    }
    case WM_FOCUSCHANGE:
    case WM_TRANSLATEACCEL:
      // Each parent that also passes the message on sends it one level higher.
      if (HWND p = parent_of(hwnd)) return send(p, msg, mp1, mp2);
      return 0;
    case WM_CHAR:
      if (HWND o = owner_of(hwnd)) return send(o, msg, mp1, mp2);
      return (MRESULT)FALSE;
    case WM_MOUSEMOVE:
      return mouse_move(hwnd);
    case WM_CONTROLPOINTER:
      return (MRESULT)mp2;
    case WM_HITTEST:
      return MRFROMLONG(WinIsWindowEnabled(hwnd) ? HT_NORMAL : HT_ERROR);
    case WM_ERASEBACKGROUND:
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS:
      return (MRESULT)FALSE;
  }
  return 0;
}
