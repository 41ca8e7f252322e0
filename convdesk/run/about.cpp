// The About dialog. Its procedure is not built yet: until it is, the menu
// item opens nothing and the result is DID_ERROR.
#include "about.h"

ULONG ShowAboutDialog(HWND)
{
  return DID_ERROR;
}
