// Mapping between the platform's paths (drive letter, colon, backslashes, in
// the process code page) and host paths (UTF-8).
//
// A path is made absolute with the drive's current directory, "." and ".."
// are resolved lexically within the drive (".." at the root stays at the
// root), and each component is looked up as given first and, when missing,
// without regard to ASCII case in a table of the directory's names (built by
// one scan and kept while the directory is unchanged, the platform's own
// creations entered as they happen, so creating many files costs no rescan
// per file). Missing
// components keep the case they were given, so new files keep theirs.
#pragma once
#include <sys/stat.h>
#include <os2.h>

#include <memory>
#include <string>

namespace os2 {

// A descriptor of a directory, reached beneath its drive's root without
// following a link; closed when the last holder lets it go.
struct KeptDir {
  int fd = -1;
  explicit KeptDir(int f) : fd(f) {}
  ~KeptDir();
  KeptDir(const KeptDir&) = delete;
  KeptDir& operator=(const KeptDir&) = delete;
};

struct MappedPath {
  int drive = 0;             // 1 = A
  std::string os2;           // full platform path, "C:\DIR\Name"
  std::string host;          // host path
  std::string leaf;          // last component, platform form ("" for a root)
  std::string given_leaf;    // last component exactly as the caller gave it
  bool is_root = false;      // the path names the drive's root
  bool exists = false;       // the host object exists
  bool parent_exists = false;  // the directory that holds it exists
  // When the path was found exactly as given: the object's own status (links
  // not followed), taken while mapping, so callers need not ask again.
  bool have_leaf_status = false;
  struct stat leaf_status;
  // The last component is known to have no entry under any case: a status
  // query of the host path would only say so again.
  bool leaf_missing = false;
  // When the directory that holds the leaf was found as spelled while the
  // leaf was not (or was not looked for): its status (links followed).
  bool have_dir_status = false;
  struct stat dir_status;
};

enum : unsigned {
  MAP_WILDCARD_LEAF = 1,  // the last component may hold '*' and '?' (kept, not looked up)
  // The caller creates the leaf exclusively when it is free, which tells
  // for itself whether the name exists as spelled: the leaf is then only
  // looked up in the directory's name table (for a name that differs in
  // case), and a missing leaf may in fact exist under its own spelling.
  MAP_CREATING = 2,
};

// Maps a platform path. Results: NO_ERROR; ERROR_INVALID_DRIVE (drive not in
// the table); ERROR_FILENAME_EXCED_RANGE (path or component too long);
// ERROR_INVALID_NAME (characters the platform forbids in names, wildcards
// outside an allowed leaf, bytes with no host form); ERROR_PATH_NOT_FOUND
// (an empty path).
APIRET map_path(PCSZ path, MappedPath* out, unsigned flags = 0);

// Splits a host path into the most specific drive containing it and the
// directory below its root in the platform's form (no leading '\').
// ERROR_PATH_NOT_FOUND when no drive contains it or a name has no form in
// the code page.
APIRET host_to_os2_parts(const std::string& host, int* drive, std::string* dir);
// The same as a full platform path ("C:\DIR").
APIRET host_to_os2(const std::string& host, std::string* os2path);

// Host name of an entry of directory host_dir matching name (platform form)
// exactly or without regard to ASCII case; false when there is none.
bool find_entry_nocase(const std::string& host_dir, const std::string& name_utf8, std::string* found);

// Tells the lookup that the platform has just created the host object
// host, so the directory's name table stays current without a rescan.
// dir_fd, when not -1, is a descriptor of the directory that holds it; when
// that is kept (dir), the table keeps it too for the next change there.
void note_created(const std::string& host, int dir_fd, const std::shared_ptr<KeptDir>& dir = nullptr);

// The kept descriptor of host_dir, when the directory's status now (st, by
// its path) is still the one taken through that descriptor after the
// platform's last change there: the same directory, unchanged, unmoved (a
// move changes its change time). Null otherwise.
std::shared_ptr<KeptDir> kept_dir(const std::string& host_dir, const struct stat& st);

// True when a name (platform form) holds only characters the platform
// allows in names: a host name that is not is left out of listings, since
// the program could not name that file again (a host name holding '\' would
// even name another file).
bool listable_name(const std::string& name);
bool valid_component(const std::string& name);

// True when the component holds '*' or '?' (DBCS-aware).
bool has_wildcards(const std::string& component);

}  // namespace os2
