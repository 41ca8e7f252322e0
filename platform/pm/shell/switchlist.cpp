// The switch list: the programs' entries (one list per process, as this
// layer has one window manager per process) and the display's title, which
// follows the entry of the active window, else the newest visible entry.
#include "pm/shell/switchlist.h"

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "display/display.h"
#include "host/trace.h"
#include "pm/shell/last_error.h"

namespace os2 {
namespace {

struct SwitchEntry {
  HSWITCH m_handle;
  SWCNTRL m_control;
};

struct SwitchList {
  std::mutex m_lock;
  std::vector<SwitchEntry> m_entries;  // oldest first
  HSWITCH m_next = 1;
  HSWITCH m_shown = 0;  // entry whose title the display shows, 0 for none
  std::string m_title;
};

SwitchList& list() {
  static SwitchList* l = new SwitchList;  // outlives every window at exit
  return *l;
}

SwitchEntry* find(SwitchList& l, HSWITCH h) {
  for (SwitchEntry& e : l.m_entries)
    if (e.m_handle == h) return &e;
  return nullptr;
}

void copy_control(SWCNTRL* to, const SWCNTRL& from) {
  *to = from;
  // A title that fills the whole field without a zero is cut to MAXNAMEL.
  to->szSwtitle[MAXNAMEL] = '\0';
}

// Picks the entry to show after a change and sets the title when it
// differs. Called with the lock held; the display call takes no lock of ours.
void update_title(SwitchList& l) {
  const SwitchEntry* shown = find(l, l.m_shown);
  if (!shown || !(shown->m_control.uchVisibility & SWL_VISIBLE)) {
    shown = nullptr;
    for (auto it = l.m_entries.rbegin(); it != l.m_entries.rend(); ++it)
      if (it->m_control.uchVisibility & SWL_VISIBLE) {
        shown = &*it;
        break;
      }
  }
  l.m_shown = shown ? shown->m_handle : 0;
  std::string title = shown ? shown->m_control.szSwtitle : "";
  if (title != l.m_title) {
    l.m_title = title;
    display_set_title(title.c_str());
  }
}

}  // namespace

void switch_list_activated(const HWND* chain, ULONG count) {
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  for (ULONG i = 0; i < count; ++i)
    for (const SwitchEntry& e : l.m_entries)
      if (chain[i] && e.m_control.hwnd == chain[i]) {
        l.m_shown = e.m_handle;
        update_title(l);
        return;
      }
}

}  // namespace os2

using namespace os2;

extern "C" {

// Adds an entry; returns its handle, or NULLHANDLE for a null record.
HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl) {
  if (!pswctl) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return NULLHANDLE;
  }
  OS2_TRACE("WinAddSwitchEntry(hwnd %u, \"%.60s\")", (unsigned)pswctl->hwnd, pswctl->szSwtitle);
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  SwitchEntry entry;
  entry.m_handle = l.m_next++;
  copy_control(&entry.m_control, *pswctl);
  l.m_entries.push_back(entry);
  if (entry.m_control.uchVisibility & SWL_VISIBLE) l.m_shown = entry.m_handle;
  update_title(l);
  return entry.m_handle;
}

// Returns 0, or PMERR_INVALID_SWITCH_HANDLE for an unknown handle.
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw) {
  OS2_TRACE("WinRemoveSwitchEntry(%u)", (unsigned)hsw);
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  for (auto it = l.m_entries.begin(); it != l.m_entries.end(); ++it)
    if (it->m_handle == hsw) {
      l.m_entries.erase(it);
      update_title(l);
      return 0;
    }
  pm_set_error(PMERR_INVALID_SWITCH_HANDLE);
  return PMERR_INVALID_SWITCH_HANDLE;
}

ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  if (!pswctl) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return PMERR_INVALID_PARAMETERS;
  }
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  SwitchEntry* e = find(l, hsw);
  if (!e) {
    pm_set_error(PMERR_INVALID_SWITCH_HANDLE);
    return PMERR_INVALID_SWITCH_HANDLE;
  }
  copy_control(&e->m_control, *pswctl);
  update_title(l);
  return 0;
}

ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl) {
  if (!pswctl) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return PMERR_INVALID_PARAMETERS;
  }
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  SwitchEntry* e = find(l, hsw);
  if (!e) {
    pm_set_error(PMERR_INVALID_SWITCH_HANDLE);
    return PMERR_INVALID_SWITCH_HANDLE;
  }
  *pswctl = e->m_control;
  return 0;
}

// The entry of a window, or with hwnd null the first entry of the process.
HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid) {
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  for (const SwitchEntry& e : l.m_entries)
    if (hwnd ? e.m_control.hwnd == hwnd : e.m_control.idProcess == pid) return e.m_handle;
  pm_set_error(PMERR_INVALID_SWITCH_HANDLE);
  return NULLHANDLE;
}

// With no buffer (or a zero length) returns the number of entries;
// otherwise fills as many entries as the buffer holds, oldest first, sets
// cswentry and returns the number filled.
ULONG APIENTRY WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG usDataLength) {
  (void)hab;
  SwitchList& l = list();
  std::lock_guard<std::mutex> guard(l.m_lock);
  ULONG total = static_cast<ULONG>(l.m_entries.size());
  if (!pswblk || usDataLength == 0) return total;
  const ULONG header = offsetof(SWBLOCK, aswentry);
  if (usDataLength < header) {
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  ULONG fit = (usDataLength - header) / sizeof(SWENTRY);
  ULONG n = fit < total ? fit : total;
  SWENTRY* entries = pswblk->aswentry;  // the caller's buffer holds n of them
  for (ULONG i = 0; i < n; ++i) {
    entries[i].hswitch = l.m_entries[i].m_handle;
    entries[i].swctl = l.m_entries[i].m_control;
  }
  pswblk->cswentry = n;
  return n;
}

}  // extern "C"

extern "C" {

// Brings the entry's window to the front, restored and active.
ULONG APIENTRY WinSwitchToProgram(HSWITCH hsw) {
  SWCNTRL control;
  if (WinQuerySwitchEntry(hsw, &control) != 0) return PMERR_INVALID_SWITCH_HANDLE;
  if (!control.hwnd || !(control.fbJump & SWL_JUMPABLE)) return PMERR_INVALID_SWITCH_HANDLE;
  ULONG fl = SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER;
  if (WinQueryWindowULong(control.hwnd, QWL_STYLE) & WS_MINIMIZED) fl |= SWP_RESTORE;
  return WinSetWindowPos(control.hwnd, HWND_TOP, 0, 0, 0, 0, fl) ? 0 : PMERR_INVALID_HWND;
}

}  // extern "C"
