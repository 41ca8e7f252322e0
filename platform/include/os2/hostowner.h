// An extension of this layer for programs that keep files of their own in a
// place others may reach (an installer's temporary folder): a file or
// folder kept to its owner. The system the layer re-creates has no such
// call.
#pragma once
#include "os2/types.h"

#ifdef __cplusplus
extern "C" {
#endif

// Keeps the file or folder to the user who runs the program: takes the
// group's and others' host permissions away. Refuses, with
// ERROR_ACCESS_DENIED and without a change, a symbolic link (the name must
// be the object itself, not a way to another place) and an object that
// belongs to another user. Returns 0, ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED, or the path mapping's codes.
APIRET DosSetOwnerOnly(PCSZ pszPathName);

#ifdef __cplusplus
}
#endif
