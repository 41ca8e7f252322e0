// Resources of a module: the compiled-in resources that the resource
// compiler generates, found by type and id. Module handle 0 is the program
// itself.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

#define RT_POINTER 1
#define RT_BITMAP 2
#define RT_MENU 3
#define RT_DIALOG 4
#define RT_STRING 5
#define RT_FONTDIR 6
#define RT_FONT 7
#define RT_ACCELTABLE 8
#define RT_RCDATA 9
#define RT_MESSAGE 10
#define RT_DLGINCLUDE 11
#define RT_VKEYTBL 12
#define RT_KEYTBL 13
#define RT_CHARTBL 14
#define RT_DISPLAYINFO 15
#define RT_FKASHORT 16
#define RT_FKALONG 17
#define RT_HELPTABLE 18
#define RT_HELPSUBTABLE 19
#define RT_FDDIR 20
#define RT_FD 21
#define RT_MAX 22

// The resource's bytes (read-only; valid until DosFreeResource). Returns 0,
// ERROR_INVALID_HANDLE for an unknown module, ERROR_INVALID_PARAMETER for a
// missing type or id or a null pointer.
APIRET DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb);
APIRET DosQueryResourceSize(HMODULE hmod, ULONG idt, ULONG idn, PULONG pulsize);
APIRET DosFreeResource(PVOID pb);

// Copies string id into the buffer (at most cchMax - 1 bytes and a zero) and
// returns the number of bytes copied; 0 (and an empty buffer when there is
// room) when the string is missing.
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
// A pointer or icon from the module's pointer resource idres (a PNG whose
// alpha channel is the mask); 0 when it is missing or unreadable.
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres);
BOOL APIENTRY WinDestroyPointer(HPOINTER hptr);

#ifdef __cplusplus
}
#endif
