// Path scanning that knows double-byte characters: the second byte of a
// double-byte character is never taken for a backslash, colon, wildcard or
// letter.
#pragma once
#include <os2.h>

// Fills the lead-byte table from the code page's double-byte ranges.
void LoadLeadBytes();
int IsLeadByte(BYTE b);

// Offset of the first byte of the last component (after the last "\" or
// "/", both separators of the platform).
ULONG LastComponent(PCSZ path);
// True when the last character (not a second byte) is ch.
int EndsWithChar(PCSZ path, CHAR ch);
// True when any single-byte character of s is ch.
int HoldsChar(PCSZ s, CHAR ch);
// True when the last component holds "*" or "?".
int LastHasWildcard(PCSZ path);
// True when path starts with a drive letter and a colon.
int HasDrive(PCSZ path);
// Upper-cases single-byte letters in place.
void UpperCase(PCHAR s);
// Compares without regard to case; 0 when equal.
int CompareNoCase(PCSZ a, PCSZ b);
// True when a component of name (between "\" or "/") is "..".
int HasParentComponent(PCSZ name);
// Appends tail to buf (size UNPACK_PATH); false when the result would not
// fit the path limit.
int AppendPath(PCHAR buf, PCSZ tail);
// True when a relative path's ".." components climb above its drive's
// root (from the drive's current directory): the drive table cannot reach
// such a place.
int ClimbsAboveDrive(PCSZ path);
