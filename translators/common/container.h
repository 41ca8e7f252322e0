// The container both products share: a 12-byte header (signature, edition,
// version, flags, record count) and the records, whose lengths the Windows
// editions keep in a directory after the header and the OS/2 editions in
// front of each record. docs/translator-formats.md describes it in full.
#pragma once
#include <os2.h>

#define CONTAINER_HEADER_SIZE 12
#define CONTAINER_LENGTH_SIZE 4
#define CONTAINER_FLAG_PASSWORD 0x0001
#define CONTAINER_VERSION_MIN 1
#define CONTAINER_VERSION_MAX 2
// The record lengths are held in memory; more records than this would need
// more than 64 MiB for them.
#define CONTAINER_MAX_RECORDS 16777216UL
#define CONTAINER_MAX_FIXED 4

#define EDITION_GRIDWORK_DOS 0x03
#define EDITION_GRIDWORK_DOS_FORMULA 0x04

// What one product's files look like.
typedef struct _PRODUCTFORMAT {
  char Signature[4];
  UCHAR WinEdition;            // FORMAT_..._WIN of the contract
  UCHAR Os2Edition;            // FORMAT_..._OS2
  UCHAR DosEdition;            // recognised and refused; 0 if none
  UCHAR DosFormulaEdition;     // recognised and refused; 0 if none
  ULONG MinRecord;             // the fixed fields
  ULONG MaxRecord;
  ULONG FixedSize;             // bytes of fixed fields at the start of a record
  UCHAR FixedToOs2[CONTAINER_MAX_FIXED];  // OS/2 byte i comes from Windows byte FixedToOs2[i]
  UCHAR FixedToWin[CONTAINER_MAX_FIXED];  // Windows byte i comes from OS/2 byte FixedToWin[i]
} PRODUCTFORMAT;
typedef const PRODUCTFORMAT* PCPRODUCTFORMAT;
