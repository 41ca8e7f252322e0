// The host's execute permission of a file, for DosSetExecutable.
#pragma once
#include <os2.h>

#include <string>

namespace os2 {

// Adds execute permission for the owner, and for the group and others
// where they may read the file. Returns the platform's code.
APIRET grant_execute(const std::string& host_path);

}  // namespace os2
