// Interpretation of the main window's file name field. The text arrives in
// lower case with backslashes; blanks separate names, and a blank inside a
// name travels as the mark character until a name is taken out of the text.
#include "fileentry.h"
#include "messages.h"
#include "pathrules.h"
#include "request.h"
#include <stdlib.h>
#include <string.h>

static BOOL QueryStatus(PCSZ path, FILESTATUS3* status)
{
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  APIRET rc = DosQueryPathInfo((PSZ)path, FIL_STANDARD, status, sizeof *status);
  DosError(FERR_ENABLEHARDERR);
  return rc == NO_ERROR;
}

static BOOL SameLetterIgnoringCase(CHAR a, CHAR b)
{
  if (a >= 'A' && a <= 'Z') a = (CHAR)(a - 'A' + 'a');
  if (b >= 'A' && b <= 'Z') b = (CHAR)(b - 'A' + 'a');
  return a == b;
}

static BOOL EndsWithBackslash(PCSZ text)
{
  size_t len = strlen(text);
  return len > 0 && text[len - 1] == '\\';
}

// base, a backslash unless base already ends with one, and dir.
static void JoinBaseAndDir(PSZ result, PCSZ base, PCSZ dir)
{
  CopyText(result, CCH_PATHNAME, base);
  if (!EndsWithBackslash(result)) AppendText(result, CCH_PATHNAME, "\\");
  AppendText(result, CCH_PATHNAME, dir);
}

LONG ResolveEntryDirectory(PCSZ base, PCSZ drive, PCSZ dir, PSZ result)
{
  if (!*drive && !*dir) {
    CopyText(result, CCH_PATHNAME, base);
    return 0;
  }
  CHAR typed[CCH_PATHNAME];
  CopyText(typed, sizeof typed, dir);
  size_t len = strlen(typed);
  if (len > 1) typed[len - 1] = 0;

  if (!*drive) {
    if (typed[0] == '\\') {
      CHAR baseDrive[3] = {base[0], base[0] ? base[1] : (CHAR)0, 0};
      CopyText(result, CCH_PATHNAME, baseDrive);
      AppendText(result, CCH_PATHNAME, typed);
    } else {
      JoinBaseAndDir(result, base, typed);
    }
  } else if (typed[0] == '\\') {
    CopyText(result, CCH_PATHNAME, drive);
    AppendText(result, CCH_PATHNAME, typed);
  } else if (base[0] && base[1] == ':' && SameLetterIgnoringCase(drive[0], base[0])) {
    if (typed[0]) {
      JoinBaseAndDir(result, base, typed);
    } else {
      CopyText(result, CCH_PATHNAME, base);
      NormalizeDirSeparator(result, FALSE, CCH_PATHNAME);
    }
  } else {
    CopyText(result, CCH_PATHNAME, drive);
    AppendText(result, CCH_PATHNAME, typed);
    if (!ResolveDirectory("", result, CCH_PATHNAME)) return -1;
    LowerCase(result);
  }

  FILESTATUS3 status;
  if (!QueryStatus(result, &status)) return -1;
  return (status.attrFile & FILE_DIRECTORY) ? 0 : -2;
}

// TRUE when name, taken relative to base unless it has a drive or starts at
// the root, names an existing file or directory.
static BOOL SpellingExists(PCSZ base, PCSZ name)
{
  CHAR path[CCH_PATHNAME];
  if (name[0] && name[1] == ':') {
    if (name[2] != '\\') return FALSE;
    if (!CopyText(path, sizeof path, name)) return FALSE;
  } else if (name[0] == '\\') {
    CHAR baseDrive[3] = {base[0], base[0] ? base[1] : (CHAR)0, 0};
    CopyText(path, sizeof path, baseDrive);
    if (!AppendText(path, sizeof path, name)) return FALSE;
  } else {
    JoinBaseAndDir(path, base, "");
    if (!AppendText(path, sizeof path, name)) return FALSE;
  }
  FILESTATUS3 status;
  return QueryStatus(path, &status);
}

// Turns the marks of a name taken out of the field back into blanks. The
// mark is also a character a name may hold: when only the name as written
// exists, it is taken as it is.
static void RestoreBlanks(PCSZ base, PSZ name)
{
  if (!strchr(name, CHAR_BLANK_MARK)) return;
  CHAR restored[CCH_PATHNAME];
  if (!CopyText(restored, sizeof restored, name)) {
    MarkBlanks(name, TRUE);
    return;
  }
  MarkBlanks(restored, TRUE);
  if (!SpellingExists(base, restored) && SpellingExists(base, name)) return;
  strcpy(name, restored);
}

SHORT ParseNameList(HWND owner, PCSZ text)
{
  RunRequest.TotalBytes = 0;
  LONG count = 1;
  for (PCSZ p = text; *p; p++)
    if (*p == ' ' && p[1] != ' ' && p[1] != 0) count++;
  if (AllocFileNames(count) != 0) return -1;

  PCSZ p = text;
  for (LONG i = 0; i < count; i++) {
    while (*p == ' ') p++;
    size_t len = strcspn(p, " ");
    PSZ name = (PSZ)malloc(len + 1);
    if (!name) {
      FreeFileNames(count);
      return -1;
    }
    memcpy(name, p, len);
    name[len] = 0;
    p += len;
    RunRequest.FileNames[i] = name;
    RestoreBlanks(RunRequest.SrcDir, name);
    LONG size = FileSizeOf(RunRequest.SrcDir, name);
    if (size < 0) {
      ShowMessage(owner, IDS_FILE_NOT_EXIST, name);
      FreeFileNames(count);
      return -1;
    }
    RunRequest.TotalBytes = AddFileSize(RunRequest.TotalBytes, size);
  }
  return (SHORT)count;
}

// Splits name into drive ("x:" or empty), directory (up to and including the
// last backslash) and the rest (file name with its extension).
static void SplitName(PCSZ name, PSZ drive, PSZ dir, PSZ file)
{
  drive[0] = 0;
  if (name[0] && name[1] == ':') {
    drive[0] = name[0];
    drive[1] = ':';
    drive[2] = 0;
    name += 2;
  }
  PCSZ slash = strrchr(name, '\\');
  size_t dirLen = slash ? (size_t)(slash - name) + 1 : 0;
  memcpy(dir, name, dirLen);
  dir[dirLen] = 0;
  CopyText(file, CCH_PATHNAME, name + dirLen);
}

static BOOL SetSingleName(PCSZ name)
{
  if (AllocFileNames(1) != 0) return FALSE;
  RunRequest.FileNames[0] = strdup(name);
  if (!RunRequest.FileNames[0]) {
    FreeFileNames(1);
    return FALSE;
  }
  return TRUE;
}

static SHORT DirectoryResult(PSZ dir, PSZ resultDir)
{
  CanonicalizePath(dir);
  TrimDirTail(dir, CCH_PATHNAME);
  CopyText(resultDir, CCH_PATHNAME, dir);
  return ENTRY_DIRECTORY;
}

SHORT ParseFileEntry(PSZ text, PCSZ base, PSZ resultDir, HWND owner, BOOL report)
{
  if (strstr(text, "...")) {
    ShowMessage(owner, IDS_FILE_NOT_EXIST, text);
    return ENTRY_NOTHING;
  }
  resultDir[0] = 0;
  PSZ first = text;
  while (*first == ' ') first++;
  if (!*first) return ENTRY_NOTHING;

  PSZ end = first + strcspn(first, " ");
  PSZ next = end;
  while (*next == ' ') next++;
  if (*next) {
    if (strpbrk(first, "\\*?:")) {
      if (report) ShowMessage(owner, IDS_SAME_DIRECTORY);
      return ENTRY_NOTHING;
    }
    return ParseNameList(owner, first);
  }

  *end = 0;
  CHAR name[CCH_PATHNAME];
  if (!CopyText(name, sizeof name, first)) {
    // Longer than any name can be: it names nothing that exists.
    if (report) ShowMessage(owner, IDS_FILE_NOT_EXIST, first);
    return ENTRY_NOTHING;
  }
  RestoreBlanks(base, name);

  CHAR drive[3], dir[CCH_PATHNAME], file[CCH_PATHNAME];
  SplitName(name, drive, dir, file);

  CHAR full[CCH_PATHNAME];
  if (ResolveEntryDirectory(base, drive, dir, full) != 0) {
    if (report) ShowMessage(owner, IDS_CANNOT_FIND_DIR, full);
    return ENTRY_NOTHING;
  }
  NormalizeDirSeparator(full, TRUE, sizeof full);

  if (!file[0]) return DirectoryResult(full, resultDir);
  if (strchr(file, ':')) {
    if (report) ShowMessage(owner, IDS_INVALID_FILE_NAME, file);
    return ENTRY_NOTHING;
  }
  if (strpbrk(file, "*?")) {
    CanonicalizePath(full);
    CopyText(resultDir, CCH_PATHNAME, full);
    return SetSingleName(file) ? ENTRY_PATTERN : ENTRY_NOTHING;
  }

  CHAR path[CCH_PATHNAME];
  CopyText(path, sizeof path, full);
  FILESTATUS3 status;
  if (!AppendText(path, sizeof path, file) || !QueryStatus(path, &status)) {
    if (report) ShowMessage(owner, IDS_FILE_NOT_EXIST, path);
    return ENTRY_NOTHING;
  }
  if (status.attrFile & FILE_DIRECTORY) {
    if (!NormalizeDirSeparator(path, TRUE, sizeof path)) {
      if (report) ShowMessage(owner, IDS_CANNOT_FIND_DIR, path);
      return ENTRY_NOTHING;
    }
    return DirectoryResult(path, resultDir);
  }
  CanonicalizePath(full);
  CopyText(resultDir, CCH_PATHNAME, full);
  return SetSingleName(file) ? 1 : ENTRY_NOTHING;
}
