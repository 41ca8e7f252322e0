// The worker: target drive, temporary directory, the unpack utility written
// out and run, the installation utility started and waited for, the
// clean-up, and the hand-over to the main thread, which alone touches the
// progress window's life. A failure skips the later steps; clean-up and
// hand-over always run.
#include "sequence.h"
#include "resources/ids.h"
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const CHAR ComponentPrefix[] = "QZXPREFIX:INS";

static void ReadPrefix(PSZ prefix)
{
  PCSZ colon = strchr(ComponentPrefix, ':');
  strncpy(prefix, colon ? colon + 1 : "", PREFIX_SIZE - 1);
  prefix[PREFIX_SIZE - 1] = 0;
}

// Builds a path from the parts (NULL ends them); FALSE when it does not fit.
static BOOL BuildPath(PSZ out, ULONG cbOut, PCSZ first, ...)
{
  out[0] = 0;
  va_list parts;
  va_start(parts, first);
  BOOL fits = TRUE;
  for (PCSZ part = first; part; part = va_arg(parts, PCSZ)) {
    if (strlen(out) + strlen(part) + 1 > cbOut) {
      fits = FALSE;
      break;
    }
    strcat(out, part);
  }
  va_end(parts);
  if (!fits) out[0] = 0;
  return fits;
}

static PCSZ SlashUnlessEnds(PCSZ dir)
{
  size_t length = strlen(dir);
  return length && dir[length - 1] == '\\' ? "" : "\\";
}

static BOOL Stopped() { return Interrupted.load() != 0; }

void APIENTRY InstallThread(ULONG)
{
  CHAR prefix[PREFIX_SIZE];
  CHAR drive[3], tempDir[PATH_SIZE], unpackFile[PATH_SIZE], packedFile[PATH_SIZE], utilityFile[PATH_SIZE];
  CHAR queueName[PATH_SIZE], detail[64];
  HFILE lock = NULLHANDLE;
  BOOL haveTempDir = FALSE;
  ULONG rc = 0;

  ReadPrefix(prefix);
  rc = StartError;
  if (rc == 0) rc = FindTargetDrive(FREE_SPACE_THRESHOLD, drive);
  if (rc == 0) {
    ULONG freeBytes = 0;
    QueryFreeBytes((ULONG)(drive[0] - 'A' + 1), &freeBytes);
    snprintf(detail, sizeof detail, "%s (%lu bytes free)", drive, (unsigned long)freeBytes);
    ReportStep(IDS_STEP_DRIVE, detail);
    if (!BuildPath(tempDir, sizeof tempDir, drive, "\\INSTTEMP.", prefix, NULL)) rc = IERR_NAME_TOO_LONG;
  }
  if (rc == 0 && !Stopped()) {
    rc = PrepareTempDir(tempDir, prefix, &lock);
    haveTempDir = rc == 0;
    if (rc == 0) ReportStep(IDS_STEP_TEMP_DIR, tempDir);
  }
  if (rc == 0 && !Stopped()) {
    if (!BuildPath(unpackFile, sizeof unpackFile, tempDir, "\\", prefix, "XTRCT.EXE", NULL) ||
        !BuildPath(packedFile, sizeof packedFile, SourceDir, SlashUnlessEnds(SourceDir), "INSTALL.IN_", NULL))
      rc = IERR_NAME_TOO_LONG;
    else
      rc = MapWriteError(WriteResourceFile(ID_UNPACK_PROGRAM, unpackFile));
  }
  if (rc == 0 && !Stopped()) {
    ReportStep(IDS_STEP_UNPACK, packedFile);
    rc = RunUnpackUtility(unpackFile, packedFile, tempDir);
  }
  if (rc == 0 && !Stopped()) {
    if (!BuildPath(utilityFile, sizeof utilityFile, tempDir, SlashUnlessEnds(tempDir), prefix, "PILOT.EXE", NULL) ||
        !BuildPath(queueName, sizeof queueName, "\\QUEUES\\", prefix, "INITQ.QUE", NULL)) {
      rc = IERR_NAME_TOO_LONG;
    } else {
      PSZ arguments = BuildUtilityArguments(SourceDir, ArgCount, ArgVector, Unattended());
      if (!arguments) {
        rc = IERR_NO_MEMORY;
      } else {
        ReportStep(IDS_STEP_START, arguments);
        WinShowWindow(ProgressWindow, FALSE);
        rc = RunInstallUtility(utilityFile, arguments, queueName);
        free(arguments);
        if (rc == 0) {
          snprintf(detail, sizeof detail, "%lu", (unsigned long)result.load());
          ReportStep(IDS_STEP_ENDED, detail);
        }
      }
    }
  }
  if (haveTempDir) {
    RemoveTempDir(tempDir, prefix, lock);
    ReportStep(IDS_STEP_CLEANED, tempDir);
  }
  WinShowWindow(ProgressWindow, FALSE);
  BOOL error = rc != 0 && !Stopped();
  // The main thread waits for this message: a full queue is waited out.
  for (int tries = 0; tries < 1000; tries++) {
    BOOL posted = error ? WinPostMsg(ProgressWindow, WM_INSTALL_ERROR, MPFROMSHORT(rc), 0)
                        : WinPostMsg(ProgressWindow, WM_INSTALL_DONE, 0, 0);
    if (posted) break;
    DosSleep(10);
  }
}
