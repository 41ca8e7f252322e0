// CRC-32 (the polynomial of zip and PNG), to tell at uninstall time whether
// an installed file is still the one the installation wrote.
#pragma once
#include "inspilot.h"

// Continues crc (0 to start) over length bytes.
ULONG Crc32(ULONG crc, const void* data, ULONG length);
