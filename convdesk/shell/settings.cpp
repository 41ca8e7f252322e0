// The settings of the translator in the user profile, and the name of its
// help library beside the program.
#include "settings.h"
#include "messages.h"
#include "pathrules.h"
#include "request.h"
#include <stdio.h>
#include <string.h>

static const CHAR KeySrcDir[] = "SrcDir";
static const CHAR KeyDstDir[] = "DstDir";
static const CHAR KeyTranType[] = "TranType";

static void QueryCurrentDirectory(PSZ buf, ULONG cbBuf)
{
  ULONG disk = 0, map = 0;
  buf[0] = 0;
  if (DosQueryCurrentDisk(&disk, &map) != NO_ERROR || disk < 1 || disk > 26) return;
  if (QueryDriveCurrentDir((CHAR)('a' + disk - 1), buf, cbBuf) != NO_ERROR) buf[0] = 0;
}

void LoadSettings(void)
{
  RunRequest.SrcDir[0] = 0;
  RunRequest.DstDir[0] = 0;
  PrfQueryProfileString(HINI_PROFILE, ProgramTitle, KeySrcDir, NULL, RunRequest.SrcDir,
                        sizeof RunRequest.SrcDir);
  PrfQueryProfileString(HINI_PROFILE, ProgramTitle, KeyDstDir, NULL, RunRequest.DstDir,
                        sizeof RunRequest.DstDir);
  RunRequest.TranType = PrfQueryProfileInt(HINI_PROFILE, ProgramTitle, KeyTranType, 0);

  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  if (!PathExists(RunRequest.SrcDir)) RunRequest.SrcDir[0] = 0;
  if (!PathExists(RunRequest.DstDir)) CopyText(RunRequest.DstDir, sizeof RunRequest.DstDir, RunRequest.SrcDir);
  DosError(FERR_ENABLEHARDERR);

  if (!RunRequest.SrcDir[0]) QueryCurrentDirectory(RunRequest.SrcDir, sizeof RunRequest.SrcDir);
  LowerCase(RunRequest.SrcDir);
  if (!RunRequest.DstDir[0]) CopyText(RunRequest.DstDir, sizeof RunRequest.DstDir, RunRequest.SrcDir);
  LowerCase(RunRequest.DstDir);
}

void SaveSettings(void)
{
  NormalizeDirSeparator(RunRequest.SrcDir, FALSE, sizeof RunRequest.SrcDir);
  NormalizeDirSeparator(RunRequest.DstDir, FALSE, sizeof RunRequest.DstDir);
  PrfWriteProfileString(HINI_PROFILE, ProgramTitle, KeySrcDir, RunRequest.SrcDir);
  PrfWriteProfileString(HINI_PROFILE, ProgramTitle, KeyDstDir, RunRequest.DstDir);
  CHAR number[12];
  snprintf(number, sizeof number, "%d", (int)RunRequest.TranType);
  PrfWriteProfileString(HINI_PROFILE, ProgramTitle, KeyTranType, number);
}

void HelpLibraryPath(PSZ buf)
{
  // The directory part is found in the whole program path, not in a copy cut
  // to the buffer, so that a long path never yields a wrong directory.
  size_t cut = strlen(RunRequest.ProgramPath);
  while (cut > 0 && RunRequest.ProgramPath[cut - 1] != '\\' && RunRequest.ProgramPath[cut - 1] != ':') cut--;
  CHAR name[CCH_MESSAGE];
  LoadText(IDS_HELP_LIBRARY, name, sizeof name);
  if (cut <= 115) {
    memcpy(buf, RunRequest.ProgramPath, cut);
    buf[cut] = 0;
    AppendText(buf, CCH_HELP_LIBRARY, name);
  } else {
    // Names no file, so no help library is found.
    size_t kept = cut < CCH_HELP_LIBRARY - 2 ? cut : CCH_HELP_LIBRARY - 2;
    memcpy(buf, RunRequest.ProgramPath, kept);
    buf[kept] = '?';
    buf[kept + 1] = 0;
  }
}
