// Shell services: the user and system profiles and the switch list.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// ---- Profiles ----
#define HINI_PROFILE ((HINI)0)
// The two profiles have fixed handles that need no PrfOpenProfile, and so no PrfCloseProfile
// either.
#define HINI_USERPROFILE ((HINI)-1L)
#define HINI_SYSTEMPROFILE ((HINI)-2L)
#define HINI_USER HINI_USERPROFILE
#define HINI_SYSTEM HINI_SYSTEMPROFILE

typedef struct _PRFPROFILE {
  ULONG cchUserName;
  PSZ pszUserName;
  ULONG cchSysName;
  PSZ pszSysName;
} PRFPROFILE, *PPRFPROFILE;

HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ pszFileName);
BOOL APIENTRY PrfCloseProfile(HINI hini);
// The returned length counts the closing zero, so an empty string found in the profile gives 1 and
// not 0.
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                     PVOID pBuffer, ULONG cchBufferMax);
LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault);
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData);
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen);
// pulBuffLen goes both ways: the buffer's size on entry, the bytes copied on return. Set it again
// before each call, or a short value shrinks the next read. PrfQueryProfileSize gives the size to
// allocate.
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBuffLen);
BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG cchDataLen);
BOOL APIENTRY PrfQueryProfile(HAB hab, PPRFPROFILE pPrfProfile);

#define PMERR_INVALID_PARM 0x1303
#define PMERR_NOT_IN_IDX 0x1304
#define PMERR_INVALID_INI_FILE_HANDLE 0x1306
#define PMERR_BUFFER_TOO_SMALL 0x130A
#define PMERR_INI_WRITE_FAIL 0x1319
#define PMERR_INI_FILE_CORRUPT 0x131A

// ---- Switch list ----
typedef LHANDLE HPROGRAM;

#define MAXNAMEL 60

typedef struct _SWCNTRL {
  HWND hwnd;
  HWND hwndIcon;
  HPROGRAM hprog;
  PID idProcess;
  ULONG idSession;
  ULONG uchVisibility;
  ULONG fbJump;
  CHAR szSwtitle[MAXNAMEL + 4];
  ULONG bProgType;
} SWCNTRL, *PSWCNTRL;

typedef struct _SWENTRY {
  HSWITCH hswitch;
  SWCNTRL swctl;
} SWENTRY, *PSWENTRY;

typedef struct _SWBLOCK {
  ULONG cswentry;
  // Only the first entry is declared. For n entries allocate sizeof(SWBLOCK) plus (n - 1) times
  // sizeof(SWENTRY).
  SWENTRY aswentry[1];
} SWBLOCK, *PSWBLOCK;

#define SWL_INVISIBLE 0x01
#define SWL_GRAYED 0x02
#define SWL_VISIBLE 0x04
// These reuse the numbers of SWL_INVISIBLE and SWL_GRAYED. They belong in fbJump, the others in
// uchVisibility.
#define SWL_NOTJUMPABLE 0x01
#define SWL_JUMPABLE 0x02

#define PROG_DEFAULT 0
#define PROG_FULLSCREEN 1
#define PROG_WINDOWABLEVIO 2
#define PROG_PM 3
#define PROG_GROUP 5
#define PROG_REAL 7
#define PROG_VDM 4
// The value equals PROG_REAL, so one switch statement cannot have a case for both.
#define PROG_WINDOWEDVDM 7

#define PMERR_INVALID_SWITCH_HANDLE 0x1206
#define PMERR_NO_SPACE 0x1207

HSWITCH APIENTRY WinAddSwitchEntry(PSWCNTRL pswctl);
ULONG APIENTRY WinRemoveSwitchEntry(HSWITCH hsw);
ULONG APIENTRY WinChangeSwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
ULONG APIENTRY WinQuerySwitchEntry(HSWITCH hsw, PSWCNTRL pswctl);
HSWITCH APIENTRY WinQuerySwitchHandle(HWND hwnd, PID pid);
ULONG APIENTRY WinQuerySwitchList(HAB hab, PSWBLOCK pswblk, ULONG usDataLength);
ULONG APIENTRY WinSwitchToProgram(HSWITCH hsw);

#ifdef __cplusplus
}
#endif
