// WinLoadString: string-table entries of the program, stored one per id.
#include <cstring>

#include <os2.h>

#include "host/trace.h"
#include "pm/core/wm.h"
#include "resource/registry.h"

using namespace os2;

// Copies one string resource into the caller's buffer, cut to fit and zero-terminated, and returns
// the length without the terminator.
LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
  (void)hab;
  if (!pchBuffer || cchMax <= 0) return 0;
  // Emptied before the lookup, so the buffer holds a valid string even when the id is missing.
  pchBuffer[0] = '\0';
  const unsigned char* bytes = nullptr;
  ULONG size = 0;
  if (resource_find(hmod, RT_STRING, id, &bytes, &size) != NO_ERROR || size == 0) {
    OS2_TRACE("WinLoadString(%lu) -> missing", static_cast<unsigned long>(id));
    wm::set_last_error(PMERR_RESOURCE_NOT_FOUND);
    return 0;
  }
  // The stored text ends with its zero byte.
  size_t length = strnlen(reinterpret_cast<const char*>(bytes), size);
  // One byte is kept for the terminator: with cchMax 5, "Hello!" is cut to "Hell" and 4 is
  // returned.
  size_t copied = length < static_cast<size_t>(cchMax - 1) ? length : static_cast<size_t>(cchMax - 1);
  std::memcpy(pchBuffer, bytes, copied);
  pchBuffer[copied] = '\0';
  OS2_TRACE("WinLoadString(%lu) -> \"%s\"", static_cast<unsigned long>(id), pchBuffer);
  return static_cast<LONG>(copied);
}
