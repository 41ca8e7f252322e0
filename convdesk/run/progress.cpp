// The progress dialog and its worker are not built yet: until they are, a run
// translates nothing and reports DID_ERROR; the main window then goes on as
// after any run (selection cleared, names released, SrcDir restored).
#include "progress.h"

ULONG RunProgressDialog(HWND)
{
  return DID_ERROR;
}
