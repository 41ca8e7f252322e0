// File search (DosFindFirst/Next/Close): wildcard matching and the search
// handles.
#pragma once
#include <os2.h>

#include <string>

namespace os2 {

// The platform's wildcard rules, without regard to case: '*' any run of
// characters, '?' one character (a double-byte character counts as one), a
// trailing ".*" also matches names without a dot ("*.*" matches every
// name), and a trailing "." matches a name without an extension.
bool wildcard_match(const std::string& pattern, const std::string& name);

APIRET find_first(PCSZ search_path, PHDIR phdir, ULONG attr, PVOID buf, ULONG cb, PULONG count, ULONG level);
APIRET find_next(HDIR hdir, PVOID buf, ULONG cb, PULONG count);
APIRET find_close(HDIR hdir);

}  // namespace os2
