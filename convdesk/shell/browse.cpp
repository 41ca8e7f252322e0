// The directory browse dialog. The dialog itself is not built yet: until it
// is, browsing reports DID_ERROR and leaves the directory unchanged, so the
// Browse buttons change nothing.
#include "browse.h"

ULONG BrowseHeading;

ULONG BrowseDirectory(HWND, PSZ)
{
  return DID_ERROR;
}
