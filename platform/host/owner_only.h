// Host permissions that keep a file or folder to its owner.
#pragma once
#include <os2.h>

#include <string>

namespace os2 {

// Takes group and other permissions away from host_path, which must be the
// object itself (not a link) and belong to the effective user. The checks
// and the change go through one descriptor, so the name cannot be swapped
// for a link in between. parent_exists chooses the code for a missing name.
APIRET keep_to_owner(const std::string& host_path, bool parent_exists);

}  // namespace os2
