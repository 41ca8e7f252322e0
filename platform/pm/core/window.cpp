// The window table, classes, creation and destruction. Handles are never
// reused. A window belongs to the thread that created it; its record is held
// by shared pointers, so a window destroyed inside its own procedure stays
// valid memory until that procedure returns, while its handle is already dead.
#include <algorithm>
#include <cstring>

#include "host/trace.h"
#include "pm/core/internal.h"
#include "pm/core/surfaces.h"
#include "pm/core/wm.h"

namespace os2::wm {

static HWND g_next_hwnd = 0x80000001;

// Allocated once and never freed, so the table still exists for threads or destructors that run
// while the process exits.
static std::unordered_map<HWND, std::shared_ptr<Window>>& table() {
  static auto* t = new std::unordered_map<HWND, std::shared_ptr<Window>>;
  return *t;
}

// Keyed by class_key. Registering a name again replaces the entry, while existing windows keep the
// old class through their own shared pointer.
static std::map<std::string, std::shared_ptr<WindowClass>>& classes() {
  static auto* c = new std::map<std::string, std::shared_ptr<WindowClass>>;
  return *c;
}

// The desktop and the object window: roots of the two trees, owned by no
// thread (messages to them get the default processing).
static bool g_roots_made = false;

// Runs at the first lookup, and the desktop takes the screen size of that moment. The roots get
// neither a queue nor a class; WinDestroyWindow and WinQueryWindowProcess refuse them by the
// missing queue.
static void make_roots() {
  if (g_roots_made) return;
  auto& t = table();
  g_roots_made = true;
  for (HWND h : {HWND_DESKTOP, HWND_OBJECT}) {
    auto w = std::make_shared<Window>();
    w->m_hwnd = h;
    w->m_style = WS_VISIBLE | WS_CLIPCHILDREN;
    w->m_cx = h == HWND_DESKTOP ? screen_width() : 0;
    w->m_cy = h == HWND_DESKTOP ? screen_height() : 0;
    t[h] = w;
  }
}

// The table's entry for hwnd, or null (lock held).
static const std::shared_ptr<Window>* entry(HWND hwnd) {
  make_roots();
  auto& t = table();
  auto it = t.find(hwnd);
  return it == t.end() ? nullptr : &it->second;
}

// Returns a share of the record, for callers that go on using it after its table entry is erased.
// The lock must be held, as for get.
std::shared_ptr<Window> find(HWND hwnd) {
  const std::shared_ptr<Window>* e = entry(hwnd);
  return e ? *e : nullptr;
}

// The record itself, without taking a share of it (lock held).
Window* get(HWND hwnd) {
  const std::shared_ptr<Window>* e = entry(hwnd);
  return e ? e->get() : nullptr;
}

// "#n" for an atom (WC_* or "#n" text), else the name itself.
static std::string class_key(PCSZ name) {
  // An atom is a pointer whose value fits in 32 bits with the upper 16 all set: 0xFFFF0003 becomes
  // "#3", the same key as the text "#3". Anything else is read as a string, so callers must rule
  // out null first.
  uintptr_t v = (uintptr_t)name;
  if ((v & 0xFFFF0000u) == 0xFFFF0000u && v <= 0xFFFFFFFFu) return "#" + std::to_string(v & 0xFFFF);
  return std::string(name);
}

// Strict: a window is not its own descendant. Each step looks the parent up by handle, so a dead
// handle ends the walk with false. The lock must be held.
bool is_descendant(HWND hwnd, HWND ancestor) {
  Window* w = get(hwnd);
  while (w && w->m_parent) {
    if (w->m_parent == ancestor) return true;
    w = get(w->m_parent);
  }
  return false;
}

// Stops at the child of either root, so a window below HWND_OBJECT has a top level too. A root
// yields itself and a dead handle 0.
HWND top_level_of(HWND hwnd) {
  Window* w = get(hwnd);
  while (w && w->m_parent && w->m_parent != HWND_DESKTOP && w->m_parent != HWND_OBJECT)
    w = get(w->m_parent);
  return w ? w->m_hwnd : 0;
}

// True only if each window up to the desktop has WS_VISIBLE. The object tree never shows, and a
// chain that breaks at a missing parent counts as hidden.
bool is_showing(HWND hwnd) {
  for (Window* w = get(hwnd); w; w = get(w->m_parent)) {
    if (!(w->m_style & WS_VISIBLE)) return false;
    if (w->m_hwnd == HWND_DESKTOP) return true;
    if (w->m_hwnd == HWND_OBJECT) return false;
  }
  return false;
}

// Adds up the offsets on the way to the desktop: a child at (4, 4) in a frame at (100, 50) gives
// (104, 54). A dead handle gives (0, 0), so callers check the handle first where that matters.
POINTL desktop_origin(HWND hwnd) {
  POINTL p{0, 0};
  for (Window* w = get(hwnd); w && w->m_hwnd != HWND_DESKTOP; w = get(w->m_parent)) {
    p.x += w->m_x;
    p.y += w->m_y;
  }
  return p;
}

// Finds the list through w->m_parent and leaves that field alone, so it has to run before m_parent
// is changed.
static void unlink_from_parent(Window* w) {
  if (Window* p = get(w->m_parent)) {
    auto& c = p->m_children;
    c.erase(std::remove(c.begin(), c.end(), w->m_hwnd), c.end());
  }
}

// Inserts w into its parent's z-order behind `behind` (HWND_TOP, HWND_BOTTOM
// or a sibling).
void link_into_parent(Window* w, HWND behind) {
  Window* p = get(w->m_parent);
  if (!p) return;
  auto& c = p->m_children;
  // Taking the window out first lets the same call serve for linking and for reordering, with no
  // duplicate entry. The front of the list is the top of the z-order.
  c.erase(std::remove(c.begin(), c.end(), w->m_hwnd), c.end());
  if (behind == HWND_BOTTOM) {
    c.push_back(w->m_hwnd);
    return;
  }
  // With children A, B, C, placing C behind A gives A, C, B. A sibling that is not in the list has
  // the same effect as HWND_TOP.
  auto it = std::find(c.begin(), c.end(), behind);
  if (behind == HWND_TOP || it == c.end())
    c.insert(c.begin(), w->m_hwnd);
  else
    c.insert(it + 1, w->m_hwnd);
}

// Removes the windows of a queue without sending them any message, unlike destroy_windows_of. The
// caller holds the lock. Handles are gathered first because erasing from the table inside the loop
// over it would invalidate the iterator.
void orphan_windows(Queue* q) {
  std::vector<HWND> gone;
  for (auto& [h, w] : table())
    if (w->m_queue.get() == q) gone.push_back(h);
  for (HWND h : gone) {
    // This share keeps the record alive past the erase below.
    auto w = find(h);
    unlink_from_parent(w.get());
    remove_window_timers(h);
    surface_forget(w.get());
    table().erase(h);
  }
  for (auto& [h, w] : table())
    if (std::find(gone.begin(), gone.end(), w->m_owner) != gone.end()) w->m_owner = 0;
  focus_forget_windows();
  note_scene_changed();
}

// Must run on the thread of q, since WinDestroyWindow refuses other threads. Handles are gathered
// under the lock, but destruction sends messages and so happens after it is released.
void destroy_windows_of(Queue* q) {
  std::vector<HWND> roots;
  {
    Lock lk(mutex());
    for (auto& [h, w] : table()) {
      if (w->m_queue.get() != q) continue;
      Window* p = get(w->m_parent);
      // Only windows whose parent is in another queue or missing are listed; the rest go down with
      // their parents in destroy_tree.
      if (!p || p->m_queue.get() != q) roots.push_back(h);
    }
  }
  for (HWND h : roots) WinDestroyWindow(h);
}

static std::vector<PresParam> parse_presparams(const void* pp) {
  std::vector<PresParam> out;
  if (!pp) return out;
  // The block starts with the number of bytes that follow it. A total of 13 can hold one entry
  // with 5 bytes of value, 8 for the id and count plus 5. A total of 65536 or more yields no
  // parameters.
  const BYTE* b = (const BYTE*)pp;
  ULONG total;
  memcpy(&total, b, 4);
  ULONG off = 0;
  // Each entry is id, byte count and bytes, packed one after the other.
  while (off + 8 <= total && total < 65536) {
    PresParam p;
    ULONG cb;
    // Values may have any length, so later entries can be unaligned; hence memcpy instead of a
    // cast.
    memcpy(&p.m_id, b + 4 + off, 4);
    memcpy(&cb, b + 4 + off + 4, 4);
    if (off + 8 + cb > total) break;
    p.m_value.assign(b + 4 + off + 8, b + 4 + off + 8 + cb);
    out.push_back(std::move(p));
    off += 8 + cb;
  }
  return out;
}

// Step 1 of WinCreateWindow: the record, linked into the tree (lock held).
static std::shared_ptr<Window> make_window(HWND parent, const std::shared_ptr<WindowClass>& cls,
                                           PCSZ name, ULONG style, LONG x, LONG y, LONG cx,
                                           LONG cy, HWND owner, HWND behind, ULONG id,
                                           PVOID presparams) {
  auto w = std::make_shared<Window>();
  w->m_hwnd = g_next_hwnd++;
  w->m_class = cls;
  // The procedure is copied, so registering the class again does not change windows that already
  // exist.
  w->m_proc = cls->m_proc;
  // Only these class bits pass into the window's style. Others stay with the class, such as
  // CS_MOVENOTIFY, which set_window_pos reads there.
  w->m_style = style | (cls->m_style & (CS_CLIPCHILDREN | CS_CLIPSIBLINGS | CS_PARENTCLIP |
                                        CS_SAVEBITS | CS_SYNCPAINT));
  // Ids are kept in 16 bits; WinWindowFromID cuts its argument in the same way.
  w->m_id = (USHORT)id;
  w->m_parent = parent;
  w->m_owner = owner;
  w->m_x = x;
  w->m_y = y;
  w->m_cx = cx;
  w->m_cy = cy;
  // This makes the creating thread the owner, which decides who may destroy the window and where
  // its messages run.
  w->m_queue = thread_state().m_queue;
  w->m_words.assign(cls->m_cb_words, 0);
  w->m_presparams = parse_presparams(presparams);
  if (name) w->m_text = name;
  table()[w->m_hwnd] = w;
  link_into_parent(w.get(), behind);
  // Only children of the desktop get a surface. WinSetParent keeps to this rule when a window
  // changes level.
  if (parent == HWND_DESKTOP) surface_create_for(w.get());
  return w;
}

// Removes the record after its messages (lock held).
static void drop_window(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  unlink_from_parent(w.get());
  remove_window_timers(hwnd);
  // Windows owned from another queue outlive their owner, so their link is cleared here to leave
  // no dead handle behind.
  for (auto& [h, o] : table())
    if (o->m_owner == hwnd) o->m_owner = 0;
  surface_forget(w.get());
  table().erase(hwnd);
  note_scene_changed();
}

// Goes from the outside in: owned windows first, then WM_DESTROY to the window itself, then its
// children, and the record last. The lock is held only between the messages, because window
// procedures call back into this code.
static void destroy_tree(HWND hwnd) {
  std::vector<HWND> owned;
  HWND parent, owner;
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    // The flag makes a second call harmless, for instance when the procedure destroys its own
    // window during WM_DESTROY.
    if (!w || w->m_destroying) return;
    w->m_destroying = true;
    // Owned windows that are also descendants are left out; they follow with the children below.
    // Those of other queues are left alive.
    for (auto& [h, o] : table())
      if (o->m_owner == hwnd && !is_descendant(h, hwnd) && o->m_queue == w->m_queue)
        owned.push_back(h);
    // Copied now because focus_window_gone needs them after the lock is released.
    parent = w->m_parent;
    owner = w->m_owner;
    if (w->m_style & WS_VISIBLE) {
      // Comes before the style bit is cleared, while the window still counts as visible; apply_pos
      // keeps the same order.
      invalidate_exposed(w);
      w->m_style &= ~WS_VISIBLE;
      note_scene_changed();
    }
  }
  for (HWND h : owned) destroy_tree(h);
  focus_window_gone(hwnd, parent, owner);
  // The window and its children are still in the table here, so the procedure can query them.
  call_window(hwnd, WM_DESTROY, 0, 0);
  std::vector<HWND> kids;
  {
    Lock lk(mutex());
    // Read only after WM_DESTROY, since the procedure may have changed the children. It is a copy
    // because each destroyed child removes itself from m_children.
    if (Window* w = get(hwnd)) kids = w->m_children;
  }
  for (HWND c : kids) {
    bool own;
    {
      Lock lk(mutex());
      Window* cw = get(c);
      // A child made by another thread is destroyed over there, so that its WM_DESTROY runs on its
      // own thread.
      own = cw && cw->m_queue.get() == current_queue();
    }
    if (own)
      destroy_tree(c);
    else
      run_on_owner(c, [c] { destroy_tree(c); return MRESULT(0); });
  }
  {
    Lock lk(mutex());
    drop_window(hwnd);
  }
  free_forgotten_surfaces();
}

// The class is filled in before it enters the table, so a lookup never meets a half-made one. A
// known name is replaced without an error. WinRegisterClass ends up here too.
bool register_system_class(PCSZ name, PFNWP proc, ULONG class_style, ULONG cb_words) {
  if (!name || !proc) return false;
  auto c = std::make_shared<WindowClass>();
  c->m_name = class_key(name);
  c->m_proc = proc;
  c->m_style = class_style;
  c->m_cb_words = cb_words;
  Lock lk(mutex());
  classes()[c->m_name] = c;
  return true;
}

// Empty both for a dead handle and for the roots, which have no class. Classes registered by atom
// come back as "#n".
std::string class_name(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w && w->m_class ? w->m_class->m_name : std::string();
}

bool is_class(HWND hwnd, PCSZ name) { return name && class_name(hwnd) == class_key(name); }

ULONG style(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_style : 0;
}

// Bits outside the mask are ignored: style 1100, mask 0110 and bits 0010 (binary) give 1010.
// Nothing is repainted and no message is sent, so a change of WS_VISIBLE needs more than this.
void set_style_bits(HWND hwnd, ULONG bits, ULONG mask) {
  Lock lk(mutex());
  if (Window* w = get(hwnd)) w->m_style = (w->m_style & ~mask) | (bits & mask);
}

USHORT id(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_id : 0;
}

HWND parent(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_parent : 0;
}

HWND owner(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_owner : 0;
}

// Takes the lock for callers that do not hold it; code already under the lock uses is_descendant.
bool is_descendant_of(HWND hwnd, HWND ancestor) {
  Lock lk(mutex());
  return is_descendant(hwnd, ancestor);
}

HWND top_level(HWND hwnd) {
  Lock lk(mutex());
  return top_level_of(hwnd);
}

// A copy, topmost child first. Its windows may be gone by the time the caller uses them, so each
// handle needs its own check.
std::vector<HWND> children(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_children : std::vector<HWND>();
}

// False for the roots, which belong to no thread.
bool is_own_window(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w && w->m_queue && w->m_queue->m_thread == &thread_state();
}

std::string text(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  return w ? w->m_text : std::string();
}

void set_text(HWND hwnd, const std::string& text) {
  Lock lk(mutex());
  if (Window* w = get(hwnd)) w->m_text = text;
}

}  // namespace os2::wm

using namespace os2;
using namespace os2::wm;

BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData) {
  OS2_TRACE("WinRegisterClass(%u, %s, %p, %x, %u)", hab, pszClassName ? class_key(pszClassName).c_str() : "-",
            (void*)pfnWndProc, flStyle, cbWindowData);
  if (!pszClassName || !pfnWndProc) {
    set_error(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  return register_system_class(pszClassName, pfnWndProc, flStyle, cbWindowData) ? TRUE : FALSE;
}

BOOL APIENTRY WinQueryClassInfo(HAB hab, PCSZ pszClassName, PCLASSINFO pClassInfo) {
  (void)hab;
  if (!pszClassName || !pClassInfo) {
    set_error(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  Lock lk(mutex());
  auto it = classes().find(class_key(pszClassName));
  if (it == classes().end()) {
    set_error(PMERR_INVALID_PARAMETERS);
    return FALSE;
  }
  pClassInfo->flClassStyle = it->second->m_style;
  pClassInfo->pfnWindowProc = it->second->m_proc;
  pClassInfo->cbWindowData = it->second->m_cb_words;
  return TRUE;
}

LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch) {
  std::string n = class_name(hwnd);
  if (n.empty() || !pch || cchMax <= 0) return 0;
  // One byte is kept for the terminator: "#3" with cchMax 2 is cut to "#" and returns 1.
  LONG len = std::min<LONG>((LONG)n.size(), cchMax - 1);
  memcpy(pch, n.data(), len);
  pch[len] = 0;
  return len;
}

// The record is made under the lock, then the lock is released for WM_CREATE and WM_SIZE. After
// each message the window is looked up again, because its procedure may have destroyed it; the
// result is then 0.
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle,
                              LONG x, LONG y, LONG cx, LONG cy, HWND hwndOwner,
                              HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                              PVOID pPresParams) {
  OS2_TRACE("WinCreateWindow(%x, %s, %s, %x, %d, %d, %d, %d, %x, %x, %u)", hwndParent,
            pszClass ? class_key(pszClass).c_str() : "-", pszName ? pszName : "-", flStyle, x, y,
            cx, cy, hwndOwner, hwndInsertBehind, id);
  HWND hwnd;
  {
    Lock lk(mutex());
    if (!current_queue()) {
      set_error(PMERR_INVALID_HMQ);
      return 0;
    }
    if (!pszClass || !get(hwndParent) || (hwndOwner && !get(hwndOwner))) {
      set_error(pszClass ? PMERR_INVALID_HWND : PMERR_INVALID_PARAMETERS);
      return 0;
    }
    auto it = classes().find(class_key(pszClass));
    if (it == classes().end()) {
      set_error(PMERR_INVALID_PARAMETERS);
      return 0;
    }
    // The window is in the tree before WM_CREATE, so its procedure can already use the handle. An
    // hwndInsertBehind of 0 counts as HWND_TOP, while CREATESTRUCT carries the caller's value.
    auto w = make_window(hwndParent, it->second, pszName, flStyle, x, y, cx, cy, hwndOwner,
                         hwndInsertBehind ? hwndInsertBehind : HWND_TOP, id, pPresParams);
    hwnd = w->m_hwnd;
  }
  CREATESTRUCT cs{pPresParams, pCtlData, id,    hwndInsertBehind, hwndOwner,
                  cy,          cx,       y,     x,                flStyle,
                  (PSZ)pszName, (PSZ)pszClass, hwndParent};
  // A nonzero answer refuses the creation. The window then goes the normal way, WM_DESTROY
  // included, and the error is set last so that nothing in the destruction replaces it.
  if (call_window(hwnd, WM_CREATE, pCtlData, &cs)) {
    WinDestroyWindow(hwnd);
    set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    if (!w) return 0;
    // WM_CREATE may have resized the window, so WM_SIZE reports the size it has now. A window of 0
    // by 0 gets no WM_SIZE.
    cx = w->m_cx;
    cy = w->m_cy;
  }
  if (cx || cy) call_window(hwnd, WM_SIZE, MPFROM2SHORT(0, 0), MPFROM2SHORT(cx, cy));
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) return 0;
  if (w->m_style & WS_VISIBLE) {
    RECTL all{0, 0, w->m_cx, w->m_cy};
    invalidate(w, all, true);
    note_scene_changed();
  }
  return hwnd;
}

BOOL APIENTRY WinDestroyWindow(HWND hwnd) {
  OS2_TRACE("WinDestroyWindow(%x)", hwnd);
  {
    Lock lk(mutex());
    Window* w = get(hwnd);
    if (!w || !w->m_queue) {
      set_error(PMERR_INVALID_HWND);
      return FALSE;
    }
    // As on the platform, only the thread that created a window destroys it.
    if (w->m_queue->m_thread != &thread_state()) {
      set_error(PMERR_CALL_FROM_WRONG_THREAD);
      return FALSE;
    }
  }
  // Called without the lock because it sends messages. If the window is already being destroyed it
  // returns at once, and the result is still TRUE.
  destroy_tree(hwnd);
  return TRUE;
}

BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd) {
  (void)hab;
  Lock lk(mutex());
  Window* w = get(hwnd);
  // False as soon as destruction starts, although get still finds the record until the end.
  return w && !w->m_destroying;
}

BOOL APIENTRY WinIsChild(HWND hwnd, HWND hwndParent) {
  Lock lk(mutex());
  // A window counts as its own child here, unlike in is_descendant.
  return get(hwnd) && (hwnd == hwndParent || is_descendant(hwnd, hwndParent));
}

HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  Window* p = get(w->m_parent);
  // The list runs from top to bottom, so step 1 gives the window below and -1 the one above. Past
  // either end the result is 0.
  auto sibling = [&](int step) -> HWND {
    if (!p) return 0;
    auto& c = p->m_children;
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return 0;
    long i = (it - c.begin()) + step;
    return i >= 0 && i < (long)c.size() ? c[i] : 0;
  };
  switch (cmd) {
    case QW_NEXT: return sibling(1);
    case QW_PREV: return sibling(-1);
    case QW_TOP: return w->m_children.empty() ? 0 : w->m_children.front();
    case QW_BOTTOM: return w->m_children.empty() ? 0 : w->m_children.back();
    case QW_OWNER: return w->m_owner;
    case QW_PARENT: return w->m_parent;
    case QW_NEXTTOP:
    case QW_PREVTOP: {
      // Steps among the children of the desktop, starting from the top-level window that contains
      // hwnd. Windows of the object tree are not in that list and get 0.
      HWND top = top_level_of(hwnd);
      Window* d = get(HWND_DESKTOP);
      auto& c = d->m_children;
      auto it = std::find(c.begin(), c.end(), top);
      if (it == c.end()) return 0;
      long i = (it - c.begin()) + (cmd == QW_NEXTTOP ? 1 : -1);
      return i >= 0 && i < (long)c.size() ? c[i] : 0;
    }
    case QW_FRAMEOWNER: {
      // Climbs from the owner to the ancestor that shares w's parent. For a desktop child owned by
      // a button inside frame F, the result is F.
      Window* o = get(w->m_owner);
      while (o && o->m_parent != w->m_parent) o = get(o->m_parent);
      return o ? o->m_hwnd : 0;
    }
  }
  set_error(PMERR_PARAMETER_OUT_OF_RANGE);
  return 0;
}

HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id) {
  Lock lk(mutex());
  Window* p = get(hwndParent);
  if (!p) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  // Looks at direct children only, from the top down, so of two with the same id the upper one is
  // returned.
  for (HWND c : p->m_children)
    if (Window* w = get(c); w && w->m_id == (USHORT)id) return c;
  return 0;
}

HWND APIENTRY WinQueryDesktopWindow(HAB hab, HDC hdc) {
  (void)hab;
  (void)hdc;
  return HWND_DESKTOP;
}

HWND APIENTRY WinQueryObjectWindow(HWND hwndDesktop) {
  (void)hwndDesktop;
  return HWND_OBJECT;
}

BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  (void)fRedraw;
  Lock lk(mutex());
  Window* w = get(hwnd);
  Window* p = get(hwndNewParent);
  // A window placed below itself or a descendant would form a loop, and the walks up the parents
  // would never end.
  if (!w || !p || hwnd == hwndNewParent || is_descendant(hwndNewParent, hwnd)) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  // Has to run while the window is still at its old place in the tree.
  if (w->m_style & WS_VISIBLE) invalidate_exposed(w);
  bool was_top = w->m_parent == HWND_DESKTOP;
  unlink_from_parent(w);
  w->m_parent = hwndNewParent;
  link_into_parent(w, HWND_TOP);
  // Keeps surfaces with children of the desktop only: one is dropped on leaving that level and
  // made on reaching it.
  if (was_top && hwndNewParent != HWND_DESKTOP) surface_forget(w);
  if (!was_top && hwndNewParent == HWND_DESKTOP) surface_create_for(w);
  if (w->m_style & WS_VISIBLE) invalidate(w, RECTL{0, 0, w->m_cx, w->m_cy}, true);
  note_scene_changed();
  return TRUE;
}

BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || (hwndNewOwner && !get(hwndNewOwner))) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  w->m_owner = hwndNewOwner;
  return TRUE;
}

namespace {
struct Enum {
  std::vector<HWND> m_list;
  size_t m_next = 0;
};
// Guarded by the window lock. An entry stays until WinEndEnumWindows erases it.
std::map<HENUM, Enum> g_enums;
HENUM g_next_enum = 1;
}  // namespace

HENUM APIENTRY WinBeginEnumWindows(HWND hwnd) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w) {
    set_error(PMERR_INVALID_HWND);
    return 0;
  }
  HENUM h = g_next_enum++;
  // A copy, so changes of z-order during the enumeration neither skip nor repeat a window.
  // Children created later are not seen.
  g_enums[h].m_list = w->m_children;
  return h;
}

HWND APIENTRY WinGetNextWindow(HENUM henum) {
  Lock lk(mutex());
  auto it = g_enums.find(henum);
  if (it == g_enums.end()) return 0;
  while (it->second.m_next < it->second.m_list.size()) {
    HWND h = it->second.m_list[it->second.m_next++];
    // Passes over windows destroyed since the copy was made. As handles are not reused, a hit is
    // still the same window.
    if (get(h)) return h;
  }
  return 0;
}

BOOL APIENTRY WinEndEnumWindows(HENUM henum) {
  Lock lk(mutex());
  return g_enums.erase(henum) ? TRUE : FALSE;
}

BOOL APIENTRY WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  Lock lk(mutex());
  Window* w = get(hwnd);
  if (!w || !w->m_queue) {
    set_error(PMERR_INVALID_HWND);
    return FALSE;
  }
  if (ppid) {
    PTIB tib;
    // The process id is that of the calling process; only the thread id comes from the window's
    // queue.
    PPIB pib;
    *ppid = DosGetInfoBlocks(&tib, &pib) == 0 ? pib->pib_ulpid : 0;
  }
  if (ptid) *ptid = w->m_queue->m_tid;
  return TRUE;
}
