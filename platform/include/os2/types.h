// Basic types, handles and message-parameter helpers of the platform's
// programming interface. Widths are the platform's: ULONG and LONG are 32 bits
// on this 64-bit host too, so records laid out with them keep their sizes.
#pragma once
#include <stdint.h>
#include <stddef.h>

// Supplies the fixed-width scalars, 32-bit handles and packing macros that window messages travel
// through. A sender packs a number, handle or pointer into a pointer-sized MPARAM with an MPFROM
// macro, the PFNWP window procedure unpacks it with the matching FROMMP macro, and its MRESULT
// answer returns through the MRFROM and FROMMR macros. Both sides must agree on the layout, since
// nothing in the value records how it was packed.
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef uint16_t USHORT;
typedef int16_t SHORT;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef char CHAR;
// A 32-bit integer, not a C++ bool: test it for nonzero rather than comparing it with TRUE.
typedef uint32_t BOOL;
typedef uint32_t APIRET;
typedef uint16_t APIRET16;
typedef void VOID;

typedef ULONG* PULONG;
typedef LONG* PLONG;
typedef USHORT* PUSHORT;
typedef SHORT* PSHORT;
typedef UCHAR* PUCHAR;
typedef BYTE* PBYTE;
typedef CHAR* PCHAR;
typedef CHAR* PSZ;
typedef const CHAR* PCSZ;
typedef BOOL* PBOOL;
typedef void* PVOID;
typedef PVOID* PPVOID;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

// Handles are 32-bit numbers, too narrow for a 64-bit host pointer. The handle types below alias
// this one integer type, so the compiler accepts an HPS where an HWND is meant.
typedef ULONG LHANDLE;
typedef LHANDLE HFILE, *PHFILE;
typedef LHANDLE HDIR, *PHDIR;
typedef LHANDLE HMODULE, *PHMODULE;
typedef LHANDLE HEV, *PHEV;
typedef LHANDLE HMTX, *PHMTX;
typedef LHANDLE HQUEUE, *PHQUEUE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND, *PHWND;
typedef LHANDLE HPS;
typedef LHANDLE HDC;
typedef LHANDLE HBITMAP;
typedef LHANDLE HPOINTER;
typedef LHANDLE HINI;
typedef LHANDLE HSWITCH;
typedef LHANDLE HVIO;
typedef LHANDLE HKBD;
typedef ULONG TID, *PTID;
typedef ULONG PID, *PPID;

typedef void* MPARAM;
typedef void* MRESULT;
typedef MRESULT (*PFNWP)(HWND, ULONG, MPARAM, MPARAM);
typedef LONG (*PFN)(void);
typedef PFN* PPFN;

#define EXPENTRY
#define APIENTRY

// Both halves are cut to 16 bits before they are joined, so a negative low half cannot spill into
// the high one: MAKEULONG(-1, 2) is 0x0002FFFF.
#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l)) >> 16))
#define LOUCHAR(w) ((UCHAR)(w))
#define HIUCHAR(w) ((UCHAR)(((USHORT)(w)) >> 8))

#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(ULONG)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
// The sign is not extended: -1 travels as 0xFFFF, and a receiver that wants it back must cast
// SHORT1FROMMP to SHORT.
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) ((MPARAM)(uintptr_t)MAKEULONG(s1, s2))
#define MPFROMSH2CH(s, c1, c2) ((MPARAM)(uintptr_t)MAKEULONG(s, MAKEUSHORT(c1, c2)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)(uintptr_t)(mp))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)(uintptr_t)(mp))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
// Keeps the low 32 bits only, so a pointer packed with MPFROMP must come back through PVOIDFROMMP.
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)(uintptr_t)MAKEULONG(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define PVOIDFROMMR(mr) ((PVOID)(mr))
#define SHORT1FROMMR(mr) ((USHORT)(uintptr_t)(mr))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))

typedef struct _POINTL { LONG x; LONG y; } POINTL, *PPOINTL;
// The bottom edge precedes the top one, so a brace initializer lists left, bottom, right, top.
typedef struct _RECTL { LONG xLeft; LONG yBottom; LONG xRight; LONG yTop; } RECTL, *PRECTL;
typedef struct _SIZEL { LONG cx; LONG cy; } SIZEL, *PSIZEL;
