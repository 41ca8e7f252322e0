// Resources of the program's own module: DosGetResource and its companions
// over the table the resource compiler's output registers. The bytes are
// read-only and live as long as the program, so freeing only checks the
// pointer.
#include <os2.h>

#include "host/trace.h"
#include "resource/registry.h"

using namespace os2;

APIRET APIENTRY DosGetResource(HMODULE hmod, ULONG idType, ULONG idName, PPVOID ppb) {
  OS2_TRACE("DosGetResource(%lu, %lu, %lu)", static_cast<unsigned long>(hmod),
            static_cast<unsigned long>(idType), static_cast<unsigned long>(idName));
  if (!ppb) return ERROR_INVALID_PARAMETER;
  const unsigned char* bytes = nullptr;
  ULONG rc = resource_find(hmod, idType, idName, &bytes, nullptr);
  if (rc != NO_ERROR) return rc;
  *ppb = const_cast<unsigned char*>(bytes);
  return NO_ERROR;
}

APIRET APIENTRY DosQueryResourceSize(HMODULE hmod, ULONG idt, ULONG idn, PULONG pulsize) {
  OS2_TRACE("DosQueryResourceSize(%lu, %lu, %lu)", static_cast<unsigned long>(hmod),
            static_cast<unsigned long>(idt), static_cast<unsigned long>(idn));
  if (!pulsize) return ERROR_INVALID_PARAMETER;
  return resource_find(hmod, idt, idn, nullptr, pulsize);
}

APIRET APIENTRY DosFreeResource(PVOID pb) {
  OS2_TRACE("DosFreeResource(%p)", pb);
  return resource_known(pb) ? NO_ERROR : ERROR_INVALID_ADDRESS;
}
