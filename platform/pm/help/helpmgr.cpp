// The help manager: a help instance is an object window holding its
// library (read when the instance is created, so a missing or unreadable
// library fails the creation), associated with application windows. On
// HM_DISPLAY_HELP it opens its help window, titled with the instance's help
// window title, showing the panel's title and its paragraphs.
#include <map>
#include <mutex>
#include <string>

#include "host/trace.h"
#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/help/library.h"
#include "pm/shell/last_error.h"

namespace os2 {
namespace {

const char kInstanceClass[] = "os2.HelpInstance";
const char kTextClass[] = "os2.HelpText";

struct HelpInstance {
  HelpLibrary m_library;
  std::string m_title;
  bool m_show_panel_id = false;
  HWND m_frame = 0;  // the help window, while open
  HWND m_text = 0;
  const HelpPanel* m_panel = nullptr;
  HWND m_came_from = 0;  // the active window when the help window was shown
};

ctl::StateTable<HelpInstance> g_instances;
std::mutex g_assoc_lock;
std::map<HWND, HWND>& associations() {  // application window -> help instance
  static auto* m = new std::map<HWND, HWND>;
  return *m;
}

// Closing the help window (its close request, or Escape) hides it and
// gives the activation back to the window that had it when help was asked
// for; it never ends the application.
void hide_help_window(HWND text) {
  HWND frame = WinQueryWindow(text, QW_PARENT);
  HelpInstance* h = g_instances.get(static_cast<HWND>(WinQueryWindowULong(text, QWL_USER)));
  bool was_active = WinQueryActiveWindow(HWND_DESKTOP) == frame;
  WinShowWindow(frame, FALSE);
  if (h && was_active && h->m_came_from && WinIsWindow(0, h->m_came_from) && WinIsWindowVisible(h->m_came_from))
    WinSetActiveWindow(HWND_DESKTOP, h->m_came_from);
}

// The help text window shows the panel of the instance whose window it is in.
MRESULT EXPENTRY text_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CLOSE) {
    hide_help_window(hwnd);
    return 0;
  }
  if (msg == WM_CHAR) {
    USHORT flags = SHORT1FROMMP(mp1);
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
      hide_help_window(hwnd);
      return MRFROMLONG(TRUE);
    }
  }
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  if (!hps) return 0;
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, SYSCLR_HELPBACKGROUND);
  HelpInstance* h = g_instances.get(static_cast<HWND>(WinQueryWindowULong(hwnd, QWL_USER)));
  if (h && h->m_panel) {
    ctl::use_window_font(hwnd, hps);
    LONG line = ctl::line_height(hwnd);
    RECTL area{r.xLeft + 10, r.yBottom + 6, r.xRight - 10, r.yTop - 8};
    std::string heading = h->m_panel->m_title;
    if (h->m_show_panel_id) heading = std::to_string(h->m_panel->m_id) + "  " + heading;
    WinDrawText(hps, static_cast<LONG>(heading.size()), heading.c_str(), &area, SYSCLR_HELPHILITE,
                SYSCLR_HELPBACKGROUND, DT_LEFT | DT_TOP);
    area.yTop -= line * 2;
    for (const std::string& para : h->m_panel->m_paragraphs) {
      size_t done = 0;
      while (done < para.size() && area.yTop - line >= area.yBottom) {
        LONG n = WinDrawText(hps, static_cast<LONG>(para.size() - done), para.c_str() + done, &area,
                             SYSCLR_HELPTEXT, SYSCLR_HELPBACKGROUND, DT_LEFT | DT_TOP | DT_WORDBREAK);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
        while (done < para.size() && para[done] == ' ') ++done;
        area.yTop -= line;
      }
      area.yTop -= line / 2;
    }
  }
  WinEndPaint(hps);
  return 0;
}

std::string panel_text(const HelpPanel& p) {
  std::string t = p.m_title;
  for (const std::string& para : p.m_paragraphs) t += "\n" + para;
  return t;
}

ULONG display(HWND instance, HelpInstance* h, MPARAM mp1, MPARAM mp2) {
  const HelpPanel* panel = nullptr;
  if (SHORT1FROMMP(mp2) == HM_PANELNAME) {
    const char* name = static_cast<const char*>(PVOIDFROMMP(mp1));
    if (name) panel = help_find_panel_by_name(h->m_library, name);
  } else {
    panel = help_find_panel(h->m_library, SHORT1FROMMP(mp1));
  }
  if (!panel) return HMERR_PANEL_NOT_FOUND;
  h->m_panel = panel;
  if (!h->m_frame || !WinIsWindow(0, h->m_frame)) {
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON;
    h->m_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kTextClass, h->m_title.c_str(), 0, 0, 0,
                                    &h->m_text);
    if (!h->m_frame) return HMERR_NO_MEMORY;
    WinSetWindowULong(h->m_text, QWL_USER, instance);
    LONG sx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), sy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(h->m_frame, HWND_TOP, sx / 6, sy / 6, sx * 2 / 3, sy * 2 / 3, SWP_MOVE | SWP_SIZE);
  }
  HWND active = WinQueryActiveWindow(HWND_DESKTOP);
  if (active != h->m_frame) h->m_came_from = active;
  wm::set_text(h->m_text, panel_text(*panel));
  WinInvalidateRect(h->m_text, nullptr, FALSE);
  WinSetWindowPos(h->m_frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER | SWP_RESTORE);
  return 0;
}

MRESULT EXPENTRY instance_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpInstance* h = g_instances.get(hwnd);
  if (!h) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP: return MRFROMLONG(display(hwnd, h, mp1, mp2));
    case HM_DISMISS_WINDOW:
      if (h->m_frame && WinIsWindow(0, h->m_frame)) WinShowWindow(h->m_frame, FALSE);
      return 0;
    case HM_SET_HELP_WINDOW_TITLE:
      h->m_title = PVOIDFROMMP(mp1) ? static_cast<const char*>(PVOIDFROMMP(mp1)) : "";
      if (h->m_frame && WinIsWindow(0, h->m_frame)) WinSetWindowText(h->m_frame, h->m_title.c_str());
      return 0;
    case HM_SET_SHOW_PANEL_ID:
      h->m_show_panel_id = SHORT1FROMMP(mp1) == CMIC_SHOW_PANEL_ID ||
                           (SHORT1FROMMP(mp1) == CMIC_TOGGLE_PANEL_ID && !h->m_show_panel_id);
      if (h->m_text) WinInvalidateRect(h->m_text, nullptr, FALSE);
      return 0;
    case HM_HELP_CONTENTS:
    case HM_HELP_INDEX:
    case HM_EXT_HELP:
      // The library's first panel stands for contents and general help.
      if (h->m_library.m_panels.empty()) return MRFROMLONG(HMERR_CONTENT_NOT_FOUND);
      return MRFROMLONG(display(hwnd, h, MPFROMSHORT(h->m_library.m_panels[0].m_id),
                                MPFROMSHORT(HM_RESOURCEID)));
    case WM_DESTROY:
      if (h->m_frame && WinIsWindow(0, h->m_frame)) WinDestroyWindow(h->m_frame);
      g_instances.drop(hwnd);
      return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void register_help_classes() {
  wm::register_system_class(kInstanceClass, instance_proc, 0, 8);
  wm::register_system_class(kTextClass, text_proc, CS_SIZEREDRAW, 8);
}
const bool g_registered = (wm::add_init_hook(register_help_classes), true);

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

// Fails (0, with phinit->ulReturnCode set to an HMERR_* code) when the
// library cannot be opened, read or understood.
HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
  (void)hab;
  if (!phinit) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  OS2_TRACE("WinCreateHelpInstance(%s)", phinit->pszHelpLibraryName ? phinit->pszHelpLibraryName : "-");
  HelpLibrary library;
  ULONG rc = help_library_load(phinit->pszHelpLibraryName, &library);
  if (rc != 0) {
    phinit->ulReturnCode = rc;
    return 0;
  }
  HWND instance = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                  nullptr, nullptr);
  if (!instance) {
    phinit->ulReturnCode = HMERR_NO_MEMORY;
    return 0;
  }
  HelpInstance* h = g_instances.create(instance);
  h->m_library = std::move(library);
  h->m_title = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : h->m_library.m_title;
  h->m_show_panel_id = phinit->fShowPanelId == CMIC_SHOW_PANEL_ID;
  phinit->ulReturnCode = 0;
  return instance;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
  if (!g_instances.get(hwndHelpInstance)) return FALSE;
  {
    std::lock_guard<std::mutex> guard(g_assoc_lock);
    for (auto it = associations().begin(); it != associations().end();)
      it = it->second == hwndHelpInstance ? associations().erase(it) : std::next(it);
  }
  return WinDestroyWindow(hwndHelpInstance);
}

// hwndHelpInstance 0 removes the window's association.
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  if (!hwndApp || !WinIsWindow(0, hwndApp) || (hwndHelpInstance && !g_instances.get(hwndHelpInstance)))
    return FALSE;
  std::lock_guard<std::mutex> guard(g_assoc_lock);
  if (hwndHelpInstance) associations()[hwndApp] = hwndHelpInstance;
  else associations().erase(hwndApp);
  return TRUE;
}

// The instance of the window or of the nearest window above it (parents and
// owners) that has one.
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
  for (HWND w = hwndApp; w && w != HWND_DESKTOP;) {
    {
      std::lock_guard<std::mutex> guard(g_assoc_lock);
      auto it = associations().find(w);
      if (it != associations().end()) return it->second;
    }
    HWND parent = WinQueryWindow(w, QW_PARENT);
    w = parent && parent != HWND_DESKTOP ? parent : WinQueryWindow(w, QW_OWNER);
  }
  return 0;
}

}  // extern "C"
