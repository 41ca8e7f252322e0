// Volume sizes are reported in 512-byte sectors grouped into allocation
// units of the host's fragment size. Both unit counts are limited so that
// units x sectors x bytes stays within 32 bits, the range callers of the
// platform form that product in. A ",free=" cap below the real free space
// is reported exactly (with smaller sectors where the cap needs them).
#include "host/disk.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstring>

#include "host/drives.h"
#include "host/handles.h"
#include "host/pathmap.h"

namespace os2 {

APIRET set_current_dir(PCSZ path) {
  MappedPath mp;
  APIRET rc = map_path(path, &mp);
  if (rc) return rc;
  struct stat st;
  if (stat(mp.host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
  set_drive_cwd(mp.drive, mp.os2.substr(3));
  return NO_ERROR;
}

APIRET fs_info(int drive, ULONG level, PVOID buf, ULONG cb) {
  DriveInfo info;
  if (!drive_info(drive, &info)) return ERROR_INVALID_DRIVE;
  struct statvfs vfs;
  if (level == FSIL_ALLOC) {
    if (cb < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    if (statvfs(info.root.c_str(), &vfs) != 0) return ERROR_NOT_READY;
    unsigned long long frag = vfs.f_frsize ? vfs.f_frsize : 512;
    unsigned long long total_bytes = (unsigned long long)vfs.f_blocks * frag;
    unsigned long long free_bytes = (unsigned long long)vfs.f_bavail * frag;
    unsigned long long sector = 512, unit = frag < 512 ? 512 : frag;
    if (info.free_capped && info.free_cap < free_bytes) {
      // The cap is told exactly: units of one sector, the sector being the
      // largest power of two up to 512 that divides the cap.
      free_bytes = info.free_cap;
      sector = 512;
      while (sector > 1 && free_bytes % sector) sector /= 2;
      unit = sector;
    }
    const unsigned long long max_units = 0xFFFFFFFFull / unit;
    unsigned long long total = total_bytes / unit, avail = free_bytes / unit;
    if (total > max_units) total = max_units;
    if (avail > max_units) avail = max_units;
    if (avail > total) total = avail;
    FSALLOCATE fa;
    fa.idFileSystem = 0;
    fa.cSectorUnit = (ULONG)(unit / sector);
    fa.cUnit = (ULONG)total;
    fa.cUnitAvail = (ULONG)avail;
    fa.cbSector = (USHORT)sector;
    memcpy(buf, &fa, sizeof fa);
    return NO_ERROR;
  }
  if (level == FSIL_VOLSER) {
    if (cb < sizeof(FSINFO)) return ERROR_BUFFER_OVERFLOW;
    if (statvfs(info.root.c_str(), &vfs) != 0) return ERROR_NOT_READY;
    FSINFO fi;
    memset(&fi, 0, sizeof fi);
    snprintf(fi.vol.szVolLabel, sizeof fi.vol.szVolLabel, "DRIVE_%c", 'A' + drive - 1);
    fi.vol.cch = (BYTE)strlen(fi.vol.szVolLabel);
    memcpy(buf, &fi, sizeof fi);
    return NO_ERROR;
  }
  return ERROR_INVALID_LEVEL;
}

APIRET disk_ioctl(HFILE h, ULONG category, ULONG function, PVOID params, ULONG cb_params, PULONG pcb_params,
                  PVOID data, ULONG cb_data, PULONG pcb_data) {
  HandleInfo hi;
  if (!handle_get(h, &hi)) return ERROR_INVALID_HANDLE;
  if (category != IOCTL_DISK) return ERROR_INVALID_CATEGORY;
  if (!hi.dasd) return ERROR_INVALID_FUNCTION;
  if (function != DSK_GETDEVICEPARAMS) return ERROR_NOT_SUPPORTED;
  DriveInfo info;
  if (!drive_info(hi.drive, &info)) return ERROR_INVALID_DRIVE;
  if (info.kind == DriveKind::Remote) return ERROR_NOT_SUPPORTED;
  if (!params || cb_params < 1 || !data || cb_data < sizeof(BIOSPARAMETERBLOCK)) return ERROR_INVALID_PARAMETER;
  if (pcb_params) *pcb_params = 1;
  struct statvfs vfs;
  if (statvfs(info.root.c_str(), &vfs) != 0) return ERROR_NOT_READY;
  BIOSPARAMETERBLOCK bpb;
  memset(&bpb, 0, sizeof bpb);
  bpb.usBytesPerSector = 512;
  bpb.bSectorsPerCluster = (BYTE)(vfs.f_frsize / 512 > 255 ? 255 : vfs.f_frsize / 512 ? vfs.f_frsize / 512 : 1);
  bpb.cFATs = 2;
  bpb.bMedia = info.kind == DriveKind::Fixed ? 0xF8 : 0xF0;
  bpb.usSectorsPerTrack = 63;
  bpb.cHeads = 255;
  unsigned long long sectors = (unsigned long long)vfs.f_blocks * vfs.f_frsize / 512;
  bpb.cLargeSectors = sectors > 0xFFFFFFFFull ? 0xFFFFFFFFu : (ULONG)sectors;
  bpb.cCylinders = (USHORT)(sectors / (63 * 255) > 0xFFFF ? 0xFFFF : sectors / (63 * 255));
  if (info.kind == DriveKind::Fixed) {
    bpb.bDeviceType = DEVTYPE_FIXED;
    bpb.fsDeviceAttr = 0x0001;  // not removable
  } else if (hi.drive <= 2) {
    bpb.bDeviceType = 7;  // a 3.5-inch diskette drive
    bpb.fsDeviceAttr = 0x0002;  // reports media changes
  } else {
    bpb.bDeviceType = DEVTYPE_FIXED;
    bpb.fsDeviceAttr = 0x0002;  // a removable hard disk: reports media changes
  }
  memcpy(data, &bpb, sizeof bpb);
  if (pcb_data) *pcb_data = sizeof bpb;
  return NO_ERROR;
}

}  // namespace os2
