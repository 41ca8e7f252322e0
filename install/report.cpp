// The one error of a run: its message in a box, or in unattended mode a
// record in the state file and a line on standard error, and the exit code
// raised from the message's severity. A message whose text cannot be loaded
// still raises the exit code.
#include "install.h"
#include "sharedvars.h"
#include "resources/ids.h"
#include <string.h>

static const struct {
  ULONG code;
  ULONG stringId;
} ErrorStrings[] = {
  {IERR_NO_TARGET_DRIVE, IDS_CREATE_DIR},     {IERR_CREATE_DIR, IDS_CREATE_DIR},
  {IERR_NOT_FOUND, IDS_NOT_FOUND},            {IERR_PACKED_FILE_MISSING, IDS_NOT_FOUND},
  {IERR_FILE_IN_USE, IDS_IN_USE},             {IERR_DISK_FULL, IDS_DISK_FULL},
  {IERR_WRITE_FAILED, IDS_TRANSFER},          {IERR_NO_MEMORY, IDS_NO_MEMORY},
  {IERR_EXEC_FAILED, IDS_EXEC_UNPACK},        {IERR_UNPACK_ABENDED, IDS_UNPACK_DATA},
  {IERR_UNPACK_FAILED, IDS_UNPACK_DATA},      {IERR_START_FAILED, IDS_START_UTILITY},
  {IERR_NAME_TOO_LONG, IDS_NAME_TOO_LONG},
};

ULONG ErrorStringId(ULONG code)
{
  for (size_t i = 0; i < sizeof ErrorStrings / sizeof ErrorStrings[0]; i++)
    if (ErrorStrings[i].code == code) return ErrorStrings[i].stringId;
  return IDS_EXEC_UNPACK;
}

void LoadText(ULONG id, PSZ buffer, LONG size)
{
  buffer[0] = 0;
  WinLoadString(InstallAnchor, NULLHANDLE, id, size, buffer);
}

static void WriteStderr(PCSZ text)
{
  ULONG written = 0;
  DosWrite((HFILE)2, text, (ULONG)strlen(text), &written);
}

// One line on standard error in unattended mode: the prefix, the step's
// text and its detail.
void ReportStep(ULONG id, PCSZ detail)
{
  if (!Unattended()) return;
  CHAR prefix[32], text[128];
  LoadText(IDS_STEP_PREFIX, prefix, sizeof prefix);
  LoadText(id, text, sizeof text);
  WriteStderr(prefix);
  WriteStderr(text);
  if (detail) WriteStderr(detail);
  WriteStderr("\n");
}

ULONG ApplyMessageSeverity(ULONG result, PCSZ messageText)
{
  if (strlen(messageText) > 8 && messageText[8] == ':' &&
      (messageText[4] == 'W' || messageText[4] == 'E' || messageText[4] == 'F') && result < INSTALL_FAILED_CODE)
    return INSTALL_FAILED_CODE;
  return result;
}

void ShowInstallError(HWND hwndOwner, ULONG code)
{
  CHAR text[1024], title[50];
  LoadText(ErrorStringId(code), text, sizeof text);
  LoadText(IDS_ERROR_TITLE, title, sizeof title);
  WinAlarm(HWND_DESKTOP, WA_ERROR);
  if (!Unattended()) {
    WinMessageBox(HWND_DESKTOP, hwndOwner, text, title, (USHORT)code, MB_CANCEL | MB_ERROR | MB_MOVEABLE);
  } else {
    AppendStateLine(InstallOptions.stateFile, text);
    CHAR prefix[32];
    LoadText(IDS_STEP_PREFIX, prefix, sizeof prefix);
    WriteStderr(prefix);
    WriteStderr(text);
    WriteStderr("\n");
  }
  ULONG raised = ApplyMessageSeverity(result.load(), text);
  // Every error raises the code, also one whose text could not be loaded.
  result.store(raised < INSTALL_FAILED_CODE ? INSTALL_FAILED_CODE : raised);
}
