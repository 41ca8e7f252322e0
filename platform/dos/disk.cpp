// Drive calls: current drive and directory, volume information, write
// verification and the hard-error switch.
#include <os2.h>

#include <cstring>
#include <string>

#include "host/disk.h"
#include "host/drives.h"
#include "host/files.h"
#include "host/trace.h"

namespace {
// Implements the drive-related Dos calls as thin C entry points that trace the call, check the
// arguments and hand the work to the host layer. Results go out through the caller's pointers and
// errors come back as return codes. The current drive, the directories and the verify switch are
// held by the host layer; the hard-error mode is kept here.
ULONG g_error_mode = FERR_ENABLEHARDERR;
}

extern "C" {

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  OS2_TRACE("DosQueryCurrentDisk");
  if (!pdisknum || !plogical) return ERROR_INVALID_PARAMETER;
  *pdisknum = (ULONG)os2::current_drive();
  *plogical = os2::drive_map();
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) {
  OS2_TRACE("DosSetDefaultDisk(%u)", (unsigned)disknum);
  // Checked first, so a failed call leaves the current drive unchanged.
  if (!os2::drive_present((int)disknum)) return ERROR_INVALID_DRIVE;
  os2::set_current_drive((int)disknum);
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
  OS2_TRACE("DosQueryCurrentDir(%u)", (unsigned)disknum);
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  // Drive number 0 stands for the current drive.
  int drive = disknum ? (int)disknum : os2::current_drive();
  if (!os2::drive_present(drive)) return ERROR_INVALID_DRIVE;
  std::string dir = os2::drive_cwd(drive);
  // The size counts the final zero: a 7-character directory needs 8 bytes. A null or short buffer
  // gets the needed size back in *pcbBuf, so the caller can allocate and call again.
  if (!pBuf || *pcbBuf < dir.size() + 1) {
    *pcbBuf = (ULONG)dir.size() + 1;
    return ERROR_BUFFER_OVERFLOW;
  }
  memcpy(pBuf, dir.c_str(), dir.size() + 1);
  *pcbBuf = (ULONG)dir.size() + 1;
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
  OS2_TRACE("DosSetCurrentDir(\"%s\")", pszDir ? pszDir : "(null)");
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  return os2::set_current_dir(pszDir);
}

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
  OS2_TRACE("DosQueryFSInfo(%u, level %u)", (unsigned)disknum, (unsigned)infolevel);
  if (!pBuf) return ERROR_INVALID_PARAMETER;
  int drive = disknum ? (int)disknum : os2::current_drive();
  return os2::fs_info(drive, infolevel, pBuf, cbBuf);
}

APIRET DosSetVerify(BOOL32 fVerify) {
  OS2_TRACE("DosSetVerify(%u)", (unsigned)fVerify);
  // Only 0 and 1 are accepted, not every non-zero value as true.
  if (fVerify > 1) return ERROR_INVALID_VERIFY_SWITCH;
  os2::set_verify(fVerify != 0);
  return NO_ERROR;
}

APIRET DosQueryVerify(PBOOL32 pBool) {
  OS2_TRACE("DosQueryVerify");
  if (!pBool) return ERROR_INVALID_PARAMETER;
  *pBool = os2::verify_on() ? TRUE : FALSE;
  return NO_ERROR;
}

// Hard-error and exception pop-ups do not exist here; the switch is kept so
// the program's calls behave as on the platform.
APIRET DosError(ULONG error) {
  OS2_TRACE("DosError(0x%x)", (unsigned)error);
  // Any bit besides the two known flags rejects the call and keeps the previous mode.
  if (error & ~(ULONG)(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION)) return ERROR_INVALID_PARAMETER;
  g_error_mode = error;
  return NO_ERROR;
}

}  // extern "C"
