// The command line, the program's full path and its directory. Every value
// is checked against the buffer that holds it: one that does not fit marks
// the options, and the run reports it instead of working with a cut name.
#include "install.h"
#include "sharedvars.h"
#include <string.h>

static CHAR LeadBytes[20];
static BOOL LeadBytesFetched;

static BOOL IsLeadByte(UCHAR c)
{
  if (!LeadBytesFetched) {
    COUNTRYCODE cc = {0, 0};
    memset(LeadBytes, 0, sizeof LeadBytes);
    if (DosQueryDBCSEnv(sizeof LeadBytes, &cc, LeadBytes) == NO_ERROR)
      LeadBytesFetched = TRUE;
    else
      memset(LeadBytes, 0, sizeof LeadBytes);
  }
  for (int i = 0; i + 1 < (int)sizeof LeadBytes; i += 2) {
    UCHAR low = (UCHAR)LeadBytes[i], high = (UCHAR)LeadBytes[i + 1];
    if (low == 0 && high == 0) break;
    if (c >= low && c <= high) return TRUE;
  }
  return FALSE;
}

// The last occurrence of wanted, never the second byte of a double-byte
// character.
PCSZ FindLastChar(PCSZ text, CHAR wanted)
{
  PCSZ last = NULL;
  for (PCSZ p = text; *p; p++) {
    if (*p == wanted) last = p;
    if (IsLeadByte((UCHAR)*p) && p[1]) p++;
  }
  return last;
}

static BOOL IsOptionStart(CHAR c) { return c == '/' || c == '-'; }

void ParseCommandLine(int argc, char** argv, INSTALLOPTIONS* options)
{
  options->optionFlags = 0;
  memset(options->stateFile, 0, sizeof options->stateFile);
  options->tooLong = 0;
  for (int i = 1; i < argc; i++) {
    PCSZ a = argv[i];
    size_t length = strlen(a);
    if (length == 2 && IsOptionStart(a[0]) && (a[1] == 'x' || a[1] == 'X'))
      options->optionFlags |= OPTION_UNATTENDED;
    if (length > 4 && IsOptionStart(a[0]) && (a[1] == 'l' || a[1] == 'L') && a[2] == '1' &&
        (a[3] == '=' || a[3] == ':')) {
      if (length - 4 < sizeof options->stateFile) {
        strcpy(options->stateFile, a + 4);
        options->tooLong = 0;
      } else {
        options->stateFile[0] = 0;
        options->tooLong = 1;
      }
    }
  }
  if (!(options->optionFlags & OPTION_UNATTENDED)) {
    CHAR value[10];
    ULONG size = sizeof value;
    if (GetSharedVar("REMOTE_INSTALL_STATE", value, &size)) options->optionFlags |= OPTION_UNATTENDED;
  }
}

static void Append(PSZ out, ULONG cbOut, PCSZ text, BOOL* fits)
{
  size_t have = strlen(out), add = strlen(text);
  if (have + add + 1 > cbOut) {
    *fits = FALSE;
    return;
  }
  memcpy(out + have, text, add + 1);
}

// An empty out means an empty path, or one that did not fit.
void MakeFullPath(PCSZ path, PSZ out, ULONG cbOut)
{
  out[0] = 0;
  if (!path || !path[0]) return;
  CHAR drive;
  PCSZ rest;
  BOOL absolute = FALSE;
  if (strlen(path) >= 2 && path[1] == ':') {
    drive = path[0] >= 'a' ? (CHAR)(path[0] - 32) : path[0];
    rest = path + 2;
    if (strlen(path) >= 3 && rest[0] == '\\') {
      absolute = TRUE;
      rest++;
    }
  } else {
    ULONG disk = 0, map = 0;
    DosQueryCurrentDisk(&disk, &map);
    drive = (CHAR)('A' + disk - 1);
    rest = path;
    if (rest[0] == '\\') {
      absolute = TRUE;
      rest++;
    }
  }
  BOOL fits = TRUE;
  CHAR head[4] = {drive, ':', '\\', 0};
  if (absolute) {
    Append(out, cbOut, head, &fits);
    Append(out, cbOut, rest, &fits);
  } else {
    DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
    CHAR dir[261];
    ULONG cb = sizeof dir;
    if (DosQueryCurrentDir((ULONG)(drive - 'A' + 1), (PBYTE)dir, &cb) != NO_ERROR) {
      head[2] = 0;
      Append(out, cbOut, head, &fits);
      Append(out, cbOut, rest, &fits);
    } else {
      Append(out, cbOut, head, &fits);
      Append(out, cbOut, dir, &fits);
      if (dir[0] && rest[0]) Append(out, cbOut, "\\", &fits);
      Append(out, cbOut, rest, &fits);
    }
    DosError(FERR_ENABLEHARDERR);
  }
  if (!fits) out[0] = 0;
}

// S: the directory of the program, "A:\" for a root, else without the
// trailing backslash. FALSE when there is no backslash or it does not fit.
BOOL SourceDirFromPath(PCSZ fullPath, PSZ dir, ULONG cbDir)
{
  dir[0] = 0;
  if (strlen(fullPath) >= cbDir) return FALSE;
  strcpy(dir, fullPath);
  PCSZ slash = FindLastChar(dir, '\\');
  if (!slash) {
    dir[0] = 0;
    return FALSE;
  }
  size_t cut = (size_t)(slash - dir) + 1;
  dir[cut] = 0;
  if (strlen(dir) > 3) dir[cut - 1] = 0;
  return TRUE;
}
