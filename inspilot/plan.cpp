#include "plan.h"
#include "texts.h"
#include "resources/ids.h"
#include <stdio.h>
#include <string.h>

BOOL HostPathIsSafe(PCSZ host)
{
  for (PCSZ p = host; *p; p++)
    if ((unsigned char)*p < 0x20 || *p == 0x7F) return FALSE;
  return TRUE;
}

// Appends text to out at *used; FALSE when it does not fit.
static BOOL Append(PSZ out, size_t cbOut, size_t* used, PCSZ text)
{
  size_t n = strlen(text);
  if (*used + n + 1 > cbOut) return FALSE;
  memcpy(out + *used, text, n + 1);
  *used += n;
  return TRUE;
}

// The path as one word for the shell: in single quotes, each quote written
// as '\''.
static BOOL AppendShellWord(PSZ out, size_t cbOut, size_t* used, PCSZ path)
{
  if (!Append(out, cbOut, used, "'")) return FALSE;
  for (PCSZ p = path; *p; p++) {
    CHAR one[2] = {*p, 0};
    if (!Append(out, cbOut, used, *p == '\'' ? "'\\''" : one)) return FALSE;
  }
  return Append(out, cbOut, used, "'");
}

// A desktop entry's Exec argument: in double quotes with '"', '`', '$' and
// '\' escaped by a backslash, then the string escape that doubles every
// backslash once more, and '%' doubled for the field codes.
static BOOL AppendExecWord(PSZ out, size_t cbOut, size_t* used, PCSZ path)
{
  if (!Append(out, cbOut, used, "\"")) return FALSE;
  for (PCSZ p = path; *p; p++) {
    CHAR one[2] = {*p, 0};
    PCSZ piece = one;
    if (*p == '"') piece = "\\\\\"";
    else if (*p == '`') piece = "\\\\`";
    else if (*p == '$') piece = "\\\\$";
    else if (*p == '\\') piece = "\\\\\\\\";
    else if (*p == '%') piece = "%%";
    if (!Append(out, cbOut, used, piece)) return FALSE;
  }
  return Append(out, cbOut, used, "\"");
}

// A desktop entry string value: backslashes doubled.
static BOOL AppendDesktopString(PSZ out, size_t cbOut, size_t* used, PCSZ text)
{
  for (PCSZ p = text; *p; p++) {
    CHAR one[2] = {*p, 0};
    if (!Append(out, cbOut, used, *p == '\\' ? "\\\\" : one)) return FALSE;
  }
  return TRUE;
}

BOOL MakeLauncherText(PSZ out, size_t cbOut, PCSZ programHost, PCSZ targetHost, PCSZ uninstallHost)
{
  CHAR title[CCH_TEXT];
  LoadText(IDS_PROGRAM_NAME, title, sizeof title);
  size_t used = 0;
  out[0] = 0;
  return Append(out, cbOut, &used, "#!/bin/sh\n# ") && Append(out, cbOut, &used, title) &&
         Append(out, cbOut, &used, ": the translator installed in ") && Append(out, cbOut, &used, targetHost) &&
         Append(out, cbOut, &used, ".\n# Written by the installation utility; \"") &&
         Append(out, cbOut, &used, uninstallHost) && Append(out, cbOut, &used, " /u\" removes it.\nexec ") &&
         AppendShellWord(out, cbOut, &used, programHost) && Append(out, cbOut, &used, " \"$@\"\n");
}

BOOL MakeDesktopText(PSZ out, size_t cbOut, PCSZ launcherHost, PCSZ iconHost)
{
  CHAR name[CCH_TEXT];
  CHAR comment[CCH_TEXT];
  LoadText(IDS_PROGRAM_NAME, name, sizeof name);
  LoadText(IDS_DESKTOP_COMMENT, comment, sizeof comment);
  size_t used = 0;
  out[0] = 0;
  BOOL ok = Append(out, cbOut, &used, "[Desktop Entry]\nType=Application\nName=") &&
            AppendDesktopString(out, cbOut, &used, name) && Append(out, cbOut, &used, "\nComment=") &&
            AppendDesktopString(out, cbOut, &used, comment) && Append(out, cbOut, &used, "\nExec=") &&
            AppendExecWord(out, cbOut, &used, launcherHost) && Append(out, cbOut, &used, "\n");
  if (ok && iconHost[0])
    ok = Append(out, cbOut, &used, "Icon=") && AppendDesktopString(out, cbOut, &used, iconHost) &&
         Append(out, cbOut, &used, "\n");
  return ok && Append(out, cbOut, &used, "Terminal=false\nCategories=Office;Utility;\n");
}
