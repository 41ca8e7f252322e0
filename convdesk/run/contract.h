// The contract between the translation run and a translator library
// (gwconv.dll, dkconv.dll and the test libraries): the entry point, the
// progress command with its units and the result codes. The run and every
// library include this one header, so the two sides cannot drift apart.
#pragma once
#include <os2.h>

// The entry point, exported under the name the translator table gives
// ("Translate", "DKS_Translate"), with C linkage:
//   progress  the progress dialog's window; the library sends it
//             WM_COMMAND, MPFROMSHORT(CMD_PROGRESS), MPFROMLONG(units) and
//             stops with TRC_CANCELLED when the answer is 1
//   source    full path of the source file
//   target    full path of the target file
//   code      the translation code in the low 16 bits (upper half undefined)
//   reserved  a 20-byte buffer of the caller holding an empty string
// Only the low 16 bits of the result count: TRC_DONE, TRC_CANCELLED or a
// failure reason below.
typedef ULONG (APIENTRY TRANSLATOR_ENTRY)(HWND progress, PCSZ source, PCSZ target,
                                          ULONG code, PCHAR reserved);
typedef TRANSLATOR_ENTRY* PTRANSLATOR_ENTRY;

#define TRANSLATOR_RESERVED_SIZE 20

// The progress command: mp2 of WM_COMMAND carries the units just done. A
// file counts twice its size in bytes in units.
#define CMD_PROGRESS 1

// Translation codes: low byte the source format, high byte the target.
#define FORMAT_GRIDWORK_WIN 0x01
#define FORMAT_GRIDWORK_OS2 0x02
#define FORMAT_DECKSTER_WIN 0x11
#define FORMAT_DECKSTER_OS2 0x12
#define TRANSLATION_CODE(src, dst) ((USHORT)(((dst) << 8) | (src)))

// Result codes of the Gridwork library; the Deckster library's are 500 below
// the lookup codes of the table (its ResultBase is 500).
#define TRC_DONE              0
#define TRC_CANCELLED         1
#define TRC_NO_MEMORY         2
#define TRC_SOURCE_MISSING    21
#define TRC_SOURCE_UNREADABLE 22
#define TRC_SOURCE_READ       23
#define TRC_SOURCE_SHARING    24
#define TRC_TARGET_CREATE     25
#define TRC_TARGET_ACCESS     26
#define TRC_TARGET_PATH       27
#define TRC_TARGET_SHARING    28
#define TRC_TARGET_WRITE      31
#define TRC_BAD_GDW           41
#define TRC_BAD_GDO           42
#define TRC_BAD_GDD           43
#define TRC_BAD_GFD           44
#define TRC_RECORD_SIZE       51
#define TRC_PASSWORD          91

#define DKS_NO_MEMORY         2
#define DKS_SOURCE_MISSING    21
#define DKS_SOURCE_UNREADABLE 22
#define DKS_TARGET_CREATE     23
#define DKS_TARGET_ACCESS     24
#define DKS_TARGET_WRITE      31
#define DKS_BAD_DKW           41
#define DKS_BAD_DKO           42
#define DKS_RECORD_SIZE       51
#define DKS_PASSWORD          91
