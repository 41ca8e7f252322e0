// File operations behind the control program's file calls. Arguments are
// checked by the callers (the Dos entry points); these do the host work and
// return the platform's codes.
#pragma once
#include <os2.h>

#include <sys/stat.h>

#include <string>

#include "host/pathmap.h"

namespace os2 {

APIRET file_open(PCSZ path, HFILE* out, ULONG* action, ULONG size, ULONG attr, ULONG flags, ULONG mode,
                 PEAOP2 eaop);
APIRET file_close(HFILE h);
APIRET file_read(HFILE h, void* buf, ULONG cb, ULONG* actual);
APIRET file_write(HFILE h, const void* buf, ULONG cb, ULONG* actual);
APIRET file_seek(HFILE h, LONG distance, ULONG method, ULONG* actual);
APIRET file_set_size(HFILE h, ULONG size);
APIRET file_flush(HFILE h);
APIRET file_dup(HFILE h, HFILE* out);

APIRET path_delete(PCSZ path);
APIRET path_move(PCSZ from, PCSZ to);
APIRET path_copy(PCSZ from, PCSZ to, ULONG option);
APIRET path_move_replacing(PCSZ from, PCSZ to);
// The checks of a move of the new file (descriptor nfd, status sn) over an
// existing object leaf of the directory dir_fd (status so, host path host):
// 0 when the move leaves what a replace in place would leave, with the
// new file's attribute record and last-access time made the old one's.
// The opens made (wfd, lock_fd, -1 when not made) hold the old file's
// sharing markers until the caller closes them.
APIRET replace_equals_move(int dir_fd, const char* leaf, const struct stat& so, int nfd, const struct stat& sn,
                           const std::string& host, int* wfd, int* lock_fd);
// The unnamed files of hostmove.h.
APIRET file_open_unnamed(PCSZ beside, HFILE* out);
APIRET file_name_replacing(HFILE h, PCSZ to);
APIRET dir_create(PCSZ path, PEAOP2 eaop);
APIRET dir_delete(PCSZ path);

// Applies the FEA2LIST of an EAOP2 to a host object on a drive; fills
// eaop->oError on a malformed list or on the entry the host could not take.
// ERROR_EAS_NOT_SUPPORTED on a drive marked noea or a host file system
// without user xattrs; ERROR_EAS_DIDNT_FIT when a name or value (or the
// whole list) is too large for the host.
APIRET apply_eaop(int drive, int fd, const std::string& host, PEAOP2 eaop);

// Write verification (DosSetVerify): every write is synced while it is on.
void set_verify(bool on);
bool verify_on();

}  // namespace os2
