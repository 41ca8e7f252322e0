// Window words, subclassing, window text and presentation parameters.
// Window words are the platform's 32-bit slots: a pointer stored with
// WinSetWindowPtr occupies 4 bytes like there, and its full 64-bit value is
// kept beside the bytes so WinQueryWindowPtr gives it back intact.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/wm.h"

namespace os2::wm {

// Reads and changes what a window record holds: its words, procedure and presentation parameters,
// and passes text requests on to the window procedure. Public calls look the window up under
// mutex(), where a bad handle sets PMERR_INVALID_HWND. Negative QWS_, QWL_ and QWP_ indexes are
// picked out first and lead to record fields; other indexes are byte offsets that must pass the
// range check here. Calls that reach a window procedure close the locked block before they send.
// Presentation parameters are changed on the one window but looked up along its owners or parents.
static bool word_range_ok(Window* w, LONG index, size_t size) {
  if (index < 0 || (size_t)index + size > w->m_words.size()) {
    set_error(PMERR_PARAMETER_OUT_OF_RANGE);
    return false;
  }
  return true;
}

// Callers take the lock before this and hold it for as long as they use the returned pointer. On
// null the error is already set, so they just return their failure value.
static Window* window_or_error(HWND hwnd) {
  Window* w = get(hwnd);
  if (!w) set_error(PMERR_INVALID_HWND);
  return w;
}

ULONG inherited_presparam(HWND hwnd, ULONG id, void* buf, ULONG cb) {
  Lock lk(mutex());
  return inherited_presparam_locked(hwnd, id, buf, cb);
}

// The caller holds mutex(). The nearest window with the id wins, and the walk ends before the
// desktop, whose own parameters are not consulted. A value longer than cb is cut to cb bytes; a
// null buf copies nothing but still returns the count. A stored empty value gives 0, just like no
// value.
ULONG inherited_presparam_locked(HWND hwnd, ULONG id, void* buf, ULONG cb) {
  for (Window* w = get(hwnd); w && w->m_hwnd != HWND_DESKTOP; w = get(w->m_owner ? w->m_owner : w->m_parent)) {
    for (const PresParam& p : w->m_presparams)
      if (p.m_id == id) {
        ULONG n = std::min<ULONG>(cb, (ULONG)p.m_value.size());
        if (buf) memcpy(buf, p.m_value.data(), n);
        return n;
      }
  }
  return 0;
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return w->m_id;
  // A result of 0 may be a stored zero or a failure; only the error value tells them apart. With 8
  // bytes of words, index 6 passes here and index 7 fails, since 7 + 2 is 9.
  if (!word_range_ok(w, index, 2)) return 0;
  USHORT v;
  // memcpy is used because index is a byte offset that need not be aligned for the type.
  memcpy(&v, w->m_words.data() + index, 2);
  return v;
}

BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return FALSE;
  if (index == QWS_ID) {
    w->m_id = us;
    return TRUE;
  }
  if (!word_range_ok(w, index, 2)) return FALSE;
  memcpy(w->m_words.data() + index, &us, 2);
  return TRUE;
}

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->m_style;
  // A window without a queue reports 0 here, and no error is set.
  if (index == QWL_HMQ) return w->m_queue ? w->m_queue->m_hmq : 0;
  if (!word_range_ok(w, index, 4)) return 0;
  ULONG v;
  memcpy(&v, w->m_words.data() + index, 4);
  return v;
}

BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return FALSE;
  if (index == QWL_STYLE) {
    w->m_style = ul;
    return TRUE;
  }
  if (!word_range_ok(w, index, 4)) return FALSE;
  memcpy(w->m_words.data() + index, &ul, 4);
  return TRUE;
}

BOOL APIENTRY WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return FALSE;
  // The style is changed in place, while a window word is changed in a local copy and written back
  // below. Only bits set in flMask change: 0x30 with data 0x05 and mask 0x0F becomes 0x35.
  ULONG* slot = nullptr;
  ULONG word;
  if (index == QWL_STYLE) {
    slot = &w->m_style;
  } else {
    if (!word_range_ok(w, index, 4)) return FALSE;
    memcpy(&word, w->m_words.data() + index, 4);
    slot = &word;
  }
  *slot = (*slot & ~flMask) | (flData & flMask);
  if (index != QWL_STYLE) memcpy(w->m_words.data() + index, &word, 4);
  return TRUE;
}

PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index) {
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w) return nullptr;
  if (index == QWP_PFNWP) return (PVOID)w->m_proc;
  if (!word_range_ok(w, index, 4)) return nullptr;
  ULONG low;
  memcpy(&low, w->m_words.data() + index, 4);
  auto it = w->m_ptr_words.find(index);
  // The full pointer counts only while its low half matches the four bytes. WinSetWindowULong
  // rewrites the bytes but leaves m_ptr_words alone, so after storing 0x7F0012345678 and then the
  // ULONG 5 at the same index, this returns 5 and not the old pointer.
  if (it != w->m_ptr_words.end() && (ULONG)(uintptr_t)it->second == low) return it->second;
  return (PVOID)(uintptr_t)low;
}

BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  // This comes before the lock because WinSubclassWindow takes the lock itself.
  if (index == QWP_PFNWP) return WinSubclassWindow(hwnd, (PFNWP)p) != nullptr;
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w || !word_range_ok(w, index, 4)) return FALSE;
  ULONG low = (ULONG)(uintptr_t)p;
  memcpy(w->m_words.data() + index, &low, 4);
  w->m_ptr_words[index] = p;
  return TRUE;
}

PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  OS2_TRACE("WinSubclassWindow(%x, %p)", hwnd, (void*)pfnwp);
  Lock lk(mutex());
  Window* w = window_or_error(hwnd);
  if (!w || !pfnwp) {
    // Set only when the window exists, so that the invalid handle error from the lookup is not
    // overwritten.
    if (w) set_error(PMERR_INVALID_PARAMETERS);
    return nullptr;
  }
  PFNWP old = w->m_proc;
  w->m_proc = pfnwp;
  return old;
}

namespace os2::wm {
namespace {
// Set once at start-up by the controls' registration, read after.
PFNWP g_text_anywhere[4];
std::atomic<int> g_text_anywhere_count{0};
}  // namespace

void allow_text_from_any_thread(PFNWP proc) {
  int n = g_text_anywhere_count.load();
  // The table holds four procedures; a further one is ignored, and its windows simply get the
  // send.
  if (n >= (int)(sizeof g_text_anywhere / sizeof g_text_anywhere[0])) return;
  g_text_anywhere[n] = proc;
  // The count goes up only after the slot is filled, so a reader that sees the new count also sees
  // the procedure.
  g_text_anywhere_count.store(n + 1);
}

static bool text_anywhere(PFNWP proc) {
  int n = g_text_anywhere_count.load();
  for (int i = 0; i < n; ++i)
    if (g_text_anywhere[i] == proc) return true;
  return false;
}
}  // namespace os2::wm

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText) {
  OS2_TRACE("WinSetWindowText(%x, %s)", hwnd, pszText ? pszText : "-");
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  // A null text is passed on as an empty string, so it clears the window text.
  wp.pszText = (PSZ)(pszText ? pszText : "");
  wp.cchText = (ULONG)strlen(wp.pszText);
  PFNWP direct = nullptr;
  {
    Lock lk(mutex());
    Window* w = window_or_error(hwnd);
    if (!w) return FALSE;
    // The direct call needs all three: a queue, an owner that is another thread, and a current
    // procedure that was registered. The choice is made under the lock, but the procedure is
    // called after its release.
    if (w->m_queue && w->m_queue->m_thread != &thread_state() && text_anywhere(w->m_proc)) direct = w->m_proc;
  }
  if (direct) return direct(hwnd, WM_SETWINDOWPARAMS, &wp, 0) ? TRUE : FALSE;
  return send(hwnd, WM_SETWINDOWPARAMS, &wp, 0) ? TRUE : FALSE;
}

LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer) {
  if (!pchBuffer || cchBufferMax <= 0) return 0;
  pchBuffer[0] = 0;
  {
    Lock lk(mutex());
    if (!window_or_error(hwnd)) return 0;
  }
  WNDPARAMS wp{};
  wp.fsStatus = WPM_TEXT;
  wp.cchText = (ULONG)cchBufferMax;
  wp.pszText = pchBuffer;
  if (!send(hwnd, WM_QUERYWINDOWPARAMS, &wp, 0)) {
    pchBuffer[0] = 0;
    return 0;
  }
  // Leaves room for the terminator: with a buffer of 10, a reported length of 25 is cut to 9, the
  // last valid index.
  LONG n = std::min<LONG>((LONG)wp.cchText, cchBufferMax - 1);
  pchBuffer[n] = 0;
  // Measured afresh, because the text may end before the length the procedure reported.
  return (LONG)strlen(pchBuffer);
}

LONG APIENTRY WinQueryWindowTextLength(HWND hwnd) {
  {
    Lock lk(mutex());
    if (!window_or_error(hwnd)) return 0;
  }
  WNDPARAMS wp{};
  wp.fsStatus = WPM_CCHTEXT;
  if (!send(hwnd, WM_QUERYWINDOWPARAMS, &wp, 0)) return 0;
  return (LONG)wp.cchText;
}

BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam) {
  OS2_TRACE("WinSetPresParam(%x, %u, %u)", hwnd, id, cbParam);
  {
    Lock lk(mutex());
    Window* w = window_or_error(hwnd);
    if (!w || (cbParam && !pbParam)) return FALSE;
    auto it = std::find_if(w->m_presparams.begin(), w->m_presparams.end(),
                           [id](const PresParam& p) { return p.m_id == id; });
    // An existing entry is overwritten, so setting an id again does not add a second one.
    if (it == w->m_presparams.end()) it = w->m_presparams.insert(w->m_presparams.end(), PresParam{id, {}});
    it->m_value.assign((BYTE*)pbParam, (BYTE*)pbParam + cbParam);
  }
  // Sent once the lock is released and the new value is stored, so the procedure can already query
  // it.
  send(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs) {
  if (fs & ~QPF_VALIDFLAGS) {
    set_error(PMERR_INVALID_FLAG);
    return 0;
  }
  Lock lk(mutex());
  Window* start = window_or_error(hwnd);
  if (!start) return 0;
  // Each window is searched for id1, then id2; without QPF_NOINHERIT the
  // search goes on along the owner chain (the parent where there is none).
  for (Window* w = start; w && w->m_hwnd != HWND_DESKTOP;) {
    // Nearness goes before the order of the ids: id2 on the window itself beats id1 on its owner.
    // An id of 0 is skipped, so a caller can search for just one.
    for (ULONG id : {id1, id2}) {
      if (!id) continue;
      for (const PresParam& p : w->m_presparams)
        if (p.m_id == id) {
          ULONG n = std::min<ULONG>(cbBuf, (ULONG)p.m_value.size());
          if (pbBuf) memcpy(pbBuf, p.m_value.data(), n);
          if (pulId) *pulId = id;
          return n;
        }
    }
    if (fs & QPF_NOINHERIT) break;
    w = get(w->m_owner ? w->m_owner : w->m_parent);
  }
  if (pulId) *pulId = 0;
  return 0;
}

BOOL APIENTRY WinRemovePresParam(HWND hwnd, ULONG id) {
  {
    Lock lk(mutex());
    Window* w = window_or_error(hwnd);
    if (!w) return FALSE;
    auto& v = w->m_presparams;
    auto it = std::remove_if(v.begin(), v.end(), [id](const PresParam& p) { return p.m_id == id; });
    // Nothing matched, so the window is neither notified nor repainted.
    if (it == v.end()) return FALSE;
    v.erase(it, v.end());
  }
  send(hwnd, WM_PRESPARAMCHANGED, MPFROMLONG(id), 0);
  WinInvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}
