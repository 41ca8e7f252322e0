// A translator library under the right file name but with the wrong entry
// point name: the run must say it cannot find the procedure.
#include <os2.h>

extern "C" __attribute__((visibility("default"))) ULONG APIENTRY Translate_File(HWND, PCSZ, PCSZ, ULONG, PCHAR)
{
  return 0;
}
