// Path and display-name rules. Every operation works in the caller's fixed
// buffer; those that can make a name longer take the buffer's size and stop
// short rather than write past it.
#include "pathrules.h"
#include "busy.h"
#include "request.h"
#include <string.h>

BOOL CopyText(PSZ dst, ULONG cbDst, PCSZ src)
{
  if (cbDst == 0) return FALSE;
  size_t len = strlen(src);
  // The terminator needs a byte of its own: with cbDst 4, "abc" fits, while "abcd" is cut to "abc"
  // and reported as FALSE.
  if (len >= cbDst) {
    memcpy(dst, src, cbDst - 1);
    dst[cbDst - 1] = 0;
    return FALSE;
  }
  memcpy(dst, src, len + 1);
  return TRUE;
}

BOOL AppendText(PSZ dst, ULONG cbDst, PCSZ src)
{
  size_t used = strlen(dst);
  // cbDst is the size of the whole buffer, not the room left. The test keeps the subtraction below
  // from wrapping round when dst already fills it.
  if (used >= cbDst) return FALSE;
  return CopyText(dst + used, cbDst - (ULONG)used, src);
}

void LowerCase(PSZ text)
{
  for (; *text; text++)
    if (*text >= 'A' && *text <= 'Z') *text = (CHAR)(*text - 'A' + 'a');
}

BOOL SameIgnoringCase(PCSZ a, PCSZ b)
{
  for (;; a++, b++) {
    CHAR x = *a, y = *b;
    if (x >= 'A' && x <= 'Z') x = (CHAR)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (CHAR)(y - 'A' + 'a');
    if (x != y) return FALSE;
    if (!x) return TRUE;
  }
}

BOOL PathExists(PCSZ path)
{
  FILESTATUS3 status;
  return DosQueryPathInfo((PSZ)path, FIL_STANDARD, &status, sizeof status) == NO_ERROR;
}

APIRET QueryDriveCurrentDir(CHAR letter, PSZ buf, ULONG cbBuf)
{
  if (letter >= 'A' && letter <= 'Z') letter = (CHAR)(letter - 'A' + 'a');
  if (letter < 'a' || letter > 'z' || cbBuf < 4) return ERROR_INVALID_DRIVE;
  CHAR dir[CCH_PATHNAME];
  ULONG cbDir = sizeof dir;
  // The system counts drives from 1 for a and gives the directory without drive or leading
  // backslash, so a root comes back empty and the result is just "c:\".
  APIRET rc = DosQueryCurrentDir((ULONG)(letter - 'a' + 1), (PBYTE)dir, &cbDir);
  if (rc != NO_ERROR) return rc;
  buf[0] = letter;
  buf[1] = ':';
  buf[2] = '\\';
  buf[3] = 0;
  return AppendText(buf, cbBuf, dir) ? NO_ERROR : ERROR_BUFFER_OVERFLOW;
}

static BOOL IsBlankOrTab(CHAR c)
{
  return c == ' ' || c == '\t';
}

BOOL NormalizeDirSeparator(PSZ name, BOOL add, ULONG cbName)
{
  if (!*name) return TRUE;
  size_t start = 0;
  while (IsBlankOrTab(name[start])) start++;
  size_t len = strlen(name + start);
  memmove(name, name + start, len + 1);
  while (len > 0 && IsBlankOrTab(name[len - 1])) name[--len] = 0;

  if (add) {
    // A backslash after a bare "c:" would change its meaning from the drive's current directory to
    // its root.
    if (len == 0 || (len == 2 && name[1] == ':') || name[len - 1] == '\\') return TRUE;
    if (len + 2 > cbName) return FALSE;
    name[len] = '\\';
    name[len + 1] = 0;
    return TRUE;
  }
  if (len == 3 && name[1] == ':' && name[2] == '\\') return TRUE;
  if (len > 1 && name[len - 1] == '\\') name[len - 1] = 0;
  return TRUE;
}

void TrimDirTail(PSZ dir, ULONG cbDir)
{
  size_t end = strlen(dir);
  while (end > 0 && dir[end - 1] == '\\') end--;
  while (end > 0 && dir[end - 1] == '.') end--;
  if (end + 2 > cbDir) end = cbDir - 2;
  dir[end] = '\\';
  dir[end + 1] = 0;
}

ULONG NextPathComponent(PCSZ text, PSZ comp)
{
  if (!*text) return 0;
  ULONG len = 0;
  while (text[len] && text[len] != '\\') {
    // Long names are kept whole: cut short, the path would name the
    // parent directory instead.
    if (len >= CCH_COMPONENT - 2) return 0;
    comp[len] = text[len];
    len++;
  }
  // comp gets its backslash even where the text ends without one, so callers can compare with
  // "..\", but the count covers only what was read: "dir\x" gives 4 with "dir\", then 1 with "x\".
  comp[len] = '\\';
  comp[len + 1] = 0;
  return text[len] == '\\' ? len + 1 : len;
}

// Works on a copy and writes path only at the end, so every early return leaves the path
// untouched. write never passes read, so components can be moved down within work.
void CanonicalizePath(PSZ path)
{
  CHAR work[CCH_PATHNAME];
  if (!CopyText(work, sizeof work, path)) return;

  CHAR comp[CCH_COMPONENT];
  size_t read = 0, write = 0;
  BOOL changed = FALSE;
  for (;;) {
    ULONG count = NextPathComponent(work + read, comp);
    if (count == 0) break;
    read += count;
    if (comp[0] == '\\' || strcmp(comp, ".\\") == 0) {
      changed = TRUE;
      continue;
    }
    if (strcmp(comp, "..\\") == 0) {
      changed = TRUE;
      // Drop the component written last (it ends at write): back to just
      // after the backslash before it. None there: the path stays as given.
      if (write < 2) return;
      // Skips the backslash that ends the last component. For "c:\a\b\..\" write is 7, the search
      // runs from index 5 back to the backslash at 4, and write becomes 5, leaving "c:\a\".
      size_t k = write - 2;
      while (work[k] != '\\') {
        if (k == 0) return;
        k--;
      }
      write = k + 1;
      continue;
    }
    if (changed) memcpy(work + write, comp, count);
    write += count;
  }
  work[write] = 0;
  memcpy(path, work, write + 1);
}

// The resolution itself: writes the resolved name over text and returns 1
// when something of that name exists.
static LONG ResolveAgainstBase(PCSZ base, PSZ text, ULONG cbText)
{
  CHAR work[CCH_PATHNAME];
  CopyText(work, sizeof work, base);
  NormalizeDirSeparator(text, FALSE, cbText);

  PCSZ rest = text;
  if (text[0] && text[1] == ':') {
    // work[0] is compared as it stands, so base needs a lower-case drive letter to be recognised
    // as the same drive.
    CHAR letter = text[0];
    if (letter >= 'A' && letter <= 'Z') letter = (CHAR)(letter - 'A' + 'a');
    rest = text + 2;
    // Another drive: its current directory is the base (at most 254 characters).
    if (letter != work[0] && QueryDriveCurrentDir(letter, work, 255) != NO_ERROR) return 0;
  }
  if (*rest) NormalizeDirSeparator(work, TRUE, sizeof work);
  CHAR result[CCH_PATHNAME];
  // A rooted name takes only the drive from work; a relative one follows the whole directory. With
  // base "c:\src", "\x" gives "c:\x" and "x" gives "c:\src\x".
  if (*rest == '\\') {
    result[0] = work[0];
    result[1] = work[0] ? work[1] : 0;
    result[2] = 0;
  } else {
    CopyText(result, sizeof result, work);
  }
  BOOL fits = AppendText(result, sizeof result, rest);
  NormalizeDirSeparator(result, FALSE, sizeof result);
  // CopyText stands first so that text receives the result even when the append was cut short.
  fits = CopyText(text, cbText, result) && fits;
  return fits && PathExists(result) ? 1 : 0;
}

LONG ResolveDirectory(PCSZ base, PSZ text, ULONG cbText)
{
  SlashesToBackslashes(text);
  if (strstr(text, "...")) return 0;
  // Keeps an unready drive from raising a system pop-up while it is probed. The early return above
  // comes before this, so the matching enable below is always reached.
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  HPOINTER pointer = ShowWaitPointer();
  LONG found = ResolveAgainstBase(base, text, cbText);
  RestorePointer(pointer);
  DosError(FERR_ENABLEHARDERR);
  return found;
}

void ShortenPathForDisplay(PCSZ path, PSZ out, ULONG cbOut, LONG width)
{
  if (cbOut == 0) return;
  out[0] = 0;
  LONG len = (LONG)strlen(path);
  PCSZ firstSlash = strchr(path, '\\');
  if (len < width || !firstSlash) {
    CopyText(out, cbOut, path);
  } else {
    LONG excess = len - width;
    ULONG drive = (ULONG)(firstSlash - path);
    if (drive + 1 > cbOut) drive = cbOut - 1;
    memcpy(out, path, drive);
    out[drive] = 0;
    AppendText(out, cbOut, "\\...");

    PCSZ p = firstSlash + 1;
    PCSZ lastSlash = NULL;
    // Runs past at least excess characters, then stops at the next backslash.
    // "c:\alpha\beta\gamma" (19 characters) with width 12 has excess 7; the backslash at 8 comes
    // too early, the one at 13 ends the loop, giving "c:\...\gamma".
    while (*p && (*p != '\\' || excess > 0)) {
      if (*p == '\\') lastSlash = p;
      p++;
      excess--;
    }
    // At the end of the text the last backslash passed is used, so the final component is shown
    // whole even when that exceeds width.
    if (*p == '\\') AppendText(out, cbOut, p);
    else if (lastSlash) AppendText(out, cbOut, lastSlash);
    else CopyText(out, cbOut, path);
  }
  NormalizeDirSeparator(out, FALSE, cbOut);
}

void ShowShortPath(HWND hwnd, ULONG id, PCSZ path, LONG width)
{
  CHAR shown[520];  // the longest path of a run, with room for "\..."
  ShortenPathForDisplay(path, shown, sizeof shown, width);
  WinSetDlgItemText(hwnd, id, shown);
}

void MarkBlanks(PSZ name, BOOL restore)
{
  for (; *name; name++) {
    if (restore) {
      if (*name == CHAR_BLANK_MARK) *name = ' ';
    } else if (*name == ' ') {
      *name = CHAR_BLANK_MARK;
    }
  }
}

void SlashesToBackslashes(PSZ path)
{
  for (; *path; path++)
    if (*path == '/') *path = '\\';
}

BOOL ProgramDirFile(PSZ buf, ULONG cbBuf)
{
  CHAR name[CCH_PATHNAME];
  CopyText(name, sizeof name, buf);
  CopyText(buf, cbBuf, RunRequest.ProgramPath);
  PSZ slash = strrchr(buf, '\\');
  if (!slash) return FALSE;
  slash[1] = 0;
  return AppendText(buf, cbBuf, name);
}

BOOL MakeTargetName(PSZ buf, ULONG cbBuf, PCSZ srcName)
{
  // Remembers where the directory ends, so a dot in a directory name is not taken for the start of
  // the extension.
  size_t start = strlen(buf);
  if (!AppendText(buf, cbBuf, srcName)) return FALSE;
  PSZ dot = strchr(buf + start, '.');
  if (dot) *dot = 0;
  return AppendText(buf, cbBuf, RunRequest.TranslatorRow.TargetExt);
}

LONG FileSizeOf(PCSZ dir, PCSZ name)
{
  CHAR path[CCH_DIRNAME];
  path[0] = 0;
  if (dir && *dir) {
    CopyText(path, sizeof path, dir);
    if (!NormalizeDirSeparator(path, TRUE, sizeof path)) return -1;
  }
  if (!AppendText(path, sizeof path, name)) return -1;
  FILESTATUS3 status;
  if (DosQueryPathInfo(path, FIL_STANDARD, &status, sizeof status) != NO_ERROR) return -1;
  // A larger size would turn negative as a LONG and could read as the -1 of a failure.
  return status.cbFile > 0x7FFFFFFFu ? 0x7FFFFFFF : (LONG)status.cbFile;
}
