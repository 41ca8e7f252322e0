// xattr access for attributes and EAs. Every host call goes through the
// small wrappers at the top so the descriptor and path forms share one code
// path.
#include "host/xattr.h"

#include <algorithm>

#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>

#include "host/codepage.h"
#include "host/errno_map.h"

namespace os2 {
namespace {

const char kDosAttrib[] = "user.DOSATTRIB";
const char kEaFlags[] = "user.DOSEAFLAGS";

ssize_t x_get(const XTarget& t, const char* name, void* buf, size_t size) {
  return t.fd >= 0 ? fgetxattr(t.fd, name, buf, size) : getxattr(t.path.c_str(), name, buf, size);
}
int x_set(const XTarget& t, const char* name, const void* buf, size_t size) {
  return t.fd >= 0 ? fsetxattr(t.fd, name, buf, size, 0) : setxattr(t.path.c_str(), name, buf, size, 0);
}
int x_remove(const XTarget& t, const char* name) {
  return t.fd >= 0 ? fremovexattr(t.fd, name) : removexattr(t.path.c_str(), name);
}
ssize_t x_list(const XTarget& t, char* buf, size_t size) {
  return t.fd >= 0 ? flistxattr(t.fd, buf, size) : listxattr(t.path.c_str(), buf, size);
}

// Reads a whole xattr value; false with errno set when it cannot be read.
bool read_value(const XTarget& t, const char* name, std::string* out) {
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = x_get(t, name, nullptr, 0);
    if (n < 0) return false;
    out->assign((size_t)n, '\0');
    ssize_t m = x_get(t, name, n ? &(*out)[0] : nullptr, (size_t)n);
    if (m >= 0) {
      out->resize((size_t)m);
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

bool list_names(const XTarget& t, std::vector<std::string>* names) {
  names->clear();
  std::string buf;
  for (int attempt = 0; attempt < 4; ++attempt) {
    ssize_t n = x_list(t, nullptr, 0);
    if (n < 0) return errno == ENOTSUP;  // no xattrs at all: an empty list
    buf.assign((size_t)n, '\0');
    ssize_t m = x_list(t, n ? &buf[0] : nullptr, (size_t)n);
    if (m >= 0) {
      buf.resize((size_t)m);
      break;
    }
    if (errno != ERANGE) return false;
  }
  for (size_t i = 0; i < buf.size();) {
    size_t len = strlen(&buf[i]);
    names->emplace_back(&buf[i], len);
    i += len + 1;
  }
  return true;
}

bool ascii_equal_nocase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// EA part (UTF-8) of every user xattr that is an EA.
bool ea_xattr_names(const XTarget& t, std::vector<std::string>* out) {
  std::vector<std::string> names;
  if (!list_names(t, &names)) return false;
  out->clear();
  for (const std::string& n : names) {
    if (n.compare(0, 5, "user.") != 0 || n == kDosAttrib || n == kEaFlags) continue;
    out->push_back(n.substr(5));
  }
  return true;
}

// Flag records: EA part (UTF-8) -> flag byte.
std::vector<std::pair<std::string, BYTE>> parse_flags(const std::string& blob) {
  std::vector<std::pair<std::string, BYTE>> out;
  size_t i = 0;
  while (i < blob.size()) {
    BYTE f = (BYTE)blob[i++];
    size_t nul = blob.find('\0', i);
    if (nul == std::string::npos) break;
    out.emplace_back(blob.substr(i, nul - i), f);
    i = nul + 1;
  }
  return out;
}

std::string format_flags(const std::vector<std::pair<std::string, BYTE>>& recs) {
  std::string blob;
  for (const auto& r : recs) {
    if (!r.second) continue;
    blob += (char)r.second;
    blob += r.first;
    blob += '\0';
  }
  return blob;
}

BYTE flag_of(const std::vector<std::pair<std::string, BYTE>>& recs, const std::string& name) {
  for (const auto& r : recs)
    if (r.first == name) return r.second;
  return 0;
}

APIRET ea_error(int err) { return map_errno(ErrFamily::Ea, err); }

// EA names map to xattr names losslessly. A name that converts to UTF-8,
// fits the host's limit on xattr names (255 bytes with "user."), is not
// one of the platform's own names and does not start with the escape '%'
// is kept as it is. Otherwise it is escaped: "%" + the name for the
// platform's names and names starting with '%'; "%~" + a hash of the
// code-page bytes for names too long or without a UTF-8 form, the name then
// stored in front of the value, ended by a NUL.
const size_t kMaxXattrName = 255;
const char kEscape = '%';

bool reserved_part(const std::string& part) {
  return part == kDosAttrib + 5 || part == kEaFlags + 5;
}

std::string hashed_part(const std::string& cp_name) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : cp_name) h = (h ^ c) * 1099511628211ull;
  char hex[24];
  snprintf(hex, sizeof hex, "%016llx", (unsigned long long)h);
  return std::string(1, kEscape) + "~" + hex;
}

// The xattr name's part after "user." for an EA name; *indirect when the
// name travels in the value.
std::string ea_part(const std::string& cp_name, bool* indirect) {
  *indirect = false;
  std::string utf8;
  if (cp_to_utf8(cp_name, &utf8) && 5 + utf8.size() + 1 <= kMaxXattrName &&
      utf8.find('\0') == std::string::npos) {
    if (reserved_part(utf8) || utf8[0] == kEscape) return std::string(1, kEscape) + utf8;
    return utf8;
  }
  *indirect = true;
  return hashed_part(cp_name);
}

// The EA behind an xattr part and its stored value; false for a part that
// is not an EA or cannot be read back.
bool ea_of(const std::string& part, const std::string& stored, std::string* cp_name, std::string* value) {
  if (part.empty()) return false;
  if (part.size() > 1 && part[0] == kEscape && part[1] == '~') {
    size_t nul = stored.find('\0');
    if (nul == std::string::npos || nul == 0 || nul > 255) return false;
    *cp_name = stored.substr(0, nul);
    *value = stored.substr(nul + 1);
    return true;
  }
  std::string utf8 = part[0] == kEscape ? part.substr(1) : part;
  if (utf8.empty() || !utf8_to_cp(utf8, cp_name) || cp_name->size() > 255) return false;
  *value = stored;
  return true;
}

uint32_t le32(const std::string& s, size_t at) {
  const unsigned char* u = (const unsigned char*)s.data() + at;
  return u[0] | (u[1] << 8) | (u[2] << 16) | ((uint32_t)u[3] << 24);
}

}  // namespace

bool parse_dosattrib(const std::string& v, ULONG* attr) {
  if (v.size() >= 3 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
    std::string hex = v.substr(2, v.find('\0') == std::string::npos ? std::string::npos : v.find('\0') - 2);
    char* end = nullptr;
    unsigned long a = strtoul(hex.c_str(), &end, 16);
    if (end == hex.c_str()) return false;
    *attr = (ULONG)a;
    return true;
  }
  // Binary form: a 16-bit version, repeated, then the attributes (versions
  // 1 to 3) or a valid-fields word and then the attributes (4 and 5).
  if (v.size() >= 8) {
    unsigned version = (unsigned char)v[0] | ((unsigned char)v[1] << 8);
    if (version >= 1 && version <= 3) {
      *attr = le32(v, 4);
      return true;
    }
    if ((version == 4 || version == 5) && v.size() >= 12) {
      *attr = le32(v, 8);
      return true;
    }
  }
  return false;
}

namespace {

// The attribute records read last, by file, each with the change time the
// file had then. Any change of a file's xattrs gives it a new change time.
// A record is kept only when it was read well after that time (more than
// the coarsest tick of the kernel's clock), so that a later change cannot
// fall into the same tick and leave the time as it was.
struct DosBits {
  struct timespec ctime;
  ULONG bits;
};
std::mutex g_bits_lock;
std::map<std::pair<dev_t, ino_t>, DosBits> g_bits;
const size_t kMaxBits = 1024;
const long long kTickNs = 20000000;

long long ns_of(const struct timespec& t) { return (long long)t.tv_sec * 1000000000LL + t.tv_nsec; }

bool cached_bits(const struct stat& st, ULONG* bits) {
  std::lock_guard<std::mutex> hold(g_bits_lock);
  auto it = g_bits.find({st.st_dev, st.st_ino});
  if (it == g_bits.end() || ns_of(it->second.ctime) != ns_of(st.st_ctim)) return false;
  *bits = it->second.bits;
  return true;
}

void keep_bits(const struct stat& st, ULONG bits) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0 || ns_of(now) - ns_of(st.st_ctim) < kTickNs) return;
  std::lock_guard<std::mutex> hold(g_bits_lock);
  if (g_bits.size() >= kMaxBits) g_bits.clear();
  g_bits[{st.st_dev, st.st_ino}] = DosBits{st.st_ctim, bits};
}

void forget_bits(const struct stat& st) {
  std::lock_guard<std::mutex> hold(g_bits_lock);
  g_bits.erase({st.st_dev, st.st_ino});
}

}  // namespace

ULONG read_attributes(const XTarget& t, const struct stat& st, const std::string& leaf) {
  ULONG attr = 0;
  if (S_ISDIR(st.st_mode)) attr |= FILE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) attr |= FILE_READONLY;
  // A link's own status says nothing of the file its xattrs are read from.
  const bool keyed = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
  ULONG dos = 0;
  if (!keyed || !cached_bits(st, &dos)) {
    std::string v;
    errno = 0;
    bool read = read_value(t, kDosAttrib, &v);
    if (read) parse_dosattrib(v, &dos);
    // Only a definite answer is kept: a value, none, or no xattrs there.
    if (keyed && (read || errno == ENODATA || errno == ENOTSUP)) keep_bits(st, dos);
  }
  attr |= dos & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
  if (!leaf.empty() && leaf[0] == '.' && leaf != "." && leaf != "..") attr |= FILE_HIDDEN;
  return attr;
}

APIRET write_attributes(const XTarget& t, ULONG attr, bool bare) {
  struct stat st;
  int r = t.fd >= 0 ? fstat(t.fd, &st) : stat(t.path.c_str(), &st);
  if (r != 0) return map_errno(ErrFamily::Attr, errno);
  forget_bits(st);
  mode_t mode = st.st_mode & 07777;
  mode_t want = (attr & FILE_READONLY) ? (mode & ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (want != mode) {
    r = t.fd >= 0 ? fchmod(t.fd, want) : chmod(t.path.c_str(), want);
    if (r != 0) return map_errno(ErrFamily::Attr, errno);
  }
  ULONG dos = attr & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED);
  std::string old;
  ULONG old_dos = 0;
  if (bare && dos == 0) return NO_ERROR;
  bool had = read_value(t, kDosAttrib, &old) && parse_dosattrib(old, &old_dos);
  if (had && (old_dos & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED)) == dos) return NO_ERROR;
  if (!had && dos == 0) return NO_ERROR;
  char text[16];
  snprintf(text, sizeof text, "0x%x", (unsigned)dos);
  if (x_set(t, kDosAttrib, text, strlen(text)) != 0) {
    // Without user xattrs only read-only can be kept; the other bits are
    // dropped as a file system without them would.
    if (errno == ENOTSUP) return NO_ERROR;
    return map_errno(ErrFamily::Attr, errno);
  }
  return NO_ERROR;
}

ULONG fea2list_size(const std::vector<Ea>& list) {
  ULONG size = 4;
  for (size_t i = 0; i < list.size(); ++i) {
    ULONG entry = 8 + (ULONG)list[i].name.size() + 1 + (ULONG)list[i].value.size();
    if (i + 1 < list.size()) entry = (entry + 3) & ~3u;
    size += entry;
  }
  return size;
}

APIRET ea_list(const XTarget& t, std::vector<Ea>* out, bool) {
  out->clear();
  std::vector<std::string> names;
  if (!ea_xattr_names(t, &names)) return ea_error(errno);
  std::string blob;
  std::vector<std::pair<std::string, BYTE>> flags;
  if (read_value(t, kEaFlags, &blob)) flags = parse_flags(blob);
  for (const std::string& n : names) {
    std::string full = "user." + n;
    std::string stored;
    if (!read_value(t, full.c_str(), &stored)) {
      if (errno == ENODATA) continue;
      return ea_error(errno);
    }
    Ea ea;
    if (!ea_of(n, stored, &ea.name, &ea.value) || ea.value.size() > 0xFFFF) continue;
    ea.flags = flag_of(flags, n);
    out->push_back(std::move(ea));
  }
  return NO_ERROR;
}

APIRET ea_get(const XTarget& t, const std::string& name, Ea* out, bool* found) {
  *found = false;
  std::vector<Ea> all;
  APIRET rc = ea_list(t, &all, true);
  if (rc) return rc;
  for (Ea& ea : all) {
    if (ea.name == name) {
      *out = ea;
      *found = true;
      return NO_ERROR;
    }
  }
  for (Ea& ea : all) {
    if (ascii_equal_nocase(ea.name, name)) {
      *out = ea;
      *found = true;
      return NO_ERROR;
    }
  }
  return NO_ERROR;
}

APIRET ea_apply(const XTarget& t, const std::vector<Ea>& list, size_t* failed) {
  if (failed) *failed = 0;
  if (list.empty()) return NO_ERROR;
  std::vector<std::string> parts;
  if (!ea_xattr_names(t, &parts)) return ea_error(errno);
  // The EA names already there, for the replacement of a name that
  // differs only in case.
  std::vector<std::pair<std::string, std::string>> existing;  // part, EA name
  for (const std::string& p : parts) {
    std::string stored, name, value;
    if (p.size() > 1 && p[0] == kEscape && p[1] == '~') {
      if (!read_value(t, ("user." + p).c_str(), &stored)) continue;
    }
    if (ea_of(p, stored, &name, &value)) existing.emplace_back(p, name);
  }
  std::string old_blob;
  bool had_blob = read_value(t, kEaFlags, &old_blob);
  std::vector<std::pair<std::string, BYTE>> flags = parse_flags(had_blob ? old_blob : std::string());

  // What each touched xattr held before, for the roll-back.
  struct Saved {
    std::string xname;
    bool existed;
    std::string value;
  };
  std::vector<Saved> saved;
  auto save = [&](const std::string& xname) {
    for (const Saved& s : saved)
      if (s.xname == xname) return;
    Saved s{xname, false, std::string()};
    s.existed = read_value(t, xname.c_str(), &s.value);
    saved.push_back(std::move(s));
  };
  auto rollback = [&]() {
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
      if (it->existed) x_set(t, it->xname.c_str(), it->value.data(), it->value.size());
      else x_remove(t, it->xname.c_str());
    }
    if (had_blob) x_set(t, kEaFlags, old_blob.data(), old_blob.size());
    else x_remove(t, kEaFlags);
  };

  for (size_t i = 0; i < list.size(); ++i) {
    const Ea& ea = list[i];
    if (failed) *failed = i;
    bool indirect = false;
    std::string part = ea_part(ea.name, &indirect);
    for (const auto& e : existing) {
      if (e.first != part && ascii_equal_nocase(e.second, ea.name)) {
        std::string xold = "user." + e.first;
        save(xold);
        if (x_remove(t, xold.c_str()) != 0 && errno != ENODATA) {
          int err = errno;
          rollback();
          return ea_error(err);
        }
        for (auto& f : flags)
          if (f.first == e.first) f.second = 0;
      }
    }
    std::string xname = "user." + part;
    save(xname);
    std::string stored = indirect ? ea.name + std::string(1, '\0') + ea.value : ea.value;
    int r = ea.value.empty() ? x_remove(t, xname.c_str()) : x_set(t, xname.c_str(), stored.data(), stored.size());
    if (r != 0 && !(ea.value.empty() && errno == ENODATA)) {
      int err = errno;
      rollback();
      return ea_error(err);
    }
    bool set = false;
    for (auto& f : flags) {
      if (f.first == part) {
        f.second = ea.value.empty() ? 0 : ea.flags;
        set = true;
      }
    }
    if (!set && !ea.value.empty() && ea.flags) flags.emplace_back(part, ea.flags);
  }
  if (failed) *failed = list.size();
  std::string blob = format_flags(flags);
  if (blob != (had_blob ? old_blob : std::string())) {
    int r = blob.empty() ? x_remove(t, kEaFlags) : x_set(t, kEaFlags, blob.data(), blob.size());
    if (r != 0 && !(blob.empty() && errno == ENODATA)) {
      int err = errno;
      rollback();
      return ea_error(err);
    }
  }
  return NO_ERROR;
}

// The host's own xattrs of t (every name outside "user."), with their
// values, sorted.
static bool host_values(const XTarget& t, std::vector<std::pair<std::string, std::string>>* out) {
  std::vector<std::string> names;
  if (!list_names(t, &names)) return false;
  for (const std::string& n : names) {
    if (n.compare(0, 5, "user.") == 0) continue;
    std::string value;
    if (!read_value(t, n.c_str(), &value)) return false;
    out->emplace_back(n, value);
  }
  std::sort(out->begin(), out->end());
  return true;
}

bool host_xattrs_equal(const XTarget& a, const XTarget& b) {
  std::vector<std::pair<std::string, std::string>> va, vb;
  return host_values(a, &va) && host_values(b, &vb) && va == vb;
}

bool copy_attribute_record(const XTarget& from, const XTarget& to) {
  std::string value;
  if (!read_value(from, kDosAttrib, &value)) return errno == ENODATA || errno == ENOTSUP;
  return x_set(to, kDosAttrib, value.data(), value.size()) == 0;
}

APIRET ea_clear(const XTarget& t) {
  std::vector<std::string> names;
  if (!ea_xattr_names(t, &names)) return ea_error(errno);
  for (const std::string& n : names) x_remove(t, ("user." + n).c_str());
  x_remove(t, kEaFlags);
  return NO_ERROR;
}

}  // namespace os2
