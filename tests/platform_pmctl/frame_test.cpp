// Frames: title bar highlight driven by activation (also through a
// subclassed title bar), the system menu as a pull-down (mouse and
// Alt+Space) with items removed and added by the program, WM_MENUSELECT and
// WM_SYSCOMMAND, minimising to the icon and restoring, moving by keyboard.
#include "display/coords.h"
#include "display/display.h"
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

// Shared by the frame's and the client's procedures, so the order of entries shows how a message
// travels between the two.
std::vector<std::string> g_log;
PFNWP g_frame_proc = nullptr;
PFNWP g_title_proc = nullptr;
// 99 is neither TRUE nor FALSE, so a highlight message that did not arrive cannot pass for either.
ULONG g_title_hilite = 99;

// Records the menu and command messages, then hands every message on to the original procedure, so
// the frame behaves as usual. The second number of a menuselect entry is 0 while an item is merely
// highlighted and 1 when it is chosen.
MRESULT EXPENTRY LoggingFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SYSCOMMAND: g_log.push_back("syscommand " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_MENUSELECT:
      g_log.push_back("menuselect " + std::to_string(SHORT1FROMMP(mp1)) + " " +
                      std::to_string(SHORT2FROMMP(mp1)));
      break;
    case WM_INITMENU: g_log.push_back("initmenu " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_MENUEND: g_log.push_back("menuend"); break;
  }
  return g_frame_proc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Not passed on: the default handling would post WM_QUIT, and the test still needs its message
  // queue.
  if (msg == WM_CLOSE) {
    g_log.push_back("close");
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Takes over the highlight completely: it stores the state and answers queries from it, without
// telling the original title bar. The frame must therefore send TBM_SETHILITE to the window, not
// change the control's state directly.
MRESULT EXPENTRY TitleSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == TBM_SETHILITE) {
    g_title_hilite = SHORT1FROMMP(mp1);
    return MRFROMLONG(TRUE);
  }
  if (msg == TBM_QUERYHILITE) return MRFROMLONG(g_title_hilite);
  return g_title_proc(hwnd, msg, mp1, mp2);
}

class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    WinRegisterClass(m_pm.m_hab, "PmctlClient", ClientProc, 0, 0);
    ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER;
    m_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, "PmctlClient", "Framed", 0, 0, 0, &m_client);
    ASSERT_NE(m_frame, 0u);
    // The frame is still hidden at this point, so the logger is in place before it is shown and
    // activated.
    g_frame_proc = WinSubclassWindow(m_frame, LoggingFrameProc);
    WinSetWindowPos(m_frame, HWND_TOP, 100, 100, 320, 240,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    settle(m_pm.m_hab);
    m_sysmenu = WinWindowFromID(m_frame, FID_SYSMENU);
    ASSERT_NE(m_sysmenu, 0u);
    MENUITEM item;
    // The system menu holds one item, SC_SYSMENU, whose submenu is the pull-down with the
    // commands. The tests need both handles: one to find items by id, the other to insert and to
    // check visibility.
    ASSERT_TRUE(LONGFROMMR(WinSendMsg(m_sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item))));
    m_pulldown = item.hwndSubMenu;
    ASSERT_NE(m_pulldown, 0u);
  }
  void TearDown() override { WinDestroyWindow(m_frame); }
  PmThread m_pm;
  Watchdog m_dog;
  HWND m_frame = 0, m_client = 0, m_sysmenu = 0, m_pulldown = 0;
};

using Log = std::vector<std::string>;

TEST_F(FrameTest, TitleBarFollowsActivationAlsoWhenSubclassed) {
  HWND title = WinWindowFromID(m_frame, FID_TITLEBAR);
  EXPECT_NE(robot::state(title).find("hilite=1"), std::string::npos);
  // The title bar is already highlighted, so the first change the subclass sees is the FALSE sent
  // when the other frame takes the activation.
  g_title_proc = WinSubclassWindow(title, TitleSubclass);
  ULONG fcf = FCF_TITLEBAR | FCF_DLGBORDER;
  HWND other = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &fcf, nullptr, "Other", 0, 0, 0, nullptr);
  settle(m_pm.m_hab);
  EXPECT_EQ(g_title_hilite, (ULONG)FALSE);
  WinSetActiveWindow(HWND_DESKTOP, m_frame);
  settle(m_pm.m_hab);
  EXPECT_EQ(g_title_hilite, (ULONG)TRUE);
  EXPECT_NE(robot::state(WinWindowFromID(other, FID_TITLEBAR)).find("hilite=0"), std::string::npos);
  WinDestroyWindow(other);
}

TEST_F(FrameTest, SystemMenuItemsChangedByProgramAndChosenByKeyboard) {
  // As the translator does: drop three items, add a separator and a command of its own.
  WinSendMsg(m_sysmenu, MM_DELETEITEM, MPFROM2SHORT(SC_MAXIMIZE, TRUE), 0);
  // TRUE in the second half makes the search go into submenus, which is how the system menu
  // reaches items of its pull-down.
  WinSendMsg(m_sysmenu, MM_DELETEITEM, MPFROM2SHORT(SC_HIDE, TRUE), 0);
  WinSendMsg(m_sysmenu, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, TRUE), 0);
  MENUITEM sep{static_cast<SHORT>(MIT_END), MIS_SEPARATOR, 0, 0, 0, 0};
  WinSendMsg(m_pulldown, MM_INSERTITEM, MPFROMP(&sep), 0);
  // MIS_SYSCOMMAND makes the choice arrive as WM_SYSCOMMAND instead of WM_COMMAND, so it shows up
  // in the log as "syscommand 111".
  MENUITEM about{static_cast<SHORT>(MIT_END), MIS_TEXT | MIS_SYSCOMMAND, 0, 111, 0, 0};
  WinSendMsg(m_pulldown, MM_INSERTITEM, MPFROMP(&about), MPFROMP("~About..."));
  // Three deletions and two insertions take one off the count, so 7 means that the pull-down began
  // with 8 items.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_pulldown, MM_QUERYITEMCOUNT, 0, 0)), 7);
  MENUITEM gone;
  EXPECT_FALSE(LONGFROMMR(WinSendMsg(m_sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_MAXIMIZE, TRUE), MPFROMP(&gone))));
  char text[32];
  WinSendMsg(m_sysmenu, MM_QUERYITEMTEXT, MPFROM2SHORT(111, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "~About...");

  press(m_pm.m_hab, "Alt+Space");
  EXPECT_TRUE(WinIsWindowVisible(m_pulldown));
  // End goes to the last item, which is About because it was inserted at MIT_END.
  press(m_pm.m_hab, "End");
  press(m_pm.m_hab, "Enter");
  EXPECT_FALSE(WinIsWindowVisible(m_pulldown));
  // Restore does not apply to a normal window: Move is the first item highlighted.
  EXPECT_EQ(g_log, (Log{"initmenu " + std::to_string(SC_SYSMENU), "menuselect " + std::to_string(SC_MOVE) + " 0",
                        "menuselect 111 0", "menuselect 111 1", "menuend", "syscommand 111"}));
  // The reply is masked with MIA_DISABLED: Restore gives the bit back, Minimize gives 0 because it
  // can be chosen.
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_sysmenu, MM_QUERYITEMATTR, MPFROM2SHORT(SC_RESTORE, TRUE),
                                    MPFROMSHORT(MIA_DISABLED))), MIA_DISABLED);
  EXPECT_EQ(SHORT1FROMMR(WinSendMsg(m_sysmenu, MM_QUERYITEMATTR, MPFROM2SHORT(SC_MINIMIZE, TRUE),
                                    MPFROMSHORT(MIA_DISABLED))), 0);
  g_log.clear();
  // A mnemonic chooses at once.
  press(m_pm.m_hab, "Alt+Space");
  press(m_pm.m_hab, "a");
  EXPECT_EQ(g_log.back(), "syscommand 111");
  // Escape leaves the menu with nothing chosen.
  g_log.clear();
  press(m_pm.m_hab, "Alt+Space");
  press(m_pm.m_hab, "Esc");
  EXPECT_FALSE(WinIsWindowVisible(m_pulldown));
  EXPECT_EQ(g_log.back(), "menuend");
}

TEST_F(FrameTest, SystemMenuByMouseClosesThroughTheClient) {
  click(m_pm.m_hab, m_sysmenu);
  ASSERT_TRUE(WinIsWindowVisible(m_pulldown));
  // The last item is Close.
  SWP pos;
  WinQueryWindowPos(m_pulldown, &pos);
  // PM counts y upwards from the bottom, so 12 pels above the lower edge lies in the last item.
  // The pull-down's position is taken relative to the frame, hence the mapping from m_frame.
  POINTL p{pos.x + 20, pos.y + 12};
  WinMapWindowPoints(m_frame, HWND_DESKTOP, &p, 1);
  robot::move_to(p.x, p.y);
  robot::click_at(p.x, p.y);
  settle(m_pm.m_hab);
  EXPECT_FALSE(WinIsWindowVisible(m_pulldown));
  ASSERT_GE(g_log.size(), 3u);
  // The frame gets the system command first, and its default handling then passes WM_CLOSE on to
  // the client.
  EXPECT_EQ(g_log[g_log.size() - 2], "syscommand " + std::to_string(SC_CLOSE));
  EXPECT_EQ(g_log.back(), "close");
}

TEST_F(FrameTest, MinimiseToTheIconAndRestore) {
  SWP before;
  WinQueryWindowPos(m_frame, &before);
  // A control of the frame itself, as in a dialog, holds the focus.
  HWND button = WinCreateWindow(m_frame, WC_BUTTON, "B", WS_VISIBLE | BS_PUSHBUTTON, 60, 60, 40, 20,
                                m_frame, HWND_TOP, 7, nullptr, nullptr);
  // Minimising takes the focus away from this button, and the last check wants it back after the
  // restore.
  WinSetFocus(HWND_DESKTOP, button);
  click(m_pm.m_hab, WinWindowFromID(m_frame, FID_MINMAX));
  EXPECT_EQ(g_log, (Log{"syscommand " + std::to_string(SC_MINIMIZE)}));
  EXPECT_TRUE(WinQueryWindowULong(m_frame, QWL_STYLE) & WS_MINIMIZED);
  SWP mini;
  WinQueryWindowPos(m_frame, &mini);
  EXPECT_LT(mini.cx, before.cx);
  EXPECT_LT(mini.cy, before.cy);
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(m_frame, FID_TITLEBAR)));
  // While minimised the frame shows no title bar or buttons, so a double click on the icon itself
  // restores it.
  robot::double_click(m_frame);
  settle(m_pm.m_hab);
  SWP after;
  WinQueryWindowPos(m_frame, &after);
  EXPECT_FALSE(WinQueryWindowULong(m_frame, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  EXPECT_EQ(after.x, before.x);
  EXPECT_TRUE(WinIsWindowVisible(WinWindowFromID(m_frame, FID_TITLEBAR)));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), button);  // the focus it had comes back
}

TEST_F(FrameTest, MoveByKeyboard) {
  SWP before;
  WinQueryWindowPos(m_frame, &before);
  // Posted, not sent: the move runs its own loop until Enter, and a send would block before the
  // keys below were pressed.
  WinPostMsg(m_frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  robot::press("Right");
  robot::press("Right");
  robot::press("Up");
  robot::press("Enter");
  settle(m_pm.m_hab);
  SWP after;
  WinQueryWindowPos(m_frame, &after);
  // Each arrow key moves the frame by 8 pels: two Rights give 16, and one Up adds 8 to y.
  EXPECT_EQ(after.x, before.x + 16);
  EXPECT_EQ(after.y, before.y + 8);
}

// Injects a button 1 event at a PM desktop point. Input events count y from the top of the
// display, so y is flipped here and callers can stay in PM coordinates.
void mouse(os2::InputKind kind, LONG x, LONG y) {
  os2::InputEvent ev;
  ev.m_kind = kind;
  ev.m_button = 1;
  ev.m_x = x;
  ev.m_y = os2::pm_to_device_y(os2::display_height(), y);
  os2::inject_input(ev);
}

TEST_F(FrameTest, DraggingTheTitleBarMovesTheFrame) {
  SWP before;
  WinQueryWindowPos(m_frame, &before);
  HWND title = WinWindowFromID(m_frame, FID_TITLEBAR);
  POINTL p{40, 10};
  WinMapWindowPoints(title, HWND_DESKTOP, &p, 1);
  // All three events are queued before settle dispatches them, so the drag finds its move and
  // release already waiting.
  mouse(os2::InputKind::mouse_down, p.x, p.y);
  mouse(os2::InputKind::mouse_move, p.x + 30, p.y - 20);
  mouse(os2::InputKind::mouse_up, p.x + 30, p.y - 20);
  settle(m_pm.m_hab);
  SWP after;
  WinQueryWindowPos(m_frame, &after);
  EXPECT_EQ(after.x, before.x + 30);
  // Subtracting 20 from y moves the frame down, as PM's origin is at the bottom left.
  EXPECT_EQ(after.y, before.y - 20);
  // The drag has to give the mouse back, or later clicks would still go to the capturing window.
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), 0u);
}

}  // namespace
