// National language support: double-byte ranges, case mapping and code
// pages; and the machine mode.
#include <os2.h>

#include <cstdlib>
#include <cstring>

#include "host/codepage.h"
#include "host/trace.h"

namespace {

// The code page a COUNTRYCODE names (0 = the process code page), or 0 when
// the layer has no tables for it.
ULONG codepage_of(PCOUNTRYCODE pcc) {
  // A null pointer and a code page of 0 both fall back to the process code page.
  ULONG cp = pcc && pcc->codepage ? pcc->codepage : os2::process_codepage();
  return os2::codepage_known(cp) ? cp : 0;
}

const ULONG kPrepared[] = {437, 850};

}  // namespace

extern "C" {

APIRET DosQueryDBCSEnv(ULONG cb, PCOUNTRYCODE pcc, PCHAR pBuf) {
  OS2_TRACE("DosQueryDBCSEnv(%u, cp %u)", (unsigned)cb, pcc ? (unsigned)pcc->codepage : 0u);
  if (!pcc || !pBuf) return ERROR_INVALID_PARAMETER;
  ULONG cp = codepage_of(pcc);
  if (!cp) return ERROR_NLS_NO_CTRY_CODE;
  size_t n = 0;
  const os2::LeadRange* r = os2::lead_ranges(cp, &n);
  // Each range takes two bytes and a zero pair ends the list: one range needs 4 bytes, none needs
  // 2. A smaller buffer is refused before anything is written.
  ULONG need = (ULONG)(n * 2 + 2);
  if (cb < need) return ERROR_NLS_TABLE_TRUNCATED;
  for (size_t i = 0; i < n; ++i) {
    pBuf[2 * i] = (CHAR)r[i].first;
    pBuf[2 * i + 1] = (CHAR)r[i].last;
  }
  pBuf[2 * n] = 0;
  pBuf[2 * n + 1] = 0;
  return NO_ERROR;
}

APIRET DosMapCase(ULONG cb, PCOUNTRYCODE pcc, PCHAR pch) {
  OS2_TRACE("DosMapCase(%u, cp %u)", (unsigned)cb, pcc ? (unsigned)pcc->codepage : 0u);
  if (!pcc || (!pch && cb)) return ERROR_INVALID_PARAMETER;
  ULONG cp = codepage_of(pcc);
  if (!cp) return ERROR_NLS_NO_CTRY_CODE;
  // Maps within the caller's buffer, over cb bytes, so no terminator is needed.
  os2::map_upper(pch, cb, cp);
  return NO_ERROR;
}

APIRET DosQueryCp(ULONG cb, PULONG arCP, PULONG pcCP) {
  OS2_TRACE("DosQueryCp(%u)", (unsigned)cb);
  if (!arCP || !pcCP) return ERROR_INVALID_PARAMETER;
  // The current code page comes first, then the prepared ones, so it can appear twice: with 850
  // active the list is 850, 437, 850.
  ULONG list[3] = {os2::process_codepage(), kPrepared[0], kPrepared[1]};
  ULONG count = 3;
  if (cb < sizeof(ULONG)) return ERROR_CPLIST_TOO_SMALL;
  // Division drops a partial entry. With cb 8, two entries are copied, the returned size is 8
  // bytes and the result still says the list was too small.
  ULONG fit = cb / sizeof(ULONG) < count ? cb / sizeof(ULONG) : count;
  memcpy(arCP, list, fit * sizeof(ULONG));
  *pcCP = fit * sizeof(ULONG);
  return fit < count ? ERROR_CPLIST_TOO_SMALL : NO_ERROR;
}

APIRET16 DosGetMachineMode(PBYTE pMachMode) {
  OS2_TRACE("DosGetMachineMode");
  if (!pMachMode) return ERROR_INVALID_PARAMETER;
  // The variable is read on every call, and only the exact value "1" selects real mode.
  const char* v = getenv("OS2_REALMODE");
  *pMachMode = v && strcmp(v, "1") == 0 ? MODE_REALMODE : MODE_PROTECTMODE;
  return NO_ERROR;
}

}  // extern "C"
