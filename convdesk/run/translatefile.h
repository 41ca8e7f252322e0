// One attempt at one file: the library call and what follows from its result.
#pragma once
#include <os2.h>

// Translates source into target with the bound library. Returns the
// FileOutcome: 0 translated, 2 cancelled by the library, or the error
// dialog's answer (1 Skip, 3 Retry, 4 Quit, any other value when it did not
// open).
//
// A target that names the source file itself (by the resolved full names,
// case ignored) is not handed to the library: the error dialog shows
// "Different file type expected" and nothing is deleted. An existing target
// that is replaced is kept aside, in its directory under a name of its own,
// until the call has succeeded; after a failure or a cancellation the
// partial target is deleted and the old one put back.
//
// mayExist FALSE says the target was just found missing: nothing is then
// looked up again before the call.
LONG TranslateFile(HWND progress, PCSZ source, PCSZ target, USHORT code, LONG base, BOOL mayExist);

// TRUE when both paths name one file: equal without regard to case, or
// equal once both are resolved to their full names.
BOOL SameFile(PCSZ a, PCSZ b);
