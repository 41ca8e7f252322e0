// Drives: current directories, volume information and the disk device
// control requests.
#pragma once
#include <os2.h>

namespace os2 {

APIRET set_current_dir(PCSZ path);
APIRET fs_info(int drive, ULONG level, PVOID buf, ULONG cb);
APIRET disk_ioctl(HFILE h, ULONG category, ULONG function, PVOID params, ULONG cb_params, PULONG pcb_params,
                  PVOID data, ULONG cb_data, PULONG pcb_data);

}  // namespace os2
