// The standard file dialog: WinFileDlg and WinDefFileDlgProc. The dialog
// shows a drive list, a directory list (the drive's root, each directory
// down to the open one, which is selected, then the open one's
// sub-directories), the files of the open directory that match the filter
// and a file name field. Entering a directory in the list (LN_ENTER) or
// picking a drive opens it; OK with the field naming a directory (absolute
// or relative to the open one) opens that directory and the dialog stays;
// OK with any other name ends the dialog with DID_OK and the full name in
// szFullFile. The FILEDLG record is in the dialog's QWL_USER window word.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "host/trace.h"
#include "pm/controls/common.h"
#include "pm/core/wm.h"
#include "pm/dialog/dialog.h"
#include "pm/filedlg/default_template.h"
#include "pm/shell/last_error.h"

namespace os2::fdlg {
namespace {

struct FileDlgState {
  PFILEDLG m_record = nullptr;
  char m_drive = 'C';
  std::string m_dir;        // open directory: "C:\" or "C:\a\b"
  std::string m_filter = "*";
  LONG m_path_items = 0;    // directory list items naming the open directory's path
};

ctl::StateTable<FileDlgState> g_dialogs;

bool is_dir(const std::string& path) {
  FILESTATUS3 info;
  return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
         (info.attrFile & FILE_DIRECTORY);
}

std::string with_slash(const std::string& dir) {
  return !dir.empty() && dir.back() == '\\' ? dir : dir + "\\";
}

// The names in dir matching pattern, directories or files, sorted without regard to case.
std::vector<std::string> scan(const std::string& dir, const std::string& pattern, bool dirs) {
  std::vector<std::string> names;
  std::string spec = with_slash(dir) + pattern;
  HDIR h = HDIR_CREATE;
  FILEFINDBUF3 buf;
  ULONG count = 1;
  ULONG attr = dirs ? MUST_HAVE_DIRECTORY : (FILE_READONLY | FILE_ARCHIVED);
  APIRET rc = DosFindFirst(spec.c_str(), &h, attr, &buf, sizeof buf, &count, FIL_STANDARD);
  while (rc == NO_ERROR && count == 1) {
    std::string name = buf.achName;
    if (name != "." && name != "..") names.push_back(name);
    count = 1;
    rc = DosFindNext(h, &buf, sizeof buf, &count);
  }
  if (h != HDIR_CREATE) DosFindClose(h);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  });
  return names;
}

void add(HWND list, const std::string& text) {
  WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(text.c_str()));
}

// Refills the directory and file lists for the open directory.
void fill_lists(HWND hwnd, FileDlgState* s) {
  HWND dirs = WinWindowFromID(hwnd, DID_DIRECTORY_LB);
  HWND files = WinWindowFromID(hwnd, DID_FILES_LB);
  if (dirs) {
    WinEnableWindowUpdate(dirs, FALSE);
    WinSendMsg(dirs, LM_DELETEALL, 0, 0);
    add(dirs, std::string(1, s->m_drive) + ":\\");
    size_t start = 3;
    while (start < s->m_dir.size()) {
      size_t end = s->m_dir.find('\\', start);
      if (end == std::string::npos) end = s->m_dir.size();
      add(dirs, s->m_dir.substr(start, end - start));
      start = end + 1;
    }
    s->m_path_items = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(dirs, LM_QUERYITEMCOUNT, 0, 0)));
    SHORT open = static_cast<SHORT>(s->m_path_items - 1);
    for (const std::string& name : scan(s->m_dir, "*", true)) add(dirs, name);
    WinSendMsg(dirs, LM_SELECTITEM, MPFROMSHORT(open), MPFROMSHORT(TRUE));
    WinEnableWindowUpdate(dirs, TRUE);
  }
  if (files) {
    WinSendMsg(files, LM_DELETEALL, 0, 0);
    for (const std::string& name : scan(s->m_dir, s->m_filter, false)) add(files, name);
  }
}

void fill_drives(HWND hwnd, FileDlgState* s) {
  HWND drives = WinWindowFromID(hwnd, DID_DRIVE_CB);
  if (!drives) return;
  ULONG current = 0, map = 0;
  DosQueryCurrentDisk(&current, &map);
  SHORT select = LIT_NONE;
  for (int d = 0; d < 26; ++d) {
    if (!(map & (1u << d))) continue;
    char name[3] = {static_cast<char>('A' + d), ':', 0};
    SHORT at = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(drives, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(name))));
    if ('A' + d == s->m_drive) select = at;
  }
  if (select != LIT_NONE) WinSendMsg(drives, LM_SELECTITEM, MPFROMSHORT(select), MPFROMSHORT(TRUE));
}

// The current directory of a drive as "X:\path"; the root when it cannot be read.
std::string drive_dir(char drive) {
  char buf[CCHMAXPATH] = "";
  ULONG len = sizeof buf;
  std::string root = std::string(1, drive) + ":\\";
  if (DosQueryCurrentDir(static_cast<ULONG>(std::toupper(drive) - 'A' + 1), reinterpret_cast<PBYTE>(buf), &len) != NO_ERROR)
    return root;
  return buf[0] ? root + buf : root;
}

// Shows the drive in the drive list (its selection notifies as the user's would).
void show_drive(HWND hwnd, char drive) {
  HWND drives = WinWindowFromID(hwnd, DID_DRIVE_CB);
  if (!drives) return;
  char name[3] = {drive, ':', 0};
  SHORT at = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(drives, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), MPFROMP(name))));
  SHORT sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(drives, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
  if (at >= 0 && at != sel) WinSendMsg(drives, LM_SELECTITEM, MPFROMSHORT(at), MPFROMSHORT(TRUE));
}

void open_dir(HWND hwnd, FileDlgState* s, const std::string& dir) {
  std::string d = dir;
  while (d.size() > 3 && d.back() == '\\') d.pop_back();
  if (d.size() < 2) return;
  char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
  d[0] = drive;
  if (d.size() == 2) d += "\\";
  bool new_drive = drive != s->m_drive;
  s->m_drive = drive;
  s->m_dir = d;
  fill_lists(hwnd, s);
  if (new_drive) show_drive(hwnd, drive);
}

// The directory that the selected item names: an item of the path names
// the directory down to it, a sub-directory item names that one in the open
// directory.
std::string dir_from_list(HWND hwnd, const FileDlgState& s) {
  HWND dirs = WinWindowFromID(hwnd, DID_DIRECTORY_LB);
  SHORT sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(dirs, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
  std::string path;
  auto add_item = [&](SHORT i) {
    char text[CCHMAXPATH] = "";
    WinSendMsg(dirs, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), MPFROMP(text));
    path += text;
    if (i > 0) path += "\\";
  };
  SHORT last_path_item = static_cast<SHORT>(std::min<LONG>(sel, s.m_path_items - 1));
  for (SHORT i = 0; i <= last_path_item; ++i) add_item(i);
  if (sel > last_path_item) add_item(sel);
  return path;
}

// "X:\a\.\b\..\c" as "X:\a\c": empty and "." components dropped, ".."
// takes the one before it away (never the root).
std::string canonical(const std::string& path) {
  if (path.size() < 3) return path;
  std::string out = path.substr(0, 3);
  std::vector<size_t> starts;
  size_t pos = 3;
  while (pos <= path.size()) {
    size_t end = path.find('\\', pos);
    if (end == std::string::npos) end = path.size();
    std::string part = path.substr(pos, end - pos);
    if (part == "..") {
      if (!starts.empty()) {
        out.erase(starts.back());
        starts.pop_back();
      }
    } else if (!part.empty() && part != ".") {
      starts.push_back(out.size());
      out += (out.back() == '\\' ? "" : "\\") + part;
    }
    pos = end + 1;
  }
  return out;
}

// A typed name made absolute against the open directory.
std::string absolute(const FileDlgState& s, const std::string& name) {
  if (name.size() >= 2 && name[1] == ':') {
    if (name.size() >= 3 && name[2] == '\\') return canonical(name);
    std::string base = drive_dir(name[0]);
    return canonical(name.size() == 2 ? base : with_slash(base) + name.substr(2));
  }
  if (!name.empty() && name[0] == '\\') return canonical(std::string(1, s.m_drive) + ":" + name);
  return canonical(with_slash(s.m_dir) + name);
}

bool has_wildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }

void ok(HWND hwnd, FileDlgState* s) {
  char text[CCHMAXPATH] = "";
  WinQueryDlgItemText(hwnd, DID_FILENAME_ED, sizeof text, text);
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  if (name.empty()) return;
  if (has_wildcard(name) && name.find('\\') == std::string::npos) {
    s->m_filter = name;
    fill_lists(hwnd, s);
    return;
  }
  std::string full = absolute(*s, name);
  if (is_dir(full)) {
    open_dir(hwnd, s, full);
    return;
  }
  if (!LONGFROMMR(WinSendMsg(hwnd, FDM_VALIDATE, MPFROMP(const_cast<char*>(full.c_str())),
                             MPFROM2SHORT(DID_FILENAME_ED, 0))))
    return;
  if (full.size() >= sizeof s->m_record->szFullFile) {
    s->m_record->lSRC = FDS_ERR_PATH_TOO_LONG;
    return;
  }
  std::strcpy(s->m_record->szFullFile, full.c_str());
  s->m_record->lReturn = DID_OK;
  WinDismissDlg(hwnd, DID_OK);
}

void prepare(HWND hwnd, void* ctx) {
  PFILEDLG fd = static_cast<PFILEDLG>(ctx);
  FileDlgState* s = g_dialogs.create(hwnd);
  s->m_record = fd;
  WinSetWindowPtr(hwnd, QWL_USER, fd);
  // The starting directory: the full file's path, on the initial drive.
  ULONG disk = 3, map = 0;
  DosQueryCurrentDisk(&disk, &map);
  char drive = static_cast<char>('A' + disk - 1);
  if (fd->pszIDrive && fd->pszIDrive[0]) drive = fd->pszIDrive[0];
  std::string full = fd->szFullFile;
  if (full.size() >= 2 && full[1] == ':') {
    drive = full[0];
    full = full.substr(2);
  }
  drive = static_cast<char>(std::toupper(static_cast<unsigned char>(drive)));
  size_t slash = full.rfind('\\');
  std::string dir = slash == std::string::npos ? drive_dir(drive)
                    : full[0] == '\\' ? std::string(1, drive) + ":" + full.substr(0, slash + 1)
                                      : with_slash(drive_dir(drive)) + full.substr(0, slash + 1);
  std::string file = slash == std::string::npos ? full : full.substr(slash + 1);
  if (has_wildcard(file)) s->m_filter = file;
  if (!is_dir(dir)) dir = drive_dir(drive);
  s->m_drive = drive;
  fill_drives(hwnd, s);
  open_dir(hwnd, s, dir);
  if (HWND name = WinWindowFromID(hwnd, DID_FILENAME_ED)) {
    WinSendMsg(name, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH - 1), 0);
    WinSetWindowText(name, file.c_str());
  }
  if (HWND filter = WinWindowFromID(hwnd, DID_FILTER_CB)) {
    std::string shown = fd->pszIType && *fd->pszIType ? fd->pszIType : "<All Files>";
    WinSendMsg(filter, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(shown.c_str()));
    WinSetWindowText(filter, shown.c_str());
  }
  if (fd->pszTitle) WinSetWindowText(hwnd, fd->pszTitle);
  if (fd->pszOKButton) WinSetDlgItemText(hwnd, DID_OK, fd->pszOKButton);
  if (!(fd->fl & FDS_HELPBUTTON))
    if (HWND help = WinWindowFromID(hwnd, DID_HELP_PB)) WinShowWindow(help, FALSE);
}

void place(HWND hwnd, HWND owner, const FILEDLG& fd) {
  SWP me;
  WinQueryWindowPos(hwnd, &me);
  if (fd.fl & FDS_CENTER) {
    RECTL ref{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    SWP o;
    if (owner && owner != HWND_DESKTOP && WinQueryWindowPos(wm::top_level(owner), &o))
      ref = RECTL{o.x, o.y, o.x + o.cx, o.y + o.cy};
    LONG x = std::max<LONG>(0, ref.xLeft + (ref.xRight - ref.xLeft - me.cx) / 2);
    LONG y = std::max<LONG>(0, ref.yBottom + (ref.yTop - ref.yBottom - me.cy) / 2);
    WinSetWindowPos(hwnd, 0, x, y, 0, 0, SWP_MOVE);
  } else if (fd.x || fd.y) {
    WinSetWindowPos(hwnd, 0, fd.x, fd.y, 0, 0, SWP_MOVE);
  }
}

}  // namespace
}  // namespace os2::fdlg

using namespace os2;
using namespace os2::fdlg;

extern "C" {

MRESULT APIENTRY WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  FileDlgState* s = g_dialogs.get(hwnd);
  if (!s) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG: return MRFROMLONG(FALSE);
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == DID_DIRECTORY_LB && code == LN_ENTER) {
        open_dir(hwnd, s, dir_from_list(hwnd, *s));
      } else if (id == DID_DRIVE_CB && code == CBN_LBSELECT) {
        // The list's selection: the field shows the new drive only after this notification.
        HWND drives = WinWindowFromID(hwnd, DID_DRIVE_CB);
        SHORT sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(drives, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
        char text[8] = "";
        if (sel >= 0) WinSendMsg(drives, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof text), MPFROMP(text));
        if (text[0] && std::toupper(static_cast<unsigned char>(text[0])) != s->m_drive)
          open_dir(hwnd, s, drive_dir(text[0]));
      } else if (id == DID_FILES_LB && (code == LN_SELECT || code == LN_ENTER)) {
        HWND files = WinWindowFromID(hwnd, DID_FILES_LB);
        SHORT sel = static_cast<SHORT>(SHORT1FROMMR(WinSendMsg(files, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0)));
        char text[CCHMAXPATH] = "";
        if (sel >= 0) WinSendMsg(files, LM_QUERYITEMTEXT, MPFROM2SHORT(sel, sizeof text), MPFROMP(text));
        if (sel >= 0) WinSetDlgItemText(hwnd, DID_FILENAME_ED, text);
        if (code == LN_ENTER) ok(hwnd, s);
      }
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: ok(hwnd, s); return 0;
        case DID_CANCEL:
          s->m_record->lReturn = DID_CANCEL;
          WinDismissDlg(hwnd, DID_CANCEL);
          return 0;
        default: return 0;
      }
    case FDM_VALIDATE: return MRFROMLONG(TRUE);
    case FDM_FILTER: return MRFROMLONG(TRUE);
    case FDM_ERROR: return 0;
    case WM_HELP: return 0;
    case WM_DESTROY: g_dialogs.drop(hwnd); break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// Runs the dialog modally (FDS_MODELESS: returns it running). The outcome
// is in pfild->lReturn (DID_OK with szFullFile, DID_CANCEL) and lSRC.
// Returns 0 when the dialog cannot be made (lSRC says why), else the dialog
// (modeless) or TRUE.
HWND APIENTRY WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
  OS2_TRACE("WinFileDlg(%x, %x)", (unsigned)hwndParent, (unsigned)hwndOwner);
  if (!pfild || pfild->cbSize < sizeof(FILEDLG)) {
    if (pfild) pfild->lSRC = FDS_ERR_INVALID_VERSION;
    pm_set_error(PMERR_INVALID_PARAMETERS);
    return 0;
  }
  pfild->lReturn = 0;
  pfild->lSRC = FDS_SUCCESSFUL;
  if (pfild->fl & FDS_MULTIPLESEL) {
    // Several files at once (papszFQFilename) are not built.
    not_supported("WinFileDlg(FDS_MULTIPLESEL)");
    pfild->lSRC = FDS_ERR_INVALID_DIALOG;
    pm_set_error(PMERR_INVALID_FLAG);
    return 0;
  }
  std::vector<uint32_t> storage;
  PVOID bytes = nullptr;
  ULONG size = 0;
  bool loaded = false;
  if (pfild->fl & FDS_CUSTOM) {
    if (DosQueryResourceSize(pfild->hMod, RT_DIALOG, pfild->usDlgId, &size) != NO_ERROR ||
        DosGetResource(pfild->hMod, RT_DIALOG, pfild->usDlgId, &bytes) != NO_ERROR) {
      pfild->lSRC = FDS_ERR_DIALOG_LOAD_ERROR;
      return 0;
    }
    loaded = true;
  } else {
    const char* title = pfild->pszTitle ? pfild->pszTitle : (pfild->fl & FDS_SAVEAS_DIALOG) ? "Save As" : "Open";
    bytes = const_cast<void*>(default_template(title, (pfild->fl & FDS_HELPBUTTON) != 0, &storage));
    size = static_cast<ULONG>(storage.size() * 4);
  }
  PFNWP proc = pfild->pfnDlgProc ? pfild->pfnDlgProc : WinDefFileDlgProc;
  HWND dialog = dlg::create_from_template(hwndParent ? hwndParent : HWND_DESKTOP, hwndOwner, proc, bytes,
                                          size, pfild, prepare, pfild);
  if (loaded) DosFreeResource(bytes);
  if (!dialog) {
    pfild->lSRC = FDS_ERR_INVALID_DIALOG;
    return 0;
  }
  place(dialog, hwndOwner, *pfild);
  if (pfild->fl & FDS_MODELESS) {
    WinSetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    return dialog;
  }
  ULONG result = WinProcessDlg(dialog);
  if (pfild->lReturn == 0) pfild->lReturn = result == DID_OK ? DID_OK : DID_CANCEL;
  WinDestroyWindow(dialog);
  return static_cast<HWND>(TRUE);
}

}  // extern "C"
