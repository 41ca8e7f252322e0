/*
 * Splits, compares and joins paths one character at a time, under the code page's double-byte
 * rules. LoadLeadBytes fills the table in Run that CharLen consults, so it has to run before the
 * scans can recognise double-byte characters. Scans start at the first byte, because a byte seen
 * alone cannot be told from the second half of a character. The table is shared state; the other
 * functions only read it.
 */
#include "paths.h"

#include <string.h>

#include "unpack_run.h"

void LoadLeadBytes() {
  memset(Run.lead_byte, 0, sizeof Run.lead_byte);
  COUNTRYCODE cc = {0, 0};
  CHAR ranges[12] = {0};
  // If the query fails the table stays zero, and every byte counts as a character of its own.
  if (DosQueryDBCSEnv(sizeof ranges, &cc, ranges) != NO_ERROR) return;
  for (int i = 0; i + 1 < (int)sizeof ranges; i += 2) {
    BYTE first = (BYTE)ranges[i], last = (BYTE)ranges[i + 1];
    if (first == 0 && last == 0) break;
    // The counter is an int because a BYTE would wrap at a range end of 255 and the loop would not
    // finish.
    for (int b = first; b <= last; b++) Run.lead_byte[b] = 1;
  }
}

int IsLeadByte(BYTE b) { return Run.lead_byte[b]; }

// Bytes of the character at s[i]: 2 for a lead byte with its second byte.
static ULONG CharLen(PCSZ s, ULONG i) { return IsLeadByte((BYTE)s[i]) && s[i + 1] != 0 ? 2 : 1; }

// A path ending in a separator gives its full length, and one without separators gives 0, even
// "C:NAME".
ULONG LastComponent(PCSZ path) {
  ULONG start = 0;
  for (ULONG i = 0; path[i] != 0; i += CharLen(path, i))
    if (CharLen(path, i) == 1 && (path[i] == '\\' || path[i] == '/')) start = i + 1;
  return start;
}

int EndsWithChar(PCSZ path, CHAR ch) {
  int last_is = 0;
  for (ULONG i = 0; path[i] != 0; i += CharLen(path, i)) last_is = CharLen(path, i) == 1 && path[i] == ch;
  return last_is;
}

int HoldsChar(PCSZ s, CHAR ch) {
  for (ULONG i = 0; s[i] != 0; i += CharLen(s, i))
    if (CharLen(s, i) == 1 && s[i] == ch) return 1;
  return 0;
}

int LastHasWildcard(PCSZ path) {
  PCSZ last = path + LastComponent(path);
  return HoldsChar(last, '*') || HoldsChar(last, '?');
}

int HasDrive(PCSZ path) { return path[0] != 0 && !IsLeadByte((BYTE)path[0]) && path[1] == ':'; }

void UpperCase(PCHAR s) {
  for (ULONG i = 0; s[i] != 0; i += CharLen(s, i))
    if (CharLen(s, i) == 1 && s[i] >= 'a' && s[i] <= 'z') s[i] = (CHAR)(s[i] - 'a' + 'A');
}

int CompareNoCase(PCSZ a, PCSZ b) {
  CHAR ua[UNPACK_PATH * 2], ub[UNPACK_PATH * 2];
  // Strings too long for the copies are compared with case respected.
  if (strlen(a) >= sizeof ua || strlen(b) >= sizeof ub) return strcmp(a, b);
  strcpy(ua, a);
  strcpy(ub, b);
  UpperCase(ua);
  UpperCase(ub);
  return strcmp(ua, ub);
}

int HasParentComponent(PCSZ name) {
  ULONG start = 0;
  ULONG i = 0;
  for (;;) {
    int lead = name[i] != 0 && CharLen(name, i) == 2;
    int end = name[i] == 0 || (!lead && (name[i] == '\\' || name[i] == '/'));
    if (end) {
      // Only a component of exactly two dots counts, so "A..B" and "..." pass. The NUL closes the
      // last component like a separator.
      if (i - start == 2 && name[start] == '.' && name[start + 1] == '.') return 1;
      if (name[i] == 0) return 0;
      start = i + 1;
      i++;
    } else {
      i += lead ? 2 : 1;
    }
  }
}

int AppendPath(PCHAR buf, PCSZ tail) {
  size_t have = strlen(buf), add = strlen(tail);
  // The limit includes the NUL; on failure buf is left unchanged.
  if (have + add + 1 > UNPACK_PATH) return 0;
  memcpy(buf + have, tail, add + 1);
  return 1;
}

int ClimbsAboveDrive(PCSZ path) {
  PCSZ p = path;
  // Drive 0 asks for the current drive, 1 is A.
  ULONG drive = 0;
  if (HasDrive(path)) {
    CHAR letter = path[0];
    if (letter >= 'a' && letter <= 'z') letter = (CHAR)(letter - 'a' + 'A');
    drive = (ULONG)(letter - 'A' + 1);
    p += 2;
  }
  LONG depth = 0;
  if (*p != '\\' && *p != '/') {
    CHAR cwd[UNPACK_PATH];
    ULONG len = sizeof cwd;
    if (DosQueryCurrentDir(drive, (PBYTE)cwd, &len) != NO_ERROR) return 0;
    // The current directory comes without a leading backslash: "A\B" gives depth 2, the root an
    // empty string and 0.
    for (ULONG i = 0; cwd[i] != 0; i += CharLen(cwd, i))
      if (i == 0 || (CharLen(cwd, i) == 1 && cwd[i] == '\\')) depth++;
  }
  ULONG start = 0;
  for (ULONG i = 0;; i += p[i] != 0 ? CharLen(p, i) : 1) {
    int end = p[i] == 0 || (CharLen(p, i) == 1 && (p[i] == '\\' || p[i] == '/'));
    if (!end) continue;
    ULONG n = i - start;
    if (n == 2 && p[start] == '.' && p[start + 1] == '.') {
      // Checked at each step, since a later name cannot make up for the climb: from "A", "..\..\B"
      // goes 1, 0, -1.
      if (--depth < 0) return 1;
    } else if (n > 0 && !(n == 1 && p[start] == '.')) {
      depth++;
    }
    if (p[i] == 0) return 0;
    start = i + 1;
  }
}
