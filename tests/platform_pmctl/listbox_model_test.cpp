// List box selection rules: single, multiple and extended selection with
// Shift and Ctrl, sorted insertion, searching.
#include <os2.h>

#include <gtest/gtest.h>

#include <string>

#include "pm/controls/listbox_model.h"

namespace {

using os2::ListMode;
using os2::ListModel;

// Drives the list box model directly, without a window, and compares the selection it reports
// after clicks, keys, drags, program calls, insertions and removals. make fills a model with
// numbered items, and selection flattens the selected indexes into a string such as "0126". run
// puts one model through a table of steps, so a step starts from the selection, cursor and anchor
// that the steps before it left. Besides the selection it checks the returned flag, which tells
// whether the selection changed.
ListModel make(ListMode mode, int n) {
  ListModel m;
  m.set_mode(mode);
  for (int i = 0; i < n; ++i) m.insert(LIT_END, "item" + std::to_string(i));
  return m;
}

std::string selection(const ListModel& m) {
  std::string s;
  // The walk passes the last index found back in to get the next one. The indexes are joined
  // without a separator, which stays readable because the lists used here have at most eight
  // items.
  for (LONG i = m.next_selected(LIT_FIRST); i != LIT_NONE; i = m.next_selected(i))
    s += std::to_string(i);
  return s;
}

TEST(ListModel, SortedInsertIgnoresCaseAndKeepsEqualItemsInOrder) {
  ListModel m;
  const char* texts[] = {"delta", "Alpha", "charlie", "bravo", "alpha"};
  for (const char* t : texts) m.insert(LIT_SORTASCENDING, t);
  ASSERT_EQ(m.count(), 5);
  EXPECT_EQ(m.text(0), "Alpha");
  // "alpha" was inserted last and compares equal to "Alpha", so it must land behind it and not in
  // front.
  EXPECT_EQ(m.text(1), "alpha");
  EXPECT_EQ(m.text(2), "bravo");
  EXPECT_EQ(m.text(4), "delta");
  EXPECT_EQ(m.insert(LIT_SORTDESCENDING, "zulu"), 0);
  // Six items are present by now, so index 7 lies beyond the end and is refused, while index 1 is
  // an ordinary insertion.
  EXPECT_EQ(m.insert(7, "bad"), -1);
  EXPECT_EQ(m.insert(1, "second"), 1);
}

// The expected string is the whole selection after the step, not the difference. The index has no
// effect for the two space steps, which act on the cursor item.
struct Step {
  const char* what;  // "c" click, "s" shift-click, "x" ctrl-click, "k" key, "K" shift-key, "C" ctrl-key, " " space
  LONG index;
  const char* expect;
  bool changed;
};

void run(ListMode mode, const std::vector<Step>& steps) {
  ListModel m = make(mode, 8);
  for (const Step& st : steps) {
    bool changed = false;
    std::string w = st.what;
    if (w == "c") changed = m.click(st.index, false, false);
    else if (w == "s") changed = m.click(st.index, true, false);
    else if (w == "x") changed = m.click(st.index, false, true);
    else if (w == "sx") changed = m.click(st.index, true, true);
    else if (w == "k") changed = m.move_cursor(st.index, false, false);
    else if (w == "K") changed = m.move_cursor(st.index, true, false);
    else if (w == "C") changed = m.move_cursor(st.index, false, true);
    else if (w == " ") changed = m.space(false);
    else if (w == "^ ") changed = m.space(true);
    else if (w == "d") changed = m.drag_to(st.index, false);
    EXPECT_EQ(selection(m), st.expect) << w << " " << st.index;
    EXPECT_EQ(changed, st.changed) << w << " " << st.index;
  }
}

// The anchor decides the ranges: Ctrl+click on 6 moves it there, so Shift+click on 7 gives "67",
// and Ctrl+Shift+click on 4 then adds 4 to 6 and gives "4567". Near the end the Ctrl+arrow step
// leaves the cursor on 6, which is why Ctrl+Space adds 6 and the plain space after it finds
// nothing to change.
TEST(ListModel, ExtendedSelectionWithShiftAndCtrl) {
  run(ListMode::extended, {
                              {"c", 2, "2", true},
                              {"s", 5, "2345", true},   // range from the anchor
                              {"s", 0, "012", true},    // anchor stays at 2
                              {"x", 6, "0126", true},   // Ctrl toggles and moves the anchor
                              {"s", 7, "67", true},     // range from the new anchor
                              {"sx", 4, "4567", true},  // Ctrl+Shift adds the range
                              {"x", 5, "467", true},
                              {"c", 3, "3", true},
                              {"c", 3, "3", false},     // no change, no notification
                              {"d", 5, "345", true},    // dragging from the anchor
                              {"k", 1, "1", true},      // arrows move the selection
                              {"K", 3, "123", true},    // Shift+arrows extend it
                              {"C", 6, "123", false},   // Ctrl+arrows move the cursor only
                              {"^ ", 0, "1236", true},  // Ctrl+Space toggles the cursor item
                              {" ", 0, "1236", false},
                          });
}

// Shift has no range meaning in this mode: Shift+click on 2 toggles that item and leaves 4 and 6
// selected.
TEST(ListModel, MultipleSelectionTogglesAndArrowsOnlyMove) {
  run(ListMode::multiple, {
                              {"c", 1, "1", true},
                              {"c", 4, "14", true},
                              {"c", 1, "4", true},
                              {"k", 6, "4", false},
                              {" ", 0, "46", true},
                              {"s", 2, "246", true},
                          });
}

TEST(ListModel, SingleSelectionKeepsOneItem) {
  run(ListMode::single, {
                            {"c", 3, "3", true},
                            {"c", 5, "5", true},
                            {"x", 2, "2", true},
                            {"k", 7, "7", true},
                            {"k", 7, "7", false},
                            {"d", 1, "1", true},
                        });
}

TEST(ListModel, SelectByProgramAndQueryFromFirst) {
  ListModel m = make(ListMode::multiple, 5);
  bool changed = false;
  EXPECT_TRUE(m.select(1, true, &changed));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(m.select(3, true, &changed));
  EXPECT_EQ(m.next_selected(LIT_FIRST), 1);
  EXPECT_EQ(m.next_selected(1), 3);
  EXPECT_EQ(m.next_selected(3), LIT_NONE);
  // Success and change are separate answers: selecting a selected item succeeds but changes
  // nothing. LIT_NONE is valid for deselecting, where it clears the whole selection, and is
  // refused for selecting.
  EXPECT_TRUE(m.select(3, true, &changed));
  EXPECT_FALSE(changed);
  EXPECT_FALSE(m.select(9, true, &changed));
  EXPECT_FALSE(m.select(LIT_NONE, true, &changed));
  EXPECT_TRUE(m.select(LIT_NONE, false, &changed));
  EXPECT_TRUE(changed);
  EXPECT_EQ(m.next_selected(LIT_FIRST), LIT_NONE);

  ListModel single = make(ListMode::single, 5);
  single.select(1, true, &changed);
  single.select(4, true, &changed);
  EXPECT_EQ(selection(single), "4");
}

TEST(ListModel, RemovingKeepsCursorAndAnchorOnTheirItems) {
  ListModel m = make(ListMode::extended, 6);
  m.click(4, false, false);
  bool was = false;
  // Item 4 moves to index 3 when item 1 goes, and back to 4 when an item is inserted at 0. Cursor,
  // anchor and selection have to follow it.
  ASSERT_TRUE(m.remove(1, &was));
  EXPECT_FALSE(was);
  EXPECT_EQ(m.cursor(), 3);
  EXPECT_EQ(selection(m), "3");
  m.insert(0, "new");
  EXPECT_EQ(m.cursor(), 4);
  EXPECT_EQ(m.anchor(), 4);
  EXPECT_FALSE(m.remove(6, &was));
}

// A search begins behind the start index and looks at the start item last: "rep" from 1 finds 3,
// and from 3 it wraps round to 1. A start outside the four items gives LIT_ERROR, which differs
// from LIT_NONE for no match.
TEST(ListModel, SearchTable) {
  ListModel m;
  for (const char* t : {"readme.txt", "Report.gdw", "data.gdw", "report.dkw"}) m.insert(LIT_END, t);
  struct Row {
    USHORT flags;
    SHORT start;
    const char* text;
    LONG expect;
  } rows[] = {
      {0, LIT_FIRST, "report.gdw", 1},
      {LSS_CASESENSITIVE, LIT_FIRST, "report.gdw", LIT_NONE},
      {LSS_PREFIX, LIT_FIRST, "rep", 1},
      {LSS_PREFIX, 1, "rep", 3},
      {LSS_PREFIX, 3, "rep", 1},  // wraps round
      {LSS_SUBSTRING, LIT_FIRST, ".gdw", 1},
      {LSS_SUBSTRING | LSS_CASESENSITIVE, LIT_FIRST, "R", 1},
      {0, 9, "x", LIT_ERROR},
  };
  for (const Row& r : rows) EXPECT_EQ(m.search(r.flags, r.start, r.text), r.expect) << r.text;
}

}  // namespace
