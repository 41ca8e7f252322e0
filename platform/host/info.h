// File information by path and by handle, extended attributes included.
#pragma once
#include <os2.h>

namespace os2 {

APIRET query_path_info(PCSZ path, ULONG level, void* buf, ULONG cb);
APIRET set_path_info(PCSZ path, ULONG level, void* buf, ULONG cb);
APIRET query_file_info(HFILE h, ULONG level, void* buf, ULONG cb);
APIRET set_file_info(HFILE h, ULONG level, void* buf, ULONG cb);
APIRET enum_attribute(ULONG ref_type, PVOID file, ULONG entry, PVOID buf, ULONG cb, PULONG count);

}  // namespace os2
