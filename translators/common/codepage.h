// Text byte maps between the Windows editions (code page 1252) and the OS/2
// editions (code page 850); each is the other's inverse.
#pragma once
#include <os2.h>

extern const UCHAR Cp1252To850[256];
extern const UCHAR Cp850To1252[256];
