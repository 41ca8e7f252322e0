// The layer's owner-only call (os2/hostowner.h).
#include <os2.h>
#include <os2/hostowner.h>

#include "host/owner_only.h"
#include "host/pathmap.h"
#include "host/trace.h"

extern "C" {

// Maps the path to its host form, then passes that and whether the parent directory exists to
// keep_to_owner. A mapping error returns at once.
APIRET DosSetOwnerOnly(PCSZ pszPathName) {
  OS2_TRACE("DosSetOwnerOnly(\"%s\")", pszPathName ? pszPathName : "(null)");
  if (!pszPathName) return ERROR_INVALID_PARAMETER;
  os2::MappedPath mapped;
  APIRET rc = os2::map_path(pszPathName, &mapped);
  if (rc) return rc;
  return os2::keep_to_owner(mapped.host, mapped.parent_exists);
}

}  // extern "C"
