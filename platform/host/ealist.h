// The platform's EA list records (FEA2LIST, GEA2LIST) <-> lists of EAs.
#pragma once
#include <os2.h>

#include <string>
#include <vector>

#include "host/xattr.h"

namespace os2 {

// Reads an FEA2LIST of at most max_bytes bytes (its cbList must fit). On a
// malformed list: ERROR_EA_LIST_INCONSISTENT, or ERROR_INVALID_EA_NAME for
// an empty or unterminated name, with *error_offset set to the offending
// entry's offset.
// offsets (when given) receives each entry's offset in the list.
APIRET parse_fea2list(const FEA2LIST* list, ULONG max_bytes, std::vector<Ea>* out, ULONG* error_offset,
                      std::vector<ULONG>* offsets = nullptr);

// Reads a GEA2LIST: the names asked for.
APIRET parse_gea2list(const GEA2LIST* list, std::vector<std::string>* names, ULONG* error_offset);

// Writes EAs into an FEA2LIST buffer whose cbList tells its size on entry.
// ERROR_BUFFER_OVERFLOW when they do not fit (cbList then tells the size
// needed).
APIRET write_fea2list(const std::vector<Ea>& eas, FEA2LIST* list);

}  // namespace os2
