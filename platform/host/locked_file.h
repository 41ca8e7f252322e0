// Whole-file reads and locked, atomic rewrites of small host files (the
// profiles): a writer takes an exclusive lock on a sidecar "<file>.lock",
// re-reads the file, changes it and replaces it by writing a temporary file
// in the same directory and renaming it over the old one. Readers take no
// lock: a rename is atomic, so a reader sees the old or the new file whole.
#pragma once
#include <string>

namespace os2 {

// Reads the whole file. Returns 0 and sets *exists; a missing file is not an
// error (empty data, *exists false). Otherwise returns the errno value.
int host_read_whole_file(const std::string& path, std::string* data, bool* exists);

// Under the lock: reads the file (empty when missing), calls update(data,
// context); when update returns 1 writes the result atomically, when it
// returns 0 leaves the file untouched, and when it returns -1 gives up with
// EINVAL. A file without its owner's write permission is read-only: EACCES,
// untouched. Creates missing parent directories. Returns 0 or an errno value.
int host_update_file_locked(const std::string& path,
                            int (*update)(std::string* data, void* context), void* context);

// $XDG_CONFIG_HOME, else $HOME/.config, else "." (never empty).
std::string host_config_dir();

}  // namespace os2
