// An extension of this layer for programs that write a file's new contents
// beside it first (a restore that decodes files ahead of their turn): the
// finished file takes the old one's place when that gives exactly what
// replacing the old file in place would. The system the layer re-creates
// has no such call.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Moves the closed file pszOld over pszNew, in the same drive, when the
// outcome equals that of opening pszNew with OPEN_ACTION_CREATE_IF_NEW |
// OPEN_ACTION_REPLACE_IF_EXISTS, FILE_NORMAL, write-only and
// OPEN_SHARE_DENYREADWRITE, then giving it pszOld's contents, date and
// EAs: pszNew is missing or a symbolic link (which that open removes as
// well), or a writable regular file of one host link, open nowhere in a way
// that denies the open, with pszOld's host permissions, owner and host
// xattrs. The move then keeps pszNew's host spelling, attribute record
// (set to the normal attribute) and last-access time, and drops its EAs.
// Returns 0, or with nothing moved: the path mapping's codes,
// ERROR_ACCESS_DENIED (a directory, a read-only file), ERROR_SHARING_VIOLATION,
// ERROR_NOT_SAME_DEVICE, ERROR_NOT_SUPPORTED (a replace in place would
// leave something else: the caller replaces the file itself), or the
// host's refusal of the move.
APIRET DosMoveReplacing(PCSZ pszOld, PCSZ pszNew);

// Opens a new, empty file without a name in the directory that holds the
// path pszBeside (which need not exist), write-only, for DosNameReplacing
// to name once it is complete. Until then no other program can reach it,
// and closing the handle removes it, wherever its directory has been moved
// meanwhile and however the process ends. Returns 0; ERROR_NOT_SUPPORTED
// where the file system has no such files (the caller makes a named file
// instead); or the path mapping's and the open's codes.
APIRET DosOpenUnnamed(PCSZ pszBeside, PHFILE phf);

// Names the unnamed file hf pszNew, on the same drive, where
// DosMoveReplacing would move a closed file of its contents there and with
// the same outcome; hf stays open (close it as usual). Returns 0, or with
// nothing named: ERROR_INVALID_HANDLE (hf is no unnamed file, or has been
// named already) or DosMoveReplacing's codes.
APIRET DosNameReplacing(HFILE hf, PCSZ pszNew);

#ifdef __cplusplus
}
#endif
