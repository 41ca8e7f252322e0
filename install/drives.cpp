// The choice of the target drive: the local fixed disk, C: to Z:, with the
// most free space and at least the threshold; ties go to the earlier letter.
#include "sequence.h"
#include <string.h>

ULONG IsLocalFixedDisk(CHAR letter)
{
  CHAR name[3] = {letter, ':', 0};
  HFILE disk = NULLHANDLE;
  ULONG action = 0;
  if (DosOpen(name, &disk, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_FLAGS_DASD | OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYNONE, NULL) != NO_ERROR)
    return 0;
  BYTE parameter = 1;
  BIOSPARAMETERBLOCK bpb;
  memset(&bpb, 0, sizeof bpb);
  ULONG cbParameter = sizeof parameter, cbData = sizeof bpb;
  APIRET rc = DosDevIOCtl(disk, IOCTL_DISK, DSK_GETDEVICEPARAMS, &parameter, sizeof parameter, &cbParameter, &bpb,
                          sizeof bpb, &cbData);
  DosClose(disk);
  if (rc != NO_ERROR) return 0;
  return bpb.bDeviceType == DEVTYPE_FIXED && !(bpb.fsDeviceAttr & 0x0002) ? 1 : 0;
}

// The product is formed in 64 bits and reported up to 4 GiB - 1: a disk
// with more room than that is not taken for one with little.
ULONG QueryFreeBytes(ULONG driveNumber, PULONG freeBytes)
{
  FSALLOCATE fsa;
  if (DosQueryFSInfo(driveNumber, FSIL_ALLOC, &fsa, sizeof fsa) != NO_ERROR) return 0;
  unsigned long long bytes = (unsigned long long)fsa.cUnitAvail * fsa.cSectorUnit * fsa.cbSector;
  *freeBytes = bytes > 0xFFFFFFFFull ? 0xFFFFFFFFUL : (ULONG)bytes;
  return 1;
}

ULONG FindTargetDrive(ULONG threshold, PSZ drive)
{
  drive[0] = 0;
  DosError(FERR_DISABLEHARDERR | FERR_DISABLEEXCEPTION);
  ULONG current = 0, map = 0;
  DosQueryCurrentDisk(&current, &map);
  ULONG best = 0;
  for (int number = 3; number <= 26; number++) {
    if (!(map & (1UL << (number - 1)))) continue;
    ULONG freeBytes = 0;
    CHAR letter = (CHAR)('A' + number - 1);
    if (IsLocalFixedDisk(letter) && QueryFreeBytes((ULONG)number, &freeBytes) && freeBytes >= threshold &&
        freeBytes > best) {
      best = freeBytes;
      drive[0] = letter;
      drive[1] = ':';
      drive[2] = 0;
    }
  }
  DosError(FERR_ENABLEHARDERR | FERR_DISABLEEXCEPTION);
  return drive[0] ? 0 : IERR_NO_TARGET_DRIVE;
}
