// The wait pointer shown around slow directory work.
#pragma once
#include <os2.h>

// Shows the system wait pointer and returns the pointer it replaced.
HPOINTER ShowWaitPointer(void);

// Puts back the pointer that ShowWaitPointer returned.
void RestorePointer(HPOINTER pointer);
