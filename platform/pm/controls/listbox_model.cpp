// List box items and selection rules.
#include "pm/controls/listbox_model.h"

#include <algorithm>
#include <cctype>

namespace os2 {
namespace {

// Orders by the first differing character without regard to case. If one text is the beginning of
// the other, the shorter comes first, so "ab" is before "ABC". The unsigned casts matter because
// tolower is undefined for negative char values.
int compare_nocase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower(static_cast<unsigned char>(a[i]));
    int cb = std::tolower(static_cast<unsigned char>(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

std::string lower(const std::string& s) {
  std::string out = s;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Selection methods take this copy before they change anything and compare at the end. A click
// that clears and then selects the same item again therefore counts as no change.
std::vector<bool> ListModel::snapshot() const {
  std::vector<bool> v;
  v.reserve(m_items.size());
  for (const Item& it : m_items) v.push_back(it.m_selected);
  return v;
}

bool ListModel::differs(const std::vector<bool>& before) const { return before != snapshot(); }

void ListModel::clear_selection() {
  for (Item& it : m_items) it.m_selected = false;
}

// Adds to the selection without clearing it; callers clear first when they want the range alone.
// The ends may come in either order, and parts outside the list are skipped.
void ListModel::select_range(LONG a, LONG b) {
  if (a > b) std::swap(a, b);
  for (LONG i = std::max<LONG>(a, 0); i <= b && i < count(); ++i)
    m_items[static_cast<size_t>(i)].m_selected = true;
}

LONG ListModel::insert(SHORT where, const std::string& text) {
  LONG index;
  if (where == LIT_END) {
    index = count();
  } else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    index = 0;
    // Stops at the first item that belongs after the new text, so equal texts keep their order of
    // arrival: "b" put into a, b, c ascending gets index 2. This relies on the items already being
    // in that order.
    while (index < count()) {
      int c = compare_nocase(text, m_items[static_cast<size_t>(index)].m_text);
      if (where == LIT_SORTASCENDING ? c < 0 : c > 0) break;
      ++index;
    }
  } else if (where >= 0 && where <= count()) {
    index = where;
  } else {
    return -1;
  }
  Item item;
  item.m_text = text;
  m_items.insert(m_items.begin() + index, item);
  // The cursor and anchor keep to their items, so a cursor on 3 becomes 4 after an insertion at 1.
  // The first item of an empty list is excepted, or the cursor would point past it.
  if (count() > 1 && m_cursor >= index) ++m_cursor;
  if (count() > 1 && m_anchor >= index) ++m_anchor;
  return index;
}

bool ListModel::remove(LONG index, bool* was_selected) {
  if (index < 0 || index >= count()) return false;
  *was_selected = m_items[static_cast<size_t>(index)].m_selected;
  m_items.erase(m_items.begin() + index);
  // A cursor behind the removed item moves back with its item. A cursor on the removed item keeps
  // its index and so lands on the next one, or on the new last item at the end; an emptied list
  // leaves 0.
  if (m_cursor > index || m_cursor >= count()) m_cursor = std::max<LONG>(0, m_cursor - 1);
  if (m_anchor > index || m_anchor >= count()) m_anchor = std::max<LONG>(0, m_anchor - 1);
  return true;
}

void ListModel::clear() {
  m_items.clear();
  m_cursor = m_anchor = 0;
}

bool ListModel::set_text(LONG index, const std::string& text) {
  if (index < 0 || index >= count()) return false;
  m_items[static_cast<size_t>(index)].m_text = text;
  return true;
}

bool ListModel::set_handle(LONG index, ULONG handle) {
  if (index < 0 || index >= count()) return false;
  m_items[static_cast<size_t>(index)].m_handle = handle;
  return true;
}

ULONG ListModel::handle(LONG index) const {
  if (index < 0 || index >= count()) return 0;
  return m_items[static_cast<size_t>(index)].m_handle;
}

bool ListModel::select(LONG index, bool on, bool* changed) {
  *changed = false;
  std::vector<bool> before = snapshot();
  // LIT_NONE stands for all items and can only deselect. For a single item, selecting also moves
  // the cursor and anchor there, while deselecting leaves them.
  if (index == LIT_NONE) {
    if (on) return false;
    clear_selection();
  } else {
    if (index < 0 || index >= count()) return false;
    if (on && m_mode == ListMode::single) clear_selection();
    m_items[static_cast<size_t>(index)].m_selected = on;
    if (on) m_cursor = m_anchor = index;
  }
  *changed = differs(before);
  return true;
}

// Passing each result back in walks through the selected items in order until LIT_NONE.
LONG ListModel::next_selected(LONG after) const {
  LONG from = after == LIT_FIRST ? 0 : after + 1;
  if (from < 0) return LIT_NONE;
  for (LONG i = from; i < count(); ++i)
    if (m_items[static_cast<size_t>(i)].m_selected) return i;
  return LIT_NONE;
}

LONG ListModel::search(USHORT flags, SHORT start, const std::string& text) const {
  LONG n = count();
  if (n == 0) return LIT_NONE;
  if (start != LIT_FIRST && (start < 0 || start >= n)) return LIT_ERROR;
  bool exact_case = flags & LSS_CASESENSITIVE;
  std::string want = exact_case ? text : lower(text);
  // Looks behind the start item first and wraps, so the start item itself is tried last: with 4
  // items and start 2 the order is 3, 0, 1, 2. LSS_SUBSTRING takes precedence over LSS_PREFIX if
  // both are set.
  LONG first = start == LIT_FIRST ? 0 : start + 1;
  for (LONG k = 0; k < n; ++k) {
    LONG i = (first + k) % n;
    std::string have = exact_case ? m_items[static_cast<size_t>(i)].m_text
                                  : lower(m_items[static_cast<size_t>(i)].m_text);
    bool match;
    if (flags & LSS_SUBSTRING) match = have.find(want) != std::string::npos;
    else if (flags & LSS_PREFIX) match = have.compare(0, want.size(), want) == 0;
    else match = have == want;
    if (match) return i;
  }
  return LIT_NONE;
}

bool ListModel::click(LONG index, bool shift, bool ctrl) {
  if (index < 0 || index >= count()) return false;
  std::vector<bool> before = snapshot();
  Item& item = m_items[static_cast<size_t>(index)];
  switch (m_mode) {
    case ListMode::single:
      clear_selection();
      item.m_selected = true;
      m_anchor = index;
      break;
    case ListMode::multiple:
      item.m_selected = !item.m_selected;
      m_anchor = index;
      break;
    case ListMode::extended:
      if (shift) {
        if (!ctrl) clear_selection();
        // The anchor stays where it is, so the next Shift+click spans from the same item: with
        // anchor 3, a click on 6 selects 3 to 6, and one on 1 then selects 1 to 3.
        select_range(m_anchor, index);
      } else if (ctrl) {
        item.m_selected = !item.m_selected;
        m_anchor = index;
      } else {
        clear_selection();
        item.m_selected = true;
        m_anchor = index;
      }
      break;
  }
  m_cursor = index;
  return differs(before);
}

// Leaves the anchor at the pressed item. Without Ctrl the range is rebuilt at each step, so
// dragging back makes it smaller; with Ctrl, items once reached stay selected.
bool ListModel::drag_to(LONG index, bool ctrl) {
  if (index < 0 || index >= count()) return false;
  std::vector<bool> before = snapshot();
  if (m_mode == ListMode::single) {
    clear_selection();
    m_items[static_cast<size_t>(index)].m_selected = true;
  } else if (m_mode == ListMode::extended) {
    if (!ctrl) clear_selection();
    select_range(m_anchor, index);
  }
  m_cursor = index;
  return differs(before);
}

// In extended mode Shift stretches the range from the anchor, and Ctrl alone moves the cursor
// without selecting, so that space can then toggle a distant item.
bool ListModel::move_cursor(LONG to, bool shift, bool ctrl) {
  if (to < 0 || to >= count()) return false;
  std::vector<bool> before = snapshot();
  m_cursor = to;
  switch (m_mode) {
    case ListMode::single:
      clear_selection();
      m_items[static_cast<size_t>(to)].m_selected = true;
      m_anchor = to;
      break;
    case ListMode::multiple: break;
    case ListMode::extended:
      if (shift) {
        if (!ctrl) clear_selection();
        select_range(m_anchor, to);
      } else if (!ctrl) {
        clear_selection();
        m_items[static_cast<size_t>(to)].m_selected = true;
        m_anchor = to;
      }
      break;
  }
  return differs(before);
}

bool ListModel::space(bool ctrl) {
  if (m_cursor < 0 || m_cursor >= count()) return false;
  std::vector<bool> before = snapshot();
  Item& item = m_items[static_cast<size_t>(m_cursor)];
  if (m_mode == ListMode::multiple || (m_mode == ListMode::extended && ctrl)) {
    item.m_selected = !item.m_selected;
  } else {
    if (m_mode == ListMode::single) clear_selection();
    item.m_selected = true;
  }
  // A following Shift+arrow starts its range at this item.
  m_anchor = m_cursor;
  return differs(before);
}

}  // namespace os2
