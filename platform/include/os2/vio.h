// The character screen, the keyboard and the speaker of a character-mode
// program: an 80 x 25 screen of cells (a character byte in code page 850 and
// an attribute byte), its cursor, keys with their character and scan code,
// and DosBeep. Handles are always 0 (the program's own screen and keyboard).
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef char* PCH;
typedef const char* PCCH;

#ifndef ERROR_VIO_ROW
#define ERROR_VIO_ROW 358
#endif
#ifndef ERROR_VIO_COL
#define ERROR_VIO_COL 359
#endif
#ifndef ERROR_VIO_INVALID_HANDLE
#define ERROR_VIO_INVALID_HANDLE 436
#endif
#ifndef ERROR_INVALID_FREQUENCY
#define ERROR_INVALID_FREQUENCY 395
#endif

#pragma pack(push, 2)

// VioGetConfig.
#define VIO_CONFIG_CURRENT 0
#define VIO_CONFIG_PRIMARY 1
#define VIO_CONFIG_SECONDARY 2

// VIOCONFIGINFO.adapter
#define DISPLAY_MONOCHROME 0x0000
#define DISPLAY_CGA 0x0001
#define DISPLAY_EGA 0x0002
#define DISPLAY_VGA 0x0003
#define DISPLAY_8514A 0x0007
#define DISPLAY_IMAGEADAPTER 0x0008
#define DISPLAY_XGA 0x0009

// VIOCONFIGINFO.display
#define MONITOR_MONOCHROME 0x0000
#define MONITOR_COLOR 0x0001
#define MONITOR_ENHANCED 0x0002
#define MONITOR_8503 0x0003
#define MONITOR_851X_COLOR 0x0004
#define MONITOR_8514 0x0009
#define MONITOR_FLATPANEL 0x000A
#define MONITOR_8507_8604 0x000B
#define MONITOR_8515 0x000C
#define MONITOR_9515 0x000F
#define MONITOR_9517 0x0011
#define MONITOR_9518 0x0012

typedef struct _VIOCONFIGINFO {
  USHORT cb;  // set by the caller: how many bytes of the record to fill
  USHORT adapter;
  USHORT display;
  ULONG cbMemory;
  USHORT Configuration;
  USHORT VDHVersion;
  USHORT Flags;
  ULONG HWBufferSize;
  ULONG FullSaveSize;
  ULONG PartSaveSize;
  USHORT EMAdaptersOFF;
  USHORT EMDisplaysOFF;
} VIOCONFIGINFO, *PVIOCONFIGINFO;

// VIOMODEINFO.fbType
#define VGMT_OTHER 0x01
#define VGMT_GRAPHICS 0x02
#define VGMT_DISABLEBURST 0x04

typedef struct _VIOMODEINFO {
  USHORT cb;  // set by the caller: how many bytes of the record to fill
  UCHAR fbType;
  UCHAR color;  // colour bits: 4 for 16 colours
  USHORT col;
  USHORT row;
  USHORT hres;
  USHORT vres;
  UCHAR fmt_ID;
  UCHAR attrib;
} VIOMODEINFO, *PVIOMODEINFO;

typedef struct _VIOCURSORINFO {
  USHORT yStart;
  USHORT cEnd;
  USHORT cx;
  USHORT attr;  // 0xFFFF (-1) hides the cursor
} VIOCURSORINFO, *PVIOCURSORINFO;

// KbdCharIn.
#define IO_WAIT 0
#define IO_NOWAIT 1

// KBDKEYINFO.fbStatus
#define KBDTRF_SHIFT_KEY_IN 0x01
#define KBDTRF_EXTENDED_CODE 0x02
#define KBDTRF_CONVERSION_REQUEST 0x20
#define KBDTRF_FINAL_CHAR_IN 0x40
#define KBDTRF_INTERIM_CHAR_IN 0x80

typedef struct _KBDKEYINFO {
  UCHAR chChar;  // 0 or 0xE0 for an extended key
  UCHAR chScan;
  UCHAR fbStatus;  // KBDTRF_FINAL_CHAR_IN when a key was read
  UCHAR bNlsShift;
  USHORT fsState;
  ULONG time;  // milliseconds
} KBDKEYINFO, *PKBDKEYINFO;

#pragma pack(pop)

APIRET16 VioGetConfig(USHORT usConfigId, PVIOCONFIGINFO pvioin, HVIO hvio);
APIRET16 VioGetMode(PVIOMODEINFO pvioModeInfo, HVIO hvio);
APIRET16 VioGetCurType(PVIOCURSORINFO pvioCursorInfo, HVIO hvio);
APIRET16 VioSetCurType(PVIOCURSORINFO pvioCursorInfo, HVIO hvio);
APIRET16 VioGetCurPos(PUSHORT pusRow, PUSHORT pusColumn, HVIO hvio);
APIRET16 VioSetCurPos(USHORT usRow, USHORT usColumn, HVIO hvio);
// Writes attribute *pAttr into usTimes cells from (usRow, usColumn) on,
// running on into the next rows and stopping at the end of the screen.
APIRET16 VioWrtNAttr(PBYTE pAttr, USHORT usTimes, USHORT usRow, USHORT usColumn, HVIO hvio);
// Writes usLength characters, leaving the attributes; runs on like VioWrtNAttr.
APIRET16 VioWrtCharStr(PCCH pchStr, USHORT usLength, USHORT usRow, USHORT usColumn, HVIO hvio);
// Writes cells (character, attribute pairs); usLength counts bytes.
APIRET16 VioWrtCellStr(PCCH pchCellStr, USHORT usLength, USHORT usRow, USHORT usColumn, HVIO hvio);
// Reads up to *pcb bytes of cells; *pcb receives the bytes read.
APIRET16 VioReadCellStr(PCH pchCellStr, PUSHORT pcb, USHORT usRow, USHORT usColumn, HVIO hvio);
// Scrolls the rectangle up by cbLines rows, filling with the cell pCell
// (character, attribute); 0xFFFF or more lines than the rectangle fills it all.
APIRET16 VioScrollUp(USHORT usTopRow, USHORT usLeftCol, USHORT usBotRow, USHORT usRightCol,
                     USHORT cbLines, PBYTE pCell, HVIO hvio);

APIRET16 KbdFlushBuffer(HKBD hkbd);
// Reads one key. IO_WAIT waits for it; IO_NOWAIT answers at once, without
// KBDTRF_FINAL_CHAR_IN in fbStatus when no key is there. ERROR_INTERRUPT:
// a signal (Ctrl+C) came while waiting. ERROR_HANDLE_EOF: the keys come from
// standard input and it has ended, so no key can ever come.
APIRET16 KbdCharIn(PKBDKEYINFO pkbci, USHORT fWait, HKBD hkbd);

// Sounds the speaker at the frequency (37 to 32767 Hz) for the duration in
// milliseconds, returning when it is over.
APIRET DosBeep(ULONG frequency, ULONG duration);

#ifdef __cplusplus
}
#endif
