// The controls' notifications in the platform's order, from the user
// (through the robot) and from the program: entry field, list box, combo
// box, push buttons, static text.
#include "display/display.h"
#include "pm/controls/common.h"
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

// Filled by LoggingDlgProc; tests clear it before the step whose notifications they compare.
std::vector<std::string> g_log;

// The same code number means different things for different controls, so the id picks the table
// first: 11 is the entry field, 12 the list box, 13 the combo box. An empty result tells the
// caller to log nothing, as for scrolling. Unknown codes of 11 and 12 are logged as numbers, so a
// surprise makes a comparison fail, while those of the combo box are dropped.
std::string code_name(USHORT id, USHORT code) {
  std::string c;
  if (id == 11) {
    switch (code) {
      case EN_SETFOCUS: c = "setfocus"; break;
      case EN_KILLFOCUS: c = "killfocus"; break;
      case EN_CHANGE: c = "change"; break;
      case EN_OVERFLOW: c = "overflow"; break;
      case EN_SCROLL: return "";
      default: c = std::to_string(code);
    }
  } else if (id == 12) {
    switch (code) {
      case LN_SELECT: c = "select"; break;
      case LN_ENTER: c = "enter"; break;
      case LN_SETFOCUS: c = "setfocus"; break;
      case LN_KILLFOCUS: c = "killfocus"; break;
      case LN_SCROLL: return "";
      default: c = std::to_string(code);
    }
  } else if (id == 13) {
    switch (code) {
      case CBN_LBSELECT: c = "lbselect"; break;
      case CBN_EFCHANGE: c = "efchange"; break;
      case CBN_SHOWLIST: c = "showlist"; break;
      case CBN_ENTER: c = "enter"; break;
      default: return "";
    }
  } else {
    c = std::to_string(code);
  }
  return std::to_string(id) + " " + c;
}

MRESULT EXPENTRY LoggingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL: {
      // The low half of mp1 is the control's id, the high half its notification code; entry field
      // and EN_CHANGE become "11 change".
      std::string s = code_name(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      if (!s.empty()) g_log.push_back(s);
      return 0;
    }
    // Answered here and not passed on, because the default dialog procedure would dismiss the
    // dialog on a command and the tests go on using it. WM_CLOSE is held back in the same way.
    case WM_COMMAND: g_log.push_back("command " + std::to_string(SHORT1FROMMP(mp1))); return 0;
    case WM_HELP: g_log.push_back("help " + std::to_string(SHORT1FROMMP(mp1))); return 0;
    case WM_CLOSE: g_log.push_back("close"); return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Builds a fresh dialog for each test with an entry field, list box, combo box and three buttons.
// The entry field comes first with WS_TABSTOP and so has the focus at the start. LoggingDlgProc
// receives whatever the controls report.
class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Template t("Controls", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 10, 10, 260, 160);
    t.item(kEntry, "start", 11, WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL, 10, 140, 120, 10)
        .item(kList, "", 12, WS_VISIBLE | WS_TABSTOP | LS_EXTENDEDSEL | LS_HORZSCROLL, 10, 40, 120, 90)
        .item(kCombo, "", 13, WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 140, 60, 110, 80)
        .item(kButton, "~OK", DID_OK, WS_VISIBLE | WS_TABSTOP | BS_DEFAULT, 140, 10, 50, 14)
        .item(kButton, "~Apply", 15, WS_VISIBLE | WS_TABSTOP | BS_NOPOINTERFOCUS, 200, 10, 50, 14)
        .item(kButton, "Help", 16, WS_VISIBLE | BS_HELP | BS_NOPOINTERFOCUS, 200, 30, 50, 14);
    m_dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, LoggingDlgProc, t.build(), nullptr);
    ASSERT_NE(m_dlg, 0u);
    m_entry = WinWindowFromID(m_dlg, 11);
    m_list = WinWindowFromID(m_dlg, 12);
    m_combo = WinWindowFromID(m_dlg, 13);
    settle(m_pm.m_hab);
    // Creating the dialog and giving it its first focus also log notifications, which must not
    // count in a test.
    g_log.clear();
  }
  void TearDown() override { WinDestroyWindow(m_dlg); }

  // Desktop point of list item i (items 20 pels high from the top edge).
  POINTL list_item_point(LONG i) {
    SWP pos;
    WinQueryWindowPos(m_list, &pos);
    // Coordinates grow upwards, so the rows are counted down from the top edge. For item 1 the
    // point is 2 + 20 + 10 = 32 pels below that edge, the middle of the second row.
    POINTL p{pos.x + 30, pos.y + pos.cy - 2 - 20 * i - 10};
    WinMapWindowPoints(m_dlg, HWND_DESKTOP, &p, 1);
    return p;
  }
  void fill_list(int n) {
    // list_item_point calculates with rows of 20 pels, so clicks hit the right item only after
    // this has been set.
    WinSendMsg(m_list, LM_SETITEMHEIGHT, MPFROMSHORT(20), 0);
    for (int i = 0; i < n; ++i) {
      std::string t = "file" + std::to_string(i);
      WinSendMsg(m_list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t.c_str()));
    }
  }
  // Holds the wanted keys down, clicks, lets them go in reverse order and then waits until the
  // messages are handled. Releasing them matters, since a key left down would change the meaning
  // of later clicks and keys.
  void click_item(LONG i, bool shift = false, bool ctrl = false) {
    if (shift) hold(VK_SHIFT, 0x2A, KC_SHIFT, true);
    if (ctrl) hold(VK_CTRL, 0x1D, KC_CTRL, true);
    POINTL p = list_item_point(i);
    robot::click_at(p.x, p.y);
    if (ctrl) hold(VK_CTRL, 0x1D, KC_CTRL, false);
    if (shift) hold(VK_SHIFT, 0x2A, KC_SHIFT, false);
    settle(m_pm.m_hab);
  }
  static void hold(USHORT vk, UCHAR scan, USHORT flag, bool down) {
    os2::InputEvent ev;
    ev.m_kind = down ? os2::InputKind::key_down : os2::InputKind::key_up;
    // The key's own shift flag is set on the way down only; when it goes up, the key no longer
    // counts as held.
    ev.m_flags = static_cast<USHORT>(KC_VIRTUALKEY | KC_SCANCODE | (down ? flag : 0));
    ev.m_vk = vk;
    ev.m_scan = scan;
    os2::inject_input(ev);
  }
  std::string selection() {
    std::string s = robot::state(m_list);
    size_t at = s.find("selected=");
    // The state is a line of name=value pairs parted by spaces, and 9 is the length of
    // "selected=". From "selected=1,2,3 " this cuts "1,2,3". If the pair comes last, no space is
    // found and the oversized count runs to the end of the string.
    return s.substr(at + 9, s.find(' ', at) - at - 9);
  }

  // A member, so it lives longer than TearDown, which still needs the queue to destroy the dialog.
  PmThread m_pm;
  Watchdog m_dog;
  HWND m_dlg = 0, m_entry = 0, m_list = 0, m_combo = 0;
};

using Log = std::vector<std::string>;

TEST_F(ControlsTest, EntryFieldTypingSelectionAndProgramChanges) {
  ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), m_entry);
  // Tabbing in selects the whole text; typing replaces it.
  EXPECT_EQ(robot::state(m_entry).find("sel=0,5") != std::string::npos, true) << robot::state(m_entry);
  type(m_pm.m_hab, "ab");
  EXPECT_EQ(robot::text(m_entry), "ab");
  press(m_pm.m_hab, "Home");
  press(m_pm.m_hab, "Shift+End");
  // The low half is the start and the high half the end, so both characters of "ab" are selected.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(m_entry, EM_QUERYSEL, 0, 0)), MAKEULONG(0, 2));
  press(m_pm.m_hab, "Ctrl+Insert");  // copy
  // Moves the cursor behind the text and drops the selection; otherwise the paste would replace
  // "ab" instead of following it.
  press(m_pm.m_hab, "End");
  press(m_pm.m_hab, "Shift+Insert");  // paste
  EXPECT_EQ(robot::text(m_entry), "abab");
  press(m_pm.m_hab, "Backspace");
  EXPECT_EQ(robot::text(m_entry), "aba");
  // "aba" leaves room for one more character: "x" goes in, and "y" causes the overflow notice
  // without changing the text.
  WinSendMsg(m_entry, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
  type(m_pm.m_hab, "xy");  // only one fits
  EXPECT_EQ(robot::text(m_entry), "abax");
  WinSetWindowText(m_entry, "by program");  // cut to the limit
  EXPECT_EQ(robot::text(m_entry), "by p");
  WinSendMsg(m_entry, EM_SETSEL, MPFROM2SHORT(1, 3), 0);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(m_entry, EM_QUERYSEL, 0, 0)), MAKEULONG(1, 3));
  // Leaving the field adds the last two entries of the log, focus lost by 11 and gained by 12.
  press(m_pm.m_hab, "Tab");
  // Typing over the selection, "b", the paste, the backspace, "x"; then "y" overflows; then the program's text.
  EXPECT_EQ(g_log, (Log{"11 change", "11 change", "11 change", "11 change", "11 change",
                        "11 overflow", "11 change", "11 killfocus", "12 setfocus"}));
}

TEST_F(ControlsTest, ListBoxExtendedSelectionWithShiftAndCtrl) {
  fill_list(6);
  // The focus is moved and the log cleared first, so the clicks below add selection entries and no
  // focus ones.
  WinSetFocus(HWND_DESKTOP, m_list);
  settle(m_pm.m_hab);
  g_log.clear();
  click_item(1);
  EXPECT_EQ(selection(), "1");
  // Shift selects everything from the item clicked before, 1, to this one.
  click_item(3, true);
  EXPECT_EQ(selection(), "1,2,3");
  // Ctrl changes one item and leaves the others: 5 is added here, and the next click takes 2 out
  // again and puts the cursor on it.
  click_item(5, false, true);
  EXPECT_EQ(selection(), "1,2,3,5");
  click_item(2, false, true);
  EXPECT_EQ(selection(), "1,3,5");
  press(m_pm.m_hab, "Down");  // cursor on 3: a plain arrow selects it alone
  EXPECT_EQ(selection(), "3");
  // Extends from item 3, which the plain arrow made the new starting point.
  press(m_pm.m_hab, "Shift+Down");
  EXPECT_EQ(selection(), "3,4");
  // Four clicks and two keys give one notice each, however many items changed with them.
  EXPECT_EQ(g_log, (Log{"12 select", "12 select", "12 select", "12 select", "12 select", "12 select"}));
}

TEST_F(ControlsTest, ListBoxByProgramSortedInsertAndEnter) {
  for (const char* t : {"pear", "Apple", "fig"})
    WinSendMsg(m_list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), MPFROMP(t));
  char text[16];
  // mp1 holds the item number and the buffer size, so the list cannot write past text. The sorted
  // order is Apple, fig, pear.
  WinSendMsg(m_list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "Apple");
  WinSendMsg(m_list, LM_QUERYITEMTEXT, MPFROM2SHORT(2, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "pear");
  WinSendMsg(m_list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE));
  // The list has LS_EXTENDEDSEL, so this adds item 0 and leaves item 2 selected.
  WinSendMsg(m_list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), 0);
  // Passing an item number asks for the next selected one after it: after 0 comes 2, with 1 passed
  // over.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYSELECTION, MPFROMSHORT(0), 0)), 2);
  WinSendMsg(m_list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));
  WinSendMsg(m_list, LM_SELECTITEM, MPFROMSHORT(LIT_NONE), MPFROMSHORT(FALSE));  // no change
  // LIT_NONE is negative but the macro gives an unsigned half, so the cast is needed for the two
  // to compare equal.
  EXPECT_EQ((SHORT)SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)), LIT_NONE);
  // Two selections and one clearing; the second clearing changed nothing and is not reported.
  EXPECT_EQ(g_log, (Log{"12 select", "12 select", "12 select"}));

  // Enter in the list: LN_ENTER, then the default button acts too.
  WinSetFocus(HWND_DESKTOP, m_list);
  settle(m_pm.m_hab);
  g_log.clear();
  press(m_pm.m_hab, "Enter");
  EXPECT_EQ(g_log, (Log{"12 enter", "command 1"}));
  WinSendMsg(m_list, LM_DELETEALL, 0, 0);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_list, LM_QUERYITEMCOUNT, 0, 0)), 0);
}

TEST_F(ControlsTest, ListBoxDoubleClickIsEnter) {
  fill_list(3);
  g_log.clear();
  POINTL p = list_item_point(1);
  robot::double_click_at(p.x, p.y);
  settle(m_pm.m_hab);
  // The focus was left in the entry field on purpose, so the log shows the whole chain: focus
  // moves, the first press selects, the second one enters.
  EXPECT_EQ(g_log, (Log{"11 killfocus", "12 setfocus", "12 select", "12 enter"}));
}

TEST_F(ControlsTest, ComboDropDownListOpensSelectsAndNotifies) {
  for (const char* t : {"one", "two", "three"})
    WinSendMsg(m_combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(t));
  // By program: as by the user.
  WinSendMsg(m_combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
  // The field shows the chosen item, and selecting by program notifies the owner as a user's
  // choice does.
  EXPECT_EQ(robot::text(m_combo), "two");
  EXPECT_EQ(g_log, (Log{"13 lbselect", "13 efchange"}));
  g_log.clear();
  // Alt+Down opens the list; a click on an item chooses it and closes it.
  WinSetFocus(HWND_DESKTOP, m_combo);
  settle(m_pm.m_hab);
  press(m_pm.m_hab, "Alt+Down");
  EXPECT_NE(robot::state(m_combo).find("open=1"), std::string::npos);
  // The drop-down list is a child of the combo box, which is why its points are mapped from
  // m_combo and not from the dialog.
  HWND list = WinWindowFromID(m_combo, 0x029A);
  ASSERT_NE(list, 0u);
  SWP pos;
  WinQueryWindowPos(list, &pos);
  POINTL p{pos.x + 10, pos.y + pos.cy - 4};  // the first item
  WinMapWindowPoints(m_combo, HWND_DESKTOP, &p, 1);
  robot::click_at(p.x, p.y);
  settle(m_pm.m_hab);
  // The click both changed the field and closed the list; item 0 replaced item 1.
  EXPECT_EQ(robot::text(m_combo), "one");
  EXPECT_NE(robot::state(m_combo).find("open=0"), std::string::npos);
  // Down while closed moves the selection.
  press(m_pm.m_hab, "Down");
  EXPECT_EQ(robot::text(m_combo), "two");
  // Opening gives showlist, and each of the two choices, by click and by Down, gives its own
  // lbselect and efchange.
  EXPECT_EQ(g_log, (Log{"11 killfocus", "13 showlist", "13 lbselect", "13 efchange", "13 lbselect",
                        "13 efchange"}));
}

TEST_F(ControlsTest, ComboDropDownListOpensWithTheMouse) {
  WinSendMsg(m_combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("one"));
  click(m_pm.m_hab, m_combo);  // on the field
  EXPECT_NE(robot::state(m_combo).find("open=1"), std::string::npos);
  // A press on the field again closes it; the list is hidden with it.
  SWP pos;
  WinQueryWindowPos(m_combo, &pos);
  // A point near the top left of the combo box, which is where the field is.
  POINTL field{pos.x + 10, pos.y + pos.cy - 6};
  WinMapWindowPoints(m_dlg, HWND_DESKTOP, &field, 1);
  robot::click_at(field.x, field.y);
  settle(m_pm.m_hab);
  EXPECT_NE(robot::state(m_combo).find("open=0"), std::string::npos);
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(m_combo, 0x029A)));
  // The button beside the field opens it too.
  WinQueryWindowPos(m_combo, &pos);
  // Four pels in from the right edge, where the button sits.
  POINTL button{pos.x + pos.cx - 4, pos.y + pos.cy - 6};
  WinMapWindowPoints(m_dlg, HWND_DESKTOP, &button, 1);
  robot::click_at(button.x, button.y);
  settle(m_pm.m_hab);
  EXPECT_NE(robot::state(m_combo).find("open=1"), std::string::npos);
  EXPECT_EQ(g_log.back(), "13 showlist");
  // Going elsewhere closes it.
  click(m_pm.m_hab, m_entry);
  EXPECT_NE(robot::state(m_combo).find("open=0"), std::string::npos);
  // Opening and closing kept the tab order: the list box, then the combo box.
  press(m_pm.m_hab, "Tab");
  press(m_pm.m_hab, "Tab");
  // The focus is held by a child inside the combo box, so the parent is what gets compared.
  EXPECT_EQ(WinQueryWindow(WinQueryFocus(HWND_DESKTOP), QW_PARENT), m_combo);
  press(m_pm.m_hab, "Alt+Down");
  EXPECT_NE(robot::state(m_combo).find("open=1"), std::string::npos);
  click(m_pm.m_hab, m_entry);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), m_entry);
  EXPECT_NE(robot::state(m_combo).find("open=0"), std::string::npos);
}

TEST_F(ControlsTest, AltF4ClosesTheWindowWhereverTheFocusIs) {
  WinSendMsg(m_combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("one"));
  WinSendMsg(m_list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP("item"));
  HWND combo_list = WinWindowFromID(m_combo, 0x029A);
  // Each row is one place for the focus. open_combo marks the list that must be opened before it
  // can have the focus.
  struct Target {
    const char* name;
    HWND focus;
    bool open_combo;
  } targets[] = {
      {"entry field", m_entry, false},
      {"list box", m_list, false},
      {"combo box", m_combo, false},
      {"combo box's open list", combo_list, true},
      {"push button", WinWindowFromID(m_dlg, DID_OK), false},
  };
  for (const Target& t : targets) {
    // The drop-down list is hidden while closed, so the focus goes to the combo box first and
    // Alt+Down then moves it into the list.
    WinSetFocus(HWND_DESKTOP, t.open_combo ? m_combo : t.focus);
    settle(m_pm.m_hab);
    if (t.open_combo) press(m_pm.m_hab, "Alt+Down");
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // A control may hand the focus to a child of its own, as the combo box does, so the parent is
    // accepted too.
    EXPECT_TRUE(focus == t.focus || WinQueryWindow(focus, QW_PARENT) == t.focus) << t.name;
    g_log.clear();
    press(m_pm.m_hab, "Alt+F4");
    // Exactly one entry: the key must not leave a notification from the control itself. The dialog
    // only logs WM_CLOSE and so stays open for the next target.
    EXPECT_EQ(g_log, (Log{"close"})) << t.name;
    if (!t.open_combo) {
      EXPECT_NE(robot::state(m_combo).find("open=0"), std::string::npos) << t.name;
    }
  }
}

TEST_F(ControlsTest, ListBoxesShowWholeRowsAndANamelessFontIsTheSystemFont) {
  // The y position also gives each list its own id: 50, 190 and 340.
  auto make = [&](ULONG style, LONG y, LONG cy) {
    return WinCreateWindow(m_dlg, WC_LISTBOX, "", WS_VISIBLE | style, 300, y, 100, cy, m_dlg, HWND_TOP,
                           40 + y, nullptr, nullptr);
  };
  // The first two may shrink to whole rows, while LS_NOADJUSTPOS keeps the third at the 100 pels
  // asked for.
  HWND plain = make(0, 10, 100), scrolled = make(LS_HORZSCROLL, 150, 100), exact = make(LS_NOADJUSTPOS, 300, 100);
  LONG item = os2::ctl::list_item_height(plain);
  ASSERT_GT(item, 0);
  for (HWND list : {plain, scrolled}) {
    SWP pos;
    WinQueryWindowPos(list, &pos);
    EXPECT_EQ(pos.y + pos.cy, (list == plain ? 10 : 150) + 100) << "the top edge stays";
    // The height for 0 rows is what the list needs besides its rows. With 4 for that and rows of
    // 20, say, a height of 84 gives 4 rows, and the next line turns 4 rows back into 84.
    LONG rows = (pos.cy - os2::ctl::list_height_for_rows(list, 0)) / item;
    EXPECT_EQ(pos.cy, os2::ctl::list_height_for_rows(list, rows)) << "whole rows only";
    // Less than one row may be lost; a larger gap would mean that another row had fitted.
    EXPECT_LT(100 - pos.cy, item);
  }
  SWP pos;
  WinQueryWindowPos(exact, &pos);
  EXPECT_EQ(pos.cy, 100);
  // "16." names no face: the rows keep the system font's height.
  WinSetPresParam(plain, PP_FONTNAMESIZE, 4, const_cast<char*>("16."));
  EXPECT_EQ(os2::ctl::list_item_height(plain), item);
  // The size counts the seven characters and the zero. With a real face name the rows grow.
  WinSetPresParam(plain, PP_FONTNAMESIZE, 8, const_cast<char*>("16.Helv"));
  EXPECT_GT(os2::ctl::list_item_height(plain), item);
  WinQueryWindowPos(plain, &pos);
  // After the font change the height must again be a whole number of rows, now measured with the
  // new row height.
  EXPECT_EQ(pos.cy, os2::ctl::list_height_for_rows(plain, (pos.cy - os2::ctl::list_height_for_rows(plain, 0)) /
                                                               os2::ctl::list_item_height(plain)));
}

TEST_F(ControlsTest, ComboDropDownShowsWholeRowsWithinItsParent) {
  HWND list = WinWindowFromID(m_combo, 0x029A);
  LONG item = os2::ctl::list_item_height(list);
  SWP field;
  WinQueryWindowPos(m_combo, &field);
  // Room for three rows and a half below the field: four whole rows open.
  auto make = [&](LONG y, int items) {
    // The multiplication comes first so that the half row survives: with rows of 20, 20 * 7 / 2 is
    // 70, whereas 7 / 2 alone would be cut to 3.
    LONG cy = field.cy + os2::ctl::list_height_for_rows(list, 0) + item * 7 / 2;
    HWND combo = WinCreateWindow(m_dlg, WC_COMBOBOX, "", WS_VISIBLE | CBS_DROPDOWNLIST, 300, y, 150, cy, m_dlg,
                                 HWND_TOP, 50 + y, nullptr, nullptr);
    for (int i = 0; i < items; ++i)
      WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(("item " + std::to_string(i)).c_str()));
    // Opens the list by message, and the size of the opened list is what gets returned.
    WinSendMsg(combo, CBM_SHOWLIST, MPFROMSHORT(TRUE), 0);
    settle(m_pm.m_hab);
    SWP pos;
    WinQueryWindowPos(WinWindowFromID(combo, 0x029A), &pos);
    return pos;
  };
  // Four lists with the same room: one whose items just fit, one with more items than room, one
  // with fewer, and one placed so low that its list would reach past the parent's lower edge.
  SWP four = make(100, 4), ten = make(200, 10), two = make(300, 2), low = make(-60, 10);
  EXPECT_EQ(four.cy, os2::ctl::list_height_for_rows(list, 4)) << "every item of four";
  EXPECT_EQ(ten.cy, os2::ctl::list_height_for_rows(list, 4)) << "the part row counts whole";
  EXPECT_EQ(two.cy, os2::ctl::list_height_for_rows(list, 2)) << "no empty rows";
  EXPECT_LT(low.cy, os2::ctl::list_height_for_rows(list, 4)) << "cut to fit above the parent's edge";
  // Even when cut at the edge, what remains is a whole number of rows.
  EXPECT_EQ((low.cy - os2::ctl::list_height_for_rows(list, 0)) % item, 0);
}

TEST_F(ControlsTest, PushButtonsClickDefaultHelpAndNoPointerFocus) {
  HWND apply = WinWindowFromID(m_dlg, 15);
  click(m_pm.m_hab, apply);
  // BS_NOPOINTERFOCUS lets the button act on a click while the entry field keeps the focus.
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), m_entry);  // no pointer focus
  click(m_pm.m_hab, WinWindowFromID(m_dlg, 16));
  WinSendMsg(WinWindowFromID(m_dlg, DID_OK), BM_CLICK, MPFROMSHORT(TRUE), 0);
  settle(m_pm.m_hab);
  // BS_HELP turns the press of button 16 into WM_HELP instead of WM_COMMAND, and the click by
  // message on OK reports like one with the mouse.
  EXPECT_EQ(g_log, (Log{"command 15", "help 16", "command 1"}));
  // Focus on a push button makes it the default; elsewhere the template's default is back.
  WinSetFocus(HWND_DESKTOP, apply);
  settle(m_pm.m_hab);
  EXPECT_NE(robot::state(apply).find("default=1"), std::string::npos);
  EXPECT_NE(robot::state(WinWindowFromID(m_dlg, DID_OK)).find("default=0"), std::string::npos);
  WinSetFocus(HWND_DESKTOP, m_entry);
  settle(m_pm.m_hab);
  // Once no push button has the focus, OK is the default again, as the template's BS_DEFAULT says.
  EXPECT_NE(robot::state(WinWindowFromID(m_dlg, DID_OK)).find("default=1"), std::string::npos);
}

std::vector<std::string> g_scrolls;

// Records the bar's id and the scroll command from the high half of mp2, then answers without
// setting a position. That lets the test show that the bar does not move its slider by itself.
MRESULT EXPENTRY ScrollOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_VSCROLL) {
    g_scrolls.push_back(std::to_string(SHORT1FROMMP(mp1)) + " " + std::to_string(SHORT2FROMMP(mp2)));
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST(ScrollBar, PressesReportToTheOwnerWhichSetsThePosition) {
  Watchdog dog;
  PmThread pm;
  g_scrolls.clear();
  Template t("Scroll", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 10, 10, 60, 120);
  t.item(kScroll, "", 31, WS_VISIBLE | SBS_VERT, 20, 5, 10, 100);
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, ScrollOwnerProc, t.build(), nullptr);
  HWND bar = WinWindowFromID(dlg, 31);
  // Position 50 in a range of 0 to 100 puts the slider in the middle, which leaves free track on
  // both sides for the click below.
  WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(50), MPFROM2SHORT(0, 100));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), 50);
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(500), 0);  // kept in the range
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), 100);
  WinSendMsg(bar, SBM_SETPOS, MPFROMSHORT(50), 0);
  settle(pm.m_hab);
  SWP pos;
  WinQueryWindowPos(bar, &pos);
  // The top arrow, then the track below the slider.
  POINTL arrow{pos.x + pos.cx / 2, pos.y + pos.cy - 3};
  // Coordinates grow upwards, so a quarter of the height lies in the lower half, between the
  // slider and the bottom arrow.
  POINTL track{pos.x + pos.cx / 2, pos.y + pos.cy / 4};
  WinMapWindowPoints(dlg, HWND_DESKTOP, &arrow, 1);
  WinMapWindowPoints(dlg, HWND_DESKTOP, &track, 1);
  os2::robot::click_at(arrow.x, arrow.y);
  os2::robot::click_at(track.x, track.y);
  settle(pm.m_hab);
  // Each press reports twice, first its action and then SB_ENDSCROLL when the button is let go.
  EXPECT_EQ(g_scrolls, (std::vector<std::string>{"31 " + std::to_string(SB_LINEUP), "31 " + std::to_string(SB_ENDSCROLL),
                                                 "31 " + std::to_string(SB_PAGEDOWN), "31 " + std::to_string(SB_ENDSCROLL)}));
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(bar, SBM_QUERYPOS, 0, 0)), 50);  // the owner did not move it
  WinDestroyWindow(dlg);
}

}  // namespace
