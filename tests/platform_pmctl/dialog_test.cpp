// Dialogs: loading from a template with WM_INITDLG and its focus rule, the
// default dialog procedure, keyboard navigation (Tab, arrows, Enter, Escape,
// mnemonics), and modal loops on the thread that runs them.
#include "pmctl_test.h"

using namespace pmctl;
namespace robot = os2::robot;

namespace {

std::vector<std::string> g_log;
void* g_create_params = nullptr;
HWND g_initdlg_focus = 0;

MRESULT EXPENTRY LoggingDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      g_create_params = PVOIDFROMMP(mp2);
      g_initdlg_focus = HWNDFROMMP(mp1);
      g_log.push_back("initdlg");
      break;
    case WM_COMMAND: g_log.push_back("command " + std::to_string(SHORT1FROMMP(mp1))); break;
    case WM_CONTROL:
      g_log.push_back("control " + std::to_string(SHORT1FROMMP(mp1)) + " " +
                      std::to_string(SHORT2FROMMP(mp1)));
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Name field, OK (default), Cancel, and a group of two push buttons.
PDLGTEMPLATE form(Template& t) {
  t.item(kStatic, "~Name:", 10, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 5, 80, 40, 8)
      .item(kEntry, "abc", 11, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 80, 100, 10)
      .item(kButton, "~OK", DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 5, 5, 40, 14)
      .item(kButton, "Cancel", DID_CANCEL, WS_VISIBLE | WS_TABSTOP, 50, 5, 40, 14)
      .item(kButton, "~Left", 21, WS_VISIBLE | WS_TABSTOP | WS_GROUP, 5, 40, 40, 14)
      .item(kButton, "~Right", 22, WS_VISIBLE, 50, 40, 40, 14);
  return t.build();
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  PmThread m_pm;
  Watchdog m_dog;
};

TEST_F(DialogTest, LoadSendsInitDlgWithCreateDataAndFocusesFirstTabStop) {
  Template t("Form", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, 20, 20, 160, 100);
  int data = 42;
  HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, LoggingDlgProc, form(t), &data);
  ASSERT_NE(dlg, 0u);
  settle(m_pm.m_hab);
  EXPECT_EQ(g_create_params, &data);
  HWND entry = WinWindowFromID(dlg, 11);
  EXPECT_EQ(g_initdlg_focus, entry);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), entry);
  EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), dlg);
  // The frame controls exist and the title bar is highlighted while active.
  HWND title = WinWindowFromID(dlg, FID_TITLEBAR);
  ASSERT_NE(title, 0u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(title, TBM_QUERYHILITE, 0, 0)), (ULONG)TRUE);
  EXPECT_NE(WinWindowFromID(dlg, FID_SYSMENU), 0u);
  char text[32];
  WinQueryWindowText(title, sizeof text, text);
  EXPECT_STREQ(text, "Form");
  // Dialog units of the system font give the area inside the border and
  // below the title bar; the controls sit inside the border.
  SWP pos, item;
  WinQueryWindowPos(dlg, &pos);
  WinQueryWindowPos(WinWindowFromID(dlg, DID_OK), &item);
  POINTL size[2] = {{160, 100}, {5, 5}};
  WinMapDlgPoints(dlg, size, 2, TRUE);
  LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
  EXPECT_EQ(pos.cx, size[0].x + 2 * border);
  EXPECT_EQ(pos.cy, size[0].y + 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR));
  EXPECT_EQ(item.x, size[1].x + border);
  EXPECT_EQ(item.y, size[1].y + border);
  WinDestroyWindow(dlg);
}

TEST_F(DialogTest, DefaultProcedureDismissesWithCommandAndCloseIsCancel) {
  struct Row {
    ULONG msg;
    MPARAM mp1;
    ULONG expect;
  } rows[] = {
      {WM_COMMAND, MPFROMSHORT(77), 77},
      {WM_COMMAND, MPFROMSHORT(DID_OK), DID_OK},
      {WM_CLOSE, 0, DID_CANCEL},
  };
  for (const Row& row : rows) {
    Template t("Form", FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 20, 20, 160, 100);
    HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, LoggingDlgProc, form(t), nullptr);
    ASSERT_NE(dlg, 0u);
    WinPostMsg(dlg, row.msg, row.mp1, 0);
    EXPECT_EQ(WinProcessDlg(dlg), row.expect);
    EXPECT_FALSE(WinIsWindowVisible(dlg));
    WinDestroyWindow(dlg);
  }
}

// Keys that a dialog handles, each from a fresh dialog with the focus in the
// name field; the result is the dismissal value or the focused item's id.
TEST_F(DialogTest, KeyboardInterface) {
  struct Row {
    std::vector<const char*> keys;
    ULONG result;       // dialog result, or 0 when it stays open
    USHORT focus_id;    // focused item afterwards when it stays open
  } rows[] = {
      {{"Enter"}, DID_OK, 0},
      {{"Esc"}, DID_CANCEL, 0},
      {{"Tab"}, 0, DID_OK},
      {{"Tab", "Tab"}, 0, DID_CANCEL},
      {{"Tab", "Tab", "Tab"}, 0, 21},
      {{"Tab", "Tab", "Tab", "Tab"}, 0, 11},  // wraps round
      {{"Shift+Tab"}, 0, 21},
      {{"Tab", "Tab", "Tab", "Right"}, 0, 22},  // arrows stay in the group
      {{"Tab", "Tab", "Tab", "Right", "Right"}, 0, 21},
      {{"Tab", "Tab", "Enter"}, DID_CANCEL, 0},  // Enter presses the focused button
      {{"Alt+o"}, DID_OK, 0},
      {{"Tab", "o"}, DID_OK, 0},      // a plain letter on a button is a mnemonic
      {{"Tab", "Alt+r"}, 22, 0},      // a push button's mnemonic presses it
      {{"Tab", "Tab", "Alt+n"}, 0, 11},  // a label's mnemonic moves to its field
  };
  for (const Row& row : rows) {
    Template t("Form", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 20, 20, 160, 100);
    HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, LoggingDlgProc, form(t), nullptr);
    ASSERT_NE(dlg, 0u);
    settle(m_pm.m_hab);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 11));
    std::string what;
    for (const char* k : row.keys) {
      what += std::string(k) + " ";
      press(m_pm.m_hab, k);
    }
    // Post a marker: if nothing dismissed the dialog, it ends with 999.
    WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(999), 0);
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    ULONG result = WinProcessDlg(dlg);
    if (row.result) {
      EXPECT_EQ(result, row.result) << what;
    } else {
      EXPECT_EQ(result, 999u) << what;
      EXPECT_EQ(WinQueryWindowUShort(focus, QWS_ID), row.focus_id) << what;
    }
    WinDestroyWindow(dlg);
  }
}

// Two labels with the same mnemonic: each press goes on from the focused
// control to the next one that has it, wrapping round.
TEST_F(DialogTest, SharedMnemonicReachesEachControlInTurn) {
  struct Row {
    std::vector<const char*> keys;
    USHORT focus_id;
  } rows[] = {
      {{"Alt+n"}, 13},
      {{"Alt+n", "Alt+n"}, 11},
      {{"Alt+n", "Alt+n", "Alt+n"}, 13},
  };
  for (const Row& row : rows) {
    Template t("Form", WS_VISIBLE | FS_DLGBORDER, FCF_TITLEBAR | FCF_DLGBORDER, 20, 20, 160, 100);
    t.item(kStatic, "~Name:", 10, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 5, 80, 40, 8)
        .item(kEntry, "", 11, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 80, 100, 10)
        .item(kStatic, "~Note:", 12, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_MNEMONIC, 5, 60, 40, 8)
        .item(kEntry, "", 13, WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 50, 60, 100, 10)
        .item(kButton, "OK", DID_OK, WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFAULT, 5, 5, 40, 14);
    HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, LoggingDlgProc, t.build(), nullptr);
    ASSERT_NE(dlg, 0u);
    settle(m_pm.m_hab);
    ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 11));
    for (const char* k : row.keys) press(m_pm.m_hab, k);
    EXPECT_EQ(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID), row.focus_id) << row.keys.size();
    WinDestroyWindow(dlg);
  }
}

}  // namespace
