// Calls on names: delete, copy, move, create and remove directories.
#include <os2.h>
#include <os2/hostmove.h>

#include "host/files.h"
#include "host/trace.h"

extern "C" {

// Passes calls that work on file and directory names to the host side. Each call traces its
// arguments, substituting "(null)" for a missing name, and then refuses null names before any host
// function could use them. DosOpenUnnamed yields a handle for a file without a name, and
// DosNameReplacing takes a handle and a name.
APIRET DosDelete(PCSZ pszFile) {
  OS2_TRACE("DosDelete(\"%s\")", pszFile ? pszFile : "(null)");
  if (!pszFile) return ERROR_INVALID_PARAMETER;
  return os2::path_delete(pszFile);
}

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  OS2_TRACE("DosCopy(\"%s\", \"%s\", 0x%x)", pszOld ? pszOld : "(null)", pszNew ? pszNew : "(null)",
            (unsigned)option);
  // Both names are needed; option is passed on without a test here.
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  return os2::path_copy(pszOld, pszNew, option);
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  OS2_TRACE("DosMove(\"%s\", \"%s\")", pszOld ? pszOld : "(null)", pszNew ? pszNew : "(null)");
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  return os2::path_move(pszOld, pszNew);
}

APIRET DosMoveReplacing(PCSZ pszOld, PCSZ pszNew) {
  OS2_TRACE("DosMoveReplacing(\"%s\", \"%s\")", pszOld ? pszOld : "(null)", pszNew ? pszNew : "(null)");
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  return os2::path_move_replacing(pszOld, pszNew);
}

APIRET DosOpenUnnamed(PCSZ pszBeside, PHFILE phf) {
  OS2_TRACE("DosOpenUnnamed(\"%s\")", pszBeside ? pszBeside : "(null)");
  // The name only gives the place, so the handle pointer is required too, as the sole way to reach
  // the new file.
  if (!pszBeside || !phf) return ERROR_INVALID_PARAMETER;
  return os2::file_open_unnamed(pszBeside, phf);
}

APIRET DosNameReplacing(HFILE hf, PCSZ pszNew) {
  OS2_TRACE("DosNameReplacing(%lu, \"%s\")", (unsigned long)hf, pszNew ? pszNew : "(null)");
  if (!pszNew) return ERROR_INVALID_PARAMETER;
  return os2::file_name_replacing(hf, pszNew);
}

APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2) {
  OS2_TRACE("DosCreateDir(\"%s\", eaop %p)", pszDirName ? pszDirName : "(null)", (void*)peaop2);
  // Only the name is required. A null peaop2 is let through to dir_create.
  if (!pszDirName) return ERROR_INVALID_PARAMETER;
  return os2::dir_create(pszDirName, peaop2);
}

APIRET DosDeleteDir(PCSZ pszDir) {
  OS2_TRACE("DosDeleteDir(\"%s\")", pszDir ? pszDir : "(null)");
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  return os2::dir_delete(pszDir);
}

}  // extern "C"
