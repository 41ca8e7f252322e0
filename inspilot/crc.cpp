/*
 * Computes a CRC-32 one byte at a time from a 256-entry table built on first use; complementing on
 * entry and exit lets a result be passed back to continue.
 */
#include "crc.h"

static ULONG CrcTable[256];
static BOOL CrcTableReady;

static void MakeCrcTable(void)
{
  for (ULONG n = 0; n < 256; n++) {
    ULONG c = n;
    for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
    CrcTable[n] = c;
  }
  CrcTableReady = TRUE;
}

ULONG Crc32(ULONG crc, const void* data, ULONG length)
{
  if (!CrcTableReady) MakeCrcTable();
  const unsigned char* p = (const unsigned char*)data;
  crc = ~crc & 0xFFFFFFFFUL;
  while (length--) crc = CrcTable[(crc ^ *p++) & 0xFF] ^ (crc >> 8);
  return ~crc & 0xFFFFFFFFUL;
}
