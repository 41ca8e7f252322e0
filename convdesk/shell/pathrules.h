// Path and display-name rules shared by the main window, the browse dialog
// and the translation run. Names are zero-terminated strings in the form the
// system uses (drive letter, colon, backslashes). Directory names are kept
// without a trailing backslash except a drive root ("c:\"); a bare drive
// ("c:") means that drive's current directory.
#pragma once
#include <os2.h>

#define CHAR_BLANK_MARK ((CHAR)0xFA)  // stands for a blank inside a field name
#define CCH_COMPONENT 257

// Bounded copy and append: the result is always terminated; both return
// FALSE (and leave as much as fitted) when the text did not fit.
BOOL CopyText(PSZ dst, ULONG cbDst, PCSZ src);
BOOL AppendText(PSZ dst, ULONG cbDst, PCSZ src);

// ASCII lower case: only A to Z change.
void LowerCase(PSZ text);

// TRUE when the two texts are equal once A to Z are taken as a to z.
BOOL SameIgnoringCase(PCSZ a, PCSZ b);

// TRUE when a file or directory of that name exists (hard-error pop-ups are
// the caller's business).
BOOL PathExists(PCSZ path);

// The full name ("d:\dir") of the current directory of drive letter, in the
// buffer. Returns 0, or the failing call's code.
APIRET QueryDriveCurrentDir(CHAR letter, PSZ buf, ULONG cbBuf);

// Trims blanks and tabs on both sides, then adds (add TRUE) or removes the
// trailing backslash. Add leaves an empty name, a bare drive and a name that
// already ends in a backslash alone; remove keeps a drive root and a single
// backslash. Returns FALSE when add found no room in cbName (name unchanged
// apart from the trim).
BOOL NormalizeDirSeparator(PSZ name, BOOL add, ULONG cbName );

// Steps back over trailing backslashes and then dots, cuts there and appends
// exactly one backslash.
void TrimDirTail(PSZ dir, ULONG cbDir);

// Copies the component at text (up to the next backslash or the end) into
// comp (CCH_COMPONENT bytes) followed by a backslash. Returns the characters
// consumed (the separator included when there is one), or 0 at the end of
// the text or for a component longer than any name (255 characters).
ULONG NextPathComponent(PCSZ text, PSZ comp);

// For a path ending in a backslash: drops empty and ".\" components and
// resolves "..\" against the component before it. A "..\" with nothing before
// it leaves the whole path as it was given; a component longer than any
// name ends the path before it. Never fails.
void CanonicalizePath(PSZ path);

// Resolves a typed directory (changed in place, cbText bytes) against base:
// drive, absolute or relative. Returns 1 when something of the resolved name
// exists, else 0 (also for three dots in a row and an unreadable drive).
LONG ResolveDirectory(PCSZ base, PSZ text, ULONG cbText);

// The display form of a directory path in at most about width characters:
// the drive, "\..." and the last components, always cut at a backslash.
void ShortenPathForDisplay(PCSZ path, PSZ out, ULONG cbOut, LONG width);
// Shows path so shortened as the text of dialog item id.
void ShowShortPath(HWND hwnd, ULONG id, PCSZ path, LONG width);

// Blanks into marks (restore FALSE) or marks back into blanks (restore TRUE).
void MarkBlanks(PSZ name, BOOL restore);

void SlashesToBackslashes(PSZ path);

// The buffer holds a bare file name; afterwards it holds the program's
// directory followed by that name. Returns FALSE when it does not fit.
BOOL ProgramDirFile(PSZ buf, ULONG cbBuf);

// The buffer holds the destination directory with a trailing backslash;
// appends the source name with everything from its first dot replaced by the
// translator row's target extension. Returns FALSE when it does not fit.
BOOL MakeTargetName(PSZ buf, ULONG cbBuf, PCSZ srcName);

// The size of dir\name (dir may be NULL or empty), or -1 when its status
// cannot be read. Sizes above 2^31 - 1 are reported as 2^31 - 1.
LONG FileSizeOf(PCSZ dir, PCSZ name);
