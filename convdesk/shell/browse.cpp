// The directory browse dialog: the standard file dialog with template 200,
// turned into a directory chooser by BrowseDlgProc. The standard dialog
// keeps the drive and directory lists and opens directories; this procedure
// keeps the Directory field in step with them, resolves typed directories
// and ends the dialog by handing the standard dialog a placeholder file name
// in the open directory. After an Enter in the directory list or a drive
// change the first OK only moves the focus, so one Enter never both opens a
// directory and ends the dialog.
#include "browse.h"
#include "messages.h"
#include "pathrules.h"
#include "request.h"
#include "../resources/ids.h"
#include <string.h>

#define IDC_BROWSE_HEADING 201
#define IDC_BROWSE_DIR 516
#define CMD_BROWSE_FOCUS 517
#define CMD_BROWSE_HELP 114
#define CCH_BROWSE_FIELD 256
#define CHAR_END_NAME ((CHAR)0xFF)

ULONG BrowseHeading;

struct BROWSESTATE {
  CHAR OpenDir[CCH_DIRNAME];  // the directory open in the list, as DirFromListBox read it
  BYTE OpenDirCut;            // 1 when its path did not fit: OpenDir is only an ancestor
  BYTE Busy;                  // 1 while the dialog drives the standard dialog itself
  BYTE Accept;                // 1 when OK with an unchanged field ends the dialog
  BYTE FromList;              // 1 when the last opening came from the directory list
};

static BROWSESTATE Browse;

static BOOL SameIgnoringCase(PCSZ a, PCSZ b)
{
  for (;; a++, b++) {
    CHAR x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (CHAR)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (CHAR)(y - 'A' + 'a');
    if (x != y) return FALSE;
    if (!x) return TRUE;
  }
}

LONG DirFromListBox(HWND hwnd, ULONG idList, PSZ result, ULONG cbResult)
{
  HWND list = WinWindowFromID(hwnd, idList);
  SHORT selected = SHORT1FROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), MPVOID));
  result[0] = 0;
  for (SHORT i = 0; i <= selected; i++) {
    CHAR text[CCH_DIRNAME];
    text[0] = 0;
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    // The separator goes in front of every item after the first two (the
    // root ends in one), so a path of the longest name fits with its zero.
    ULONG sep = i > 1 ? 1 : 0;
    if (strlen(result) + sep + strlen(text) >= cbResult) return 0;
    if (sep) strcat(result, "\\");
    strcat(result, text);
  }
  LowerCase(result);
  NormalizeDirSeparator(result, FALSE, cbResult);
  return 1;
}

static void ReadOpenDir(HWND hwnd)
{
  Browse.OpenDirCut = DirFromListBox(hwnd, DID_DIRECTORY_LB, Browse.OpenDir, sizeof Browse.OpenDir) ? 0 : 1;
}

static void QueryField(HWND hwnd, PSZ text)
{
  text[0] = 0;
  WinQueryDlgItemText(hwnd, IDC_BROWSE_DIR, CCH_BROWSE_FIELD, text);
}

static void SelectField(HWND hwnd)
{
  HWND field = WinWindowFromID(hwnd, IDC_BROWSE_DIR);
  WinSetFocus(HWND_DESKTOP, field);
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, CCH_BROWSE_FIELD), MPVOID);
}

static BOOL EnterKeyDown(void)
{
  return (WinGetKeyState(HWND_DESKTOP, VK_NEWLINE) & 0x8000) || (WinGetKeyState(HWND_DESKTOP, VK_ENTER) & 0x8000);
}

static void Initialise(HWND hwnd)
{
  WinSendDlgItemMsg(hwnd, IDC_BROWSE_DIR, EM_SETTEXTLIMIT, MPFROMSHORT(CCH_BROWSE_FIELD), MPVOID);
  // The hidden field carries a directory, its backslash and the placeholder
  // name: room for a whole path, so the placeholder is never cut off.
  WinSendDlgItemMsg(hwnd, DID_FILENAME_ED, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), MPVOID);
  CHAR heading[CCH_MESSAGE];
  LoadText(BrowseHeading, heading, sizeof heading);
  WinSetDlgItemText(hwnd, IDC_BROWSE_HEADING, heading);
  WinEnableWindow(WinWindowFromID(hwnd, DID_OK), TRUE);
  WinPostMsg(hwnd, WM_CONTROL, MPFROM2SHORT(DID_DIRECTORY_LB, LN_ENTER), MPVOID);
  WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(CMD_BROWSE_FOCUS), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  Browse.Busy = 0;
  WinEnableWindowUpdate(WinWindowFromID(hwnd, IDC_BROWSE_DIR), FALSE);
}

static void DirectoryEntered(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  if (mp2) WinDefFileDlgProc(hwnd, WM_CONTROL, mp1, mp2);
  Browse.FromList = mp2 ? 1 : 0;
  ReadOpenDir(hwnd);
  CHAR field[CCH_BROWSE_FIELD];
  QueryField(hwnd, field);
  Browse.Accept = 1;
  if (!SameIgnoringCase(field, Browse.OpenDir) && EnterKeyDown()) Browse.Accept = 0;
  WinSetDlgItemText(hwnd, IDC_BROWSE_DIR, Browse.OpenDir);
}

static void DriveNotification(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  WinDefFileDlgProc(hwnd, WM_CONTROL, mp1, mp2);
  if (Browse.Busy || SHORT2FROMMP(mp1) != CBN_LBSELECT) return;
  ReadOpenDir(hwnd);
  CHAR field[CCH_BROWSE_FIELD];
  QueryField(hwnd, field);
  Browse.Accept = strcmp(field, Browse.OpenDir) == 0 ? 1 : 0;
  WinSetDlgItemText(hwnd, IDC_BROWSE_DIR, Browse.OpenDir);
}

static void FocusCommand(HWND hwnd)
{
  HWND field = WinWindowFromID(hwnd, IDC_BROWSE_DIR);
  WinSetFocus(HWND_DESKTOP, field);
  WinSendMsg(field, WM_CHAR, MPFROMSH2CH(KC_VIRTUALKEY, 1, 0), MPFROM2SHORT(0, VK_END));
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, CCH_BROWSE_FIELD), MPVOID);
  WinEnableWindowUpdate(field, TRUE);
  Browse.Accept = 1;
}

// The field names a directory: one that exists and is no file.
static BOOL IsDirectory(PCSZ path)
{
  FILESTATUS3 status;
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  APIRET rc = DosQueryPathInfo((PSZ)path, FIL_STANDARD, &status, sizeof status);
  DosError(FERR_ENABLEHARDERR);
  return rc == NO_ERROR && (status.attrFile & FILE_DIRECTORY);
}

// Hands the standard dialog a name in its file name field and lets it act on OK.
static void HandOnName(HWND hwnd, PCSZ name, MPARAM mp1, MPARAM mp2)
{
  WinSetDlgItemText(hwnd, DID_FILENAME_ED, name);
  WinDefFileDlgProc(hwnd, WM_COMMAND, mp1, mp2);
}

static void Confirm(HWND hwnd, PCSZ field, MPARAM mp1, MPARAM mp2)
{
  if (!Browse.Accept) {
    Browse.Accept = 1;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, Browse.FromList ? DID_DIRECTORY_LB : DID_DRIVE_CB));
    return;
  }
  if (Browse.OpenDirCut) {
    // The path of the open directory is longer than a directory name may
    // be; what was read is one of its ancestors, never the user's choice.
    WinAlarm(HWND_DESKTOP, WA_ERROR);
    SelectField(hwnd);
    return;
  }
  CHAR name[CCHMAXPATH];
  CopyText(name, sizeof name, field);
  NormalizeDirSeparator(name, TRUE, sizeof name);
  CHAR end[2] = {CHAR_END_NAME, 0};
  AppendText(name, sizeof name, end);
  HandOnName(hwnd, name, mp1, mp2);
}

static void OpenTyped(HWND hwnd, PSZ typed, MPARAM mp1, MPARAM mp2)
{
  CHAR asTyped[CCH_BROWSE_FIELD];
  QueryField(hwnd, asTyped);
  // A relative name cannot be resolved against a cut open directory.
  BOOL relative = !(typed[0] && typed[1] == ':') && typed[0] != '\\' && typed[0] != '/';
  if (!(Browse.OpenDirCut && relative) && ResolveDirectory(Browse.OpenDir, typed, CCH_PATHNAME) &&
      IsDirectory(typed)) {
    Browse.Busy = 1;
    NormalizeDirSeparator(typed, TRUE, CCH_PATHNAME);
    CanonicalizePath(typed);
    TrimDirTail(typed, CCH_PATHNAME);
    HandOnName(hwnd, typed, mp1, mp2);
    ReadOpenDir(hwnd);
    WinSetDlgItemText(hwnd, IDC_BROWSE_DIR, Browse.OpenDir);
    Browse.Busy = 0;
    Browse.Accept = 1;
  } else {
    ShowMessageOwnerCaption(hwnd, IDS_CANNOT_FIND_DIR, asTyped);
  }
  SelectField(hwnd);
}

static void OkCommand(HWND hwnd, MPARAM mp1, MPARAM mp2)
{
  CHAR selected[CCH_DIRNAME];
  LONG whole = DirFromListBox(hwnd, DID_DIRECTORY_LB, selected, sizeof selected);
  if (!SameIgnoringCase(selected, Browse.OpenDir) || (whole ? 0 : 1) != Browse.OpenDirCut) {
    WinSendMsg(hwnd, WM_CONTROL, MPFROM2SHORT(DID_DIRECTORY_LB, LN_ENTER), MPFROMLONG(1));
    return;
  }
  CHAR field[CCH_PATHNAME];
  QueryField(hwnd, field);
  if (strcmp(field, Browse.OpenDir) == 0) {
    Confirm(hwnd, field, mp1, mp2);
    return;
  }
  OpenTyped(hwnd, field, mp1, mp2);
}

MRESULT EXPENTRY BrowseDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
  switch (msg) {
  case WM_INITDLG:
    Initialise(hwnd);
    return MRFROMLONG(TRUE);
  case WM_CONTROL:
    switch (SHORT1FROMMP(mp1)) {
    case DID_DIRECTORY_LB:
      if (SHORT2FROMMP(mp1) == LN_ENTER) DirectoryEntered(hwnd, mp1, mp2);
      else if (mp2) WinDefFileDlgProc(hwnd, msg, mp1, mp2);
      return 0;
    case DID_DRIVE_CB:
      DriveNotification(hwnd, mp1, mp2);
      return 0;
    case DID_FILENAME_ED:
      return 0;
    }
    break;
  case WM_COMMAND:
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
      OkCommand(hwnd, mp1, mp2);
      return 0;
    case CMD_BROWSE_FOCUS:
      FocusCommand(hwnd);
      return 0;
    case CMD_BROWSE_HELP:
      WinPostMsg(hwnd, WM_HELP, MPVOID, MPVOID);
      return 0;
    }
    break;
  case WM_HELP:
    return 0;
  }
  return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

// The directory with its trailing backslash into dir (CCH_DIRNAME bytes);
// a directory of the longest name fits only without it, which the caller
// removes anyway. FALSE, dir unchanged, when not even that fits.
static BOOL TakeResult(PSZ dir, PCSZ fullFile)
{
  CHAR chosen[CCHMAXPATH];
  CopyText(chosen, sizeof chosen, fullFile);
  PSZ slash = strrchr(chosen, '\\');
  if (!slash) return FALSE;
  slash[1] = 0;
  if (strlen(chosen) >= CCH_DIRNAME) NormalizeDirSeparator(chosen, FALSE, sizeof chosen);
  if (strlen(chosen) >= CCH_DIRNAME) return FALSE;
  LowerCase(chosen);
  strcpy(dir, chosen);
  return TRUE;
}

ULONG BrowseDirectory(HWND owner, PSZ dir)
{
  CHAR start[CCH_DIRNAME];
  CopyText(start, sizeof start, dir);
  NormalizeDirSeparator(start, FALSE, sizeof start);
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  if (!PathExists(start)) {
    ULONG disk = 0, map = 0;
    start[0] = 0;
    if (DosQueryCurrentDisk(&disk, &map) == NO_ERROR && disk >= 1 && disk <= 26 &&
        QueryDriveCurrentDir((CHAR)('a' + disk - 1), start, sizeof start) != NO_ERROR)
      start[0] = 0;
    LowerCase(start);
  }
  DosError(FERR_ENABLEHARDERR);
  NormalizeDirSeparator(start, TRUE, sizeof start);
  CHAR drive[3] = {start[0], start[0] ? ':' : (CHAR)0, 0};

  FILEDLG fd;
  memset(&fd, 0, sizeof fd);
  fd.cbSize = sizeof fd;
  fd.fl = FDS_CENTER | FDS_CUSTOM | FDS_OPEN_DIALOG;
  fd.pfnDlgProc = BrowseDlgProc;
  fd.pszIDrive = drive;
  fd.hMod = NULLHANDLE;
  fd.usDlgId = DLG_BROWSE;
  CopyText(fd.szFullFile, sizeof fd.szFullFile, start[0] && start[1] == ':' ? start + 2 : start);

  memset(&Browse, 0, sizeof Browse);
  if (!WinFileDlg(HWND_DESKTOP, owner, &fd)) return DID_ERROR;
  if (fd.lReturn != DID_OK) return (ULONG)fd.lReturn;
  if (!TakeResult(dir, fd.szFullFile)) return DID_CANCEL;
  return DID_OK;
}
