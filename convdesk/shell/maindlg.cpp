// The main window's procedure: initialisation, commands and the control
// notifications that keep the file list, the filter and the translation type
// in step.
#include "mainwin.h"
#include "browse.h"
#include "messages.h"
#include "pathrules.h"
#include "../resources/ids.h"
#include "../run/about.h"
#include "../run/gauge.h"
#include <string.h>

MAINWINDOWSTATE MainState;

// A key still held from starting the program counts as released for the
// double-click test of the file list.
static void ResetEnterKeys(void)
{
  BYTE keys[256];
  // FALSE reads the table and TRUE below writes it back. Bit 0x80 of an entry means that the key
  // is down; the other keys keep their state.
  if (!WinSetKeyboardStateTable(HWND_DESKTOP, keys, FALSE)) return;
  keys[VK_NEWLINE] &= (BYTE)~0x80;
  keys[VK_ENTER] &= (BYTE)~0x80;
  WinSetKeyboardStateTable(HWND_DESKTOP, keys, TRUE);
}

static void AddAboutMenuItem(HWND hwnd)
{
  HWND sysMenu = WinWindowFromID(hwnd, FID_SYSMENU);
  if (!sysMenu) return;
  MENUITEM item;
  memset(&item, 0, sizeof item);
  // The system menu bar holds one item, whose submenu is the pull-down that gets changed. Without
  // it the menu is left as it is.
  if (!WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item))) return;
  HWND pullDown = item.hwndSubMenu;
  if (!pullDown) return;
  WinSendMsg(pullDown, MM_DELETEITEM, MPFROM2SHORT(SC_MAXIMIZE, TRUE), MPVOID);
  WinSendMsg(pullDown, MM_DELETEITEM, MPFROM2SHORT(SC_HIDE, TRUE), MPVOID);
  WinSendMsg(pullDown, MM_DELETEITEM, MPFROM2SHORT(SC_SIZE, TRUE), MPVOID);

  // item still describes the queried entry, submenu handle included, and must be cleared before it
  // is used for inserting.
  memset(&item, 0, sizeof item);
  item.iPosition = MIT_END;
  item.afStyle = MIS_SEPARATOR;
  WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPVOID);

  CHAR text[CCH_MESSAGE];
  LoadText(IDS_ABOUT_ITEM, text, sizeof text);
  // MIS_SYSCOMMAND makes the choice arrive as WM_SYSCOMMAND, where MainDlgProc looks for
  // IDM_ABOUT. iPosition is still MIT_END, which puts the item below the separator.
  item.afStyle = MIS_TEXT | MIS_SYSCOMMAND;
  item.id = IDM_ABOUT;
  WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text));
}

static void InitMainWindow(HWND hwnd)
{
  OldSummaryTextProc = WinSubclassWindow(WinWindowFromID(hwnd, IDC_SUMMARY), SummaryProc);
  OldSummaryFrameProc = WinSubclassWindow(WinWindowFromID(hwnd, IDC_SUMMARY_FRAME), SummaryProc);
  MainState.TitleHilite = 0;
  OldTitleBarProc = WinSubclassWindow(WinWindowFromID(hwnd, FID_TITLEBAR), TitleBarProc);
  WinSendMsg(hwnd, WM_SETICON, MPFROMLONG(ProgramIcon), MPVOID);
  ResetEnterKeys();
  ShowDirectory(hwnd, IDC_SRC_DIR, RunRequest.SrcDir);
  ShowDirectory(hwnd, IDC_DST_DIR, RunRequest.DstDir);
  AddAboutMenuItem(hwnd);
  // Both combo boxes and FilterTable must be filled before the selection below, because its
  // notifications run TranslationTypeChanged and FilterChanged, which read them.
  FillComboFromString(hwnd, IDC_FILTER, IDS_FILTER_LIST, MainState.FilterTable);
  // An entry field takes only 32 characters unless told otherwise, too few for a list of names.
  WinSendDlgItemMsg(hwnd, IDC_FILE_NAME, EM_SETTEXTLIMIT, MPFROMSHORT(CCH_FIELD_LIMIT), MPVOID);
  FillComboFromString(hwnd, IDC_TRAN_TYPE, IDS_TYPE_LIST, NULL);

  // The selection notifies as if the user had chosen it: the filter follows
  // and fills the list, which gives the first listing of the source directory.
  if (RunRequest.TranType < 0 || RunRequest.TranType > 0x7FFF ||
      !WinSendDlgItemMsg(hwnd, IDC_TRAN_TYPE, LM_SELECTITEM, MPFROMSHORT(RunRequest.TranType),
                         MPFROMSHORT(TRUE))) {
    // Type 0 replaces a number that is negative, that the list refuses, or that is above 0x7FFF.
    // The message carries only 16 bits, so 65538 would otherwise select entry 2.
    RunRequest.TranType = 0;
    WinSendDlgItemMsg(hwnd, IDC_TRAN_TYPE, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  }
  MainState.EntryFocus = 0;
  WinRegisterClass(MainAnchor, "UserClass", GaugeWndProc, 0, 0);
}

// Returns LIT_NONE (-1) when nothing is selected; the conversion to SHORT restores the sign.
static SHORT ComboSelection(HWND hwnd, ULONG id)
{
  return SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
}

// This and FilterChanged set each other off through the selection notifications, and the
// comparison in each ends the exchange. If the type becomes 2 while the filter is 0, TranType is
// stored first, then filter 2 is selected; FilterChanged lists the files, finds TranType already 2
// and stops.
static void TranslationTypeChanged(HWND hwnd)
{
  RunRequest.TranType = ComboSelection(hwnd, IDC_TRAN_TYPE);
  if (ComboSelection(hwnd, IDC_FILTER) != RunRequest.TranType)
    WinSendDlgItemMsg(hwnd, IDC_FILTER, LM_SELECTITEM, MPFROMSHORT(RunRequest.TranType), MPFROMSHORT(TRUE));
}

// The pattern of pair i of FilterTable, or NULL past its end.
static PCSZ FilterPattern(SHORT i)
{
  PCSZ p = MainState.FilterTable;
  PCSZ end = MainState.FilterTable + CCH_FILTER_TABLE;
  // For i = 1 in "A", "*.a", "B", "*.b", pair 0 moves p from 0 over 2 to 6, and pair 1 skips "B"
  // and returns "*.b" at 8. With i = -1, no selection, the loop does not run and the result is
  // NULL.
  for (SHORT pair = 0; pair <= i; pair++) {
    if (p >= end || !*p) return NULL;
    p += strlen(p) + 1;  // the description
    if (p >= end) return NULL;
    if (pair == i) return p;
    p += strlen(p) + 1;  // the pattern
  }
  return NULL;
}

static void FilterChanged(HWND hwnd)
{
  SHORT i = ComboSelection(hwnd, IDC_FILTER);
  PCSZ pattern = FilterPattern(i);
  if (!pattern) return;
  // Stored before the calls below because SetFieldToPattern reads it, as does a later
  // BrowseCommand when it lists a new source directory.
  CopyText(MainState.ListPattern, sizeof MainState.ListPattern, pattern);
  FillFileList(hwnd, IDC_FILE_LIST, RunRequest.SrcDir, MainState.ListPattern);
  SetFieldToPattern(hwnd);
  // When the type list has no entry i, the selection fails and TranType keeps its value, while the
  // file list already shows the new filter.
  if (RunRequest.TranType != i &&
      WinSendDlgItemMsg(hwnd, IDC_TRAN_TYPE, LM_SELECTITEM, MPFROMSHORT(i), MPFROMSHORT(TRUE)))
    RunRequest.TranType = i;
}

static void FileNameFieldChanged(HWND hwnd)
{
  HWND list = WinWindowFromID(hwnd, IDC_FILE_LIST);
  // SHORT1FROMMR yields an unsigned value, 0xFFFF for no selection, which would never equal a
  // plain -1; hence the cast.
  if (SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID)) == (USHORT)LIT_NONE)
    return;
  // The list sends LN_SELECT while ClearListSelection is still running, so SelectionChanged sees
  // the flag and keeps the typed text. It must be reset afterwards, or a deselection by the user
  // would no longer bring back the pattern.
  MainState.TypedDeselect = 1;
  ClearListSelection(hwnd);
  MainState.TypedDeselect = 0;
}

static void FileListEnter(HWND hwnd)
{
  // LN_ENTER comes both from a double click and from the Enter keys. When either key is down the
  // notification is ignored, so only a double click starts the translation.
  if ((WinGetKeyState(HWND_DESKTOP, VK_NEWLINE) & 0x8000) || (WinGetKeyState(HWND_DESKTOP, VK_ENTER) & 0x8000))
    return;
  // Posted rather than sent, so that the list finishes its notification before the translation
  // begins.
  WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(IDC_TRANSLATE), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

static void ControlNotification(HWND hwnd, USHORT id, USHORT code)
{
  switch (id) {
  case IDC_TRAN_TYPE:
    if (code == CBN_LBSELECT) TranslationTypeChanged(hwnd);
    break;
  case IDC_FILTER:
    if (code == CBN_LBSELECT) FilterChanged(hwnd);
    break;
  case IDC_FILE_LIST:
    if (code == LN_SELECT) SelectionChanged(hwnd);
    else if (code == LN_ENTER) FileListEnter(hwnd);
    break;
  case IDC_FILE_NAME:
    // EntryFocus tells typing apart from text the program sets while another control has the
    // focus, since both raise EN_CHANGE.
    if (code == EN_SETFOCUS) MainState.EntryFocus = 1;
    else if (code == EN_KILLFOCUS) MainState.EntryFocus = 0;
    else if (code == EN_CHANGE && MainState.EntryFocus) FileNameFieldChanged(hwnd);
    break;
  }
}

static void BrowseCommand(HWND hwnd, BOOL source)
{
  // dir points into RunRequest, so the dialog changes the stored directory itself.
  PSZ dir = source ? RunRequest.SrcDir : RunRequest.DstDir;
  BrowseHeading = source ? IDS_BROWSE_SOURCE : IDS_BROWSE_DESTINATION;
  ULONG result = BrowseDirectory(hwnd, dir);
  // BrowseDirectory leaves a trailing backslash on the chosen directory, while RunRequest keeps
  // its directories in the form this call produces. It also runs after a cancel.
  NormalizeDirSeparator(dir, FALSE, CCH_DIRNAME);
  if (result == DID_OK) {
    ShowDirectory(hwnd, source ? IDC_SRC_DIR : IDC_DST_DIR, dir);
    if (source) {
      // The listed names belong to the previous directory, so the list is refilled, which also
      // zeroes the count and total.
      FillFileList(hwnd, IDC_FILE_LIST, RunRequest.SrcDir, MainState.ListPattern);
      SetFieldToPattern(hwnd);
    }
  }
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, IDC_FILE_NAME));
}

static void ExitCommand(HWND hwnd)
{
  // Dismissing the dialog does not by itself end a message loop on the main queue; WM_QUIT does.
  // Both the Exit button and WM_CLOSE come through here.
  WinPostQueueMsg(MainQueue, WM_QUIT, MPVOID, MPVOID);
  WinDismissDlg(hwnd, 1);
}

MRESULT EXPENTRY MainDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG:
    InitMainWindow(hwnd);
    // FALSE lets the system set the initial focus; TRUE would mean that this procedure had set it.
    return MRFROMLONG(FALSE);
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case IDC_TRANSLATE:
      TranslateCommand(hwnd);
      // Handled commands must return here, because WinDefDlgProc answers WM_COMMAND by dismissing
      // the dialog.
      return 0;
    case IDC_EXIT:
      ExitCommand(hwnd);
      return 0;
    case IDC_SRC_BROWSE:
      BrowseCommand(hwnd, TRUE);
      return 0;
    case IDC_DST_BROWSE:
      BrowseCommand(hwnd, FALSE);
      return 0;
    case IDC_HELP:
      WinPostMsg(hwnd, WM_HELP, MPVOID, MPVOID);
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  case WM_HELP: {
    HWND help = WinQueryHelpInstance(hwnd);
    // Does nothing when no help instance is associated with the window.
    if (help) WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(HELP_PANEL_MAIN), MPFROMSHORT(HM_RESOURCEID));
    return 0;
  }
  case WM_CLOSE:
    ExitCommand(hwnd);
    return 0;
  case WM_SYSCOMMAND:
    if (SHORT1FROMMP(mp1) == IDM_ABOUT) {
      ShowAboutDialog(hwnd);
      return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
  case WM_CONTROL:
    // The low half of mp1 is the control's id, the high half its notification code.
    ControlNotification(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
    return 0;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
