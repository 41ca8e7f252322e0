// WinLoadPointer / WinDestroyPointer: pointer resources of the program made
// into handles of the pointer table.
#include <os2.h>

#include "host/trace.h"
#include "pm/core/wm.h"
#include "resource/pointer.h"
#include "resource/registry.h"

using namespace os2;

// Looks up a pointer resource by module and id, decodes its bytes as a PNG and turns the image
// into a handle, which WinDestroyPointer later releases.
HPOINTER APIENTRY WinLoadPointer(HWND hwndDesktop, HMODULE hmod, ULONG idres) {
  (void)hwndDesktop;
  const unsigned char* bytes = nullptr;
  ULONG size = 0;
  HPOINTER result = 0;
  if (resource_find(hmod, RT_POINTER, idres, &bytes, &size) == NO_ERROR) {
    PointerImage image;
    if (pointer_from_png(bytes, size, &image)) result = pointer_create(image);
  }
  OS2_TRACE("WinLoadPointer(%lu, %lu) -> 0x%lx", static_cast<unsigned long>(hmod),
            static_cast<unsigned long>(idres), static_cast<unsigned long>(result));
  // A missing resource, bytes that do not decode as a PNG and a create that yields 0 all leave
  // result at 0, so the caller sees one error code for the three.
  if (!result) wm::set_last_error(PMERR_RESOURCE_NOT_FOUND);
  return result;
}

BOOL APIENTRY WinDestroyPointer(HPOINTER hptr) {
  OS2_TRACE("WinDestroyPointer(0x%lx)", static_cast<unsigned long>(hptr));
  if (pointer_destroy(hptr)) return TRUE;
  wm::set_last_error(PMERR_INVALID_HPTR);
  return FALSE;
}
