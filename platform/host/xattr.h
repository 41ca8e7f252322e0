// File attributes and extended attributes kept in the host's xattrs.
//
// Attributes: read-only is the owner's write permission; hidden, system and
// archived live in the xattr user.DOSATTRIB in text form ("0x22"); it is
// read in that form and in the binary form other tools write. Names
// starting with '.' count as hidden.
//
// Extended attributes: EA "NAME" is the xattr "user.NAME" (name in UTF-8),
// value unchanged. The mapping is lossless: a name that is one of the
// platform's own xattr names or starts with '%' is stored as "user.%NAME";
// a name whose UTF-8 form does not fit the host's 255-byte limit on xattr
// names (or has no UTF-8 form) is stored as "user.%~" and a hash of the
// name, the name itself in front of the value, ended by a NUL. Flags are kept losslessly in the companion xattr
// user.DOSEAFLAGS: one record per EA with a non-zero flag byte, made of the
// flag byte, the xattr name's EA part and a NUL. Neither user.DOSATTRIB nor
// user.DOSEAFLAGS is ever listed as an EA. EA names compare without regard
// to case; setting an EA replaces one whose name differs only in case.
#pragma once
#include <os2.h>
#include <sys/stat.h>

#include <string>
#include <vector>

namespace os2 {

// An xattr target: an open descriptor (fd >= 0) or a host path.
struct XTarget {
  int fd = -1;
  std::string path;
};

struct Ea {
  std::string name;  // platform form (code page)
  BYTE flags = 0;
  std::string value;
};

// Attribute word of a file (FILE_* bits) from its stat data, its xattrs and
// its leaf name (host form).
ULONG read_attributes(const XTarget& t, const struct stat& st, const std::string& leaf);
// Sets read-only, hidden, system and archived; other bits are ignored.
// bare: the object is known to have no attribute record yet (this call's
// caller just created it), so none is read when no bit needs one.
APIRET write_attributes(const XTarget& t, ULONG attr, bool bare = false);

// Parses a user.DOSATTRIB value in text or binary form; false when neither.
bool parse_dosattrib(const std::string& value, ULONG* attr);

// Lists the EAs of a file (values read when with_values).
APIRET ea_list(const XTarget& t, std::vector<Ea>* out, bool with_values);
// Reads one EA by name (case-insensitive); *found false when it is missing.
APIRET ea_get(const XTarget& t, const std::string& name, Ea* out, bool* found);
// Applies a list: an empty value removes the EA. All or nothing: when any
// step fails, what was changed is restored. The host's lack of room for the
// list (E2BIG, ENOSPC) gives ERROR_EAS_DIDNT_FIT, the lack of user xattrs
// (ENOTSUP) ERROR_EAS_NOT_SUPPORTED; *failed (when given) is then the index
// of the EA that could not be set.
APIRET ea_apply(const XTarget& t, const std::vector<Ea>& list, size_t* failed = nullptr);
// True when a and b hold the same xattrs outside the user namespace (the
// host's own: access lists, security labels), values included.
bool host_xattrs_equal(const XTarget& a, const XTarget& b);
// Gives to the attribute record that from has, if any; false when that
// cannot be done.
bool copy_attribute_record(const XTarget& from, const XTarget& to);
// Removes every EA (used when a file is replaced).
APIRET ea_clear(const XTarget& t);

// Size of the FEA2LIST that holds the given EAs (4 for none).
ULONG fea2list_size(const std::vector<Ea>& list);

}  // namespace os2
