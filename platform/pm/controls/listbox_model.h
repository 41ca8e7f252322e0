// The items and the selection of a list box, apart from its window: what a
// click, a key or a list message does to them. Every call that can change
// the selection says whether it did, so the list notifies LN_SELECT once per
// change. Indexes are the list's (0-based, LIT_* for the special values).
#pragma once
#include <os2.h>

#include <string>
#include <vector>

namespace os2 {

enum class ListMode { single, multiple, extended };

class ListModel {
 public:
  void set_mode(ListMode mode) { m_mode = mode; }
  ListMode mode() const { return m_mode; }
  LONG count() const { return static_cast<LONG>(m_items.size()); }
  const std::string& text(LONG i) const { return m_items[static_cast<size_t>(i)].m_text; }
  bool selected(LONG i) const { return m_items[static_cast<size_t>(i)].m_selected; }
  LONG cursor() const { return m_cursor; }
  LONG anchor() const { return m_anchor; }

  // where: an index (0..count), LIT_END, LIT_SORTASCENDING or
  // LIT_SORTDESCENDING (case-insensitive; after equal items). Returns the
  // new item's index, or -1 for a bad index.
  LONG insert(SHORT where, const std::string& text);
  bool remove(LONG index, bool* was_selected);
  void clear();
  bool set_text(LONG index, const std::string& text);
  bool set_handle(LONG index, ULONG handle);
  ULONG handle(LONG index) const;

  // LM_SELECTITEM: index (or LIT_NONE with select false: clear all).
  // Returns false for a bad index; *changed tells whether anything changed.
  bool select(LONG index, bool select, bool* changed);
  // LM_QUERYSELECTION: the first selected item after `after` (LIT_FIRST:
  // from the start), LIT_NONE when there is none.
  LONG next_selected(LONG after) const;
  // LM_SEARCHSTRING: flags LSS_*, start LIT_FIRST or the item after which
  // the search begins (wrapping round). LIT_NONE when nothing matches.
  LONG search(USHORT flags, SHORT start, const std::string& text) const;

  // User input; each returns true when the selection changed.
  bool click(LONG index, bool shift, bool ctrl);
  bool drag_to(LONG index, bool ctrl);
  bool move_cursor(LONG to, bool shift, bool ctrl);
  bool space(bool ctrl);

 private:
  struct Item {
    std::string m_text;
    ULONG m_handle = 0;
    bool m_selected = false;
  };
  std::vector<bool> snapshot() const;
  bool differs(const std::vector<bool>& before) const;
  void clear_selection();
  void select_range(LONG a, LONG b);

  ListMode m_mode = ListMode::single;
  std::vector<Item> m_items;
  LONG m_cursor = 0;
  LONG m_anchor = 0;
};

}  // namespace os2
