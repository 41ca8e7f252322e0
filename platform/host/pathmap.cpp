// Path mapping. Scanning is DBCS-aware throughout: the second byte of a
// double-byte character (which may be 0x5C, the backslash) never counts as a
// separator or a forbidden character.
#include "host/pathmap.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/codepage.h"
#include "host/drives.h"
#include "host/name_table.h"

namespace os2 {
namespace {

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

// Splits at '\' and '/', skipping the second byte of double-byte characters.
std::vector<std::string> split(const char* s) {
  std::vector<std::string> parts;
  std::string cur;
  for (size_t i = 0; s[i]; ++i) {
    unsigned char b = s[i];
    if (is_lead_byte(b) && s[i + 1]) {
      cur += s[i];
      cur += s[++i];
      continue;
    }
    if (b == '\\' || b == '/') {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += s[i];
    }
  }
  parts.push_back(cur);
  return parts;
}

}  // namespace

// Characters the platform forbids in a name (wildcards handled apart).
bool valid_component(const std::string& c) {
  for (size_t i = 0; i < c.size(); ++i) {
    unsigned char b = c[i];
    if (is_lead_byte(b) && i + 1 < c.size()) {
      ++i;
      continue;
    }
    if (b < 0x20 || b == '<' || b == '>' || b == '|' || b == '"' || b == ':') return false;
  }
  return true;
}

bool listable_name(const std::string& c) {
  if (!valid_component(c) || has_wildcards(c)) return false;
  for (size_t i = 0; i < c.size(); ++i) {
    unsigned char b = c[i];
    if (is_lead_byte(b) && i + 1 < c.size()) {
      ++i;
      continue;
    }
    if (b == '\\' || b == '/') return false;
  }
  return true;
}

namespace {

std::string host_join(const std::string& dir, const std::string& name) {
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

// One scan without a table, for a process that looks into very many
// directories.
bool find_entry_nocase_scan(const std::string& host_dir, const std::string& name_utf8, std::string* found) {
  DIR* d = opendir(host_dir.c_str());
  if (!d) return false;
  bool hit = false;
  while (struct dirent* e = readdir(d)) {
    if (ascii_equal_nocase(e->d_name, name_utf8)) {
      *found = e->d_name;
      hit = true;
      break;
    }
  }
  closedir(d);
  return hit;
}

bool is_dir(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

bool has_wildcards(const std::string& c) {
  for (size_t i = 0; i < c.size(); ++i) {
    unsigned char b = c[i];
    if (is_lead_byte(b) && i + 1 < c.size()) {
      ++i;
      continue;
    }
    if (b == '*' || b == '?') return true;
  }
  return false;
}

namespace {

// The names of one directory, valid while the directory's identity and
// change times are the ones recorded. A change by another process gets a
// newer change time than the one last read (the kernel's fine-grained
// timestamps once a time has been queried); on a kernel without them a
// change within the same clock tick may go unseen until the next one,
// which at worst lets a name be created beside one that differs only in
// case.
struct DirNames {
  dev_t dev = 0;
  ino_t ino = 0;
  struct timespec mtime = {0, 0};
  struct timespec ctime = {0, 0};
  NameTable names;
  // The directory's descriptor, when the times above were taken through it.
  std::shared_ptr<KeptDir> kept;
};

std::mutex g_names_lock;
std::unordered_map<std::string, DirNames> g_names;
const size_t kMaxDirs = 64;

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool current(const DirNames& d, const struct stat& st) {
  return d.dev == st.st_dev && d.ino == st.st_ino && same_time(d.mtime, st.st_mtim) && same_time(d.ctime, st.st_ctim);
}

void record_stat(DirNames* d, const struct stat& st) {
  d->dev = st.st_dev;
  d->ino = st.st_ino;
  d->mtime = st.st_mtim;
  d->ctime = st.st_ctim;
}

// Scans the directory into a fresh table; false when it cannot be read
// or held (the table is then empty and stale).
bool scan(const std::string& host_dir, const struct stat& st, DirNames* d) {
  *d = DirNames();
  DIR* dir = opendir(host_dir.c_str());
  if (!dir) return false;
  bool held = true;
  while (struct dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (!(held = d->names.add(name))) break;
  }
  closedir(dir);
  if (!held) {
    *d = DirNames();
    return false;
  }
  record_stat(d, st);
  return true;
}

}  // namespace

KeptDir::~KeptDir() {
  if (fd >= 0) close(fd);
}

void note_created(const std::string& host, int dir_fd, const std::shared_ptr<KeptDir>& kept) {
  size_t slash = host.rfind('/');
  if (slash == std::string::npos) return;
  std::string dir = slash == 0 ? "/" : host.substr(0, slash);
  std::string leaf = host.substr(slash + 1);
  struct stat st;
  if ((dir_fd >= 0 ? fstat(dir_fd, &st) : stat(dir.c_str(), &st)) != 0) return;
  std::lock_guard<std::mutex> hold(g_names_lock);
  auto it = g_names.find(dir);
  if (it == g_names.end() || it->second.dev != st.st_dev || it->second.ino != st.st_ino) return;
  if (!it->second.names.add(leaf)) {
    g_names.erase(it);
    return;
  }
  record_stat(&it->second, st);
  it->second.kept = kept && kept->fd == dir_fd ? kept : nullptr;
}

std::shared_ptr<KeptDir> kept_dir(const std::string& host_dir, const struct stat& st) {
  std::lock_guard<std::mutex> hold(g_names_lock);
  auto it = g_names.find(host_dir);
  if (it == g_names.end() || !current(it->second, st)) return nullptr;
  return it->second.kept;
}

// The lookup with the directory's stat data already at hand (dir_st) or
// not (nullptr).
// trust_exact: the table's word on the name as spelled is taken as it is
// (the caller's exclusive create tells for itself).
static bool find_entry(const std::string& host_dir, const std::string& name_utf8, std::string* found,
                       const struct stat* dir_st, bool exact_missing = false, bool trust_exact = false) {
  struct stat st;
  if (!exact_missing && !trust_exact && lstat(host_join(host_dir, name_utf8).c_str(), &st) == 0) {
    *found = name_utf8;
    return true;
  }
  struct stat dst;
  if (dir_st) dst = *dir_st;
  else if (stat(host_dir.c_str(), &dst) != 0) return false;
  std::lock_guard<std::mutex> hold(g_names_lock);
  DirNames& d = g_names[host_dir];
  bool fresh = false;
  if (!current(d, dst)) {
    if (g_names.size() > kMaxDirs) {
      g_names.clear();
      return find_entry_nocase_scan(host_dir, name_utf8, found);
    }
    if (!scan(host_dir, dst, &d)) return find_entry_nocase_scan(host_dir, name_utf8, found);
    fresh = true;
  }
  for (int pass = 0; pass < 2; ++pass) {
    const char* hit = d.names.find(name_utf8);
    if (!hit) return false;
    std::string spelled = hit;
    if (trust_exact && spelled == name_utf8) {
      *found = spelled;
      return true;
    }
    if (lstat(host_join(host_dir, spelled).c_str(), &st) == 0) {
      *found = spelled;
      return true;
    }
    // Gone since (a name removed within the same tick of the clock).
    if (fresh || !scan(host_dir, dst, &d)) return false;
    fresh = true;
  }
  return false;
}

bool find_entry_nocase(const std::string& host_dir, const std::string& name_utf8, std::string* found) {
  return find_entry(host_dir, name_utf8, found, nullptr);
}

APIRET map_path(PCSZ path, MappedPath* out, unsigned flags) {
  *out = MappedPath();
  if (!path || !*path) return ERROR_PATH_NOT_FOUND;
  if (strlen(path) >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  const char* p = path;
  int drive;
  unsigned char c0 = p[0];
  if (((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z')) && p[1] == ':') {
    drive = (c0 & ~0x20) - 'A' + 1;
    p += 2;
  } else {
    drive = current_drive();
  }
  DriveInfo info;
  if (!drive_info(drive, &info)) return ERROR_INVALID_DRIVE;

  std::vector<std::string> comps;
  if (*p != '\\' && *p != '/') {
    std::string cwd = drive_cwd(drive);
    if (!cwd.empty()) comps = split(cwd.c_str());
  }
  std::vector<std::string> given = split(p);
  for (size_t i = 0; i < given.size(); ++i) {
    const std::string& c = given[i];
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      if (!comps.empty()) comps.pop_back();
      continue;
    }
    if (c.size() >= CCHMAXPATHCOMP) return ERROR_FILENAME_EXCED_RANGE;
    if (!valid_component(c)) return ERROR_INVALID_NAME;
    bool last = true;
    for (size_t j = i + 1; j < given.size(); ++j)
      if (!given[j].empty() && given[j] != ".") last = false;
    if (has_wildcards(c) && !(last && (flags & MAP_WILDCARD_LEAF))) return ERROR_INVALID_NAME;
    comps.push_back(c);
  }

  out->drive = drive;
  out->is_root = comps.empty();
  std::string host = info.root;
  std::string os2path = std::string(1, (char)('A' + drive - 1)) + ":\\";
  // A path whose every component is named exactly as on the host needs one
  // look: its object's own status, which also shows every directory above.
  bool exact_missing = false;
  const bool creating = (flags & MAP_CREATING) && comps.size() > 1;
  if (!creating && !comps.empty() && !((flags & MAP_WILDCARD_LEAF) && has_wildcards(comps.back()))) {
    std::string whole = host;
    bool converted = true;
    for (size_t i = 0; i < comps.size() && converted; ++i) {
      std::string utf8;
      converted = cp_to_utf8(comps[i], &utf8);
      whole = host_join(whole, utf8);
    }
    if (converted && lstat(whole.c_str(), &out->leaf_status) == 0) {
      for (size_t i = 0; i < comps.size(); ++i) {
        os2path += comps[i];
        if (i + 1 < comps.size()) os2path += '\\';
      }
      if (os2path.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
      out->have_leaf_status = true;
      out->exists = true;
      out->parent_exists = true;
      out->given_leaf = comps.back();
      out->leaf = comps.back();
      out->host = whole;
      out->os2 = os2path;
      return NO_ERROR;
    }
    // Not there under this spelling: the lookup below need not look again.
    exact_missing = converted && errno == ENOENT;
  }
  // Most paths name their directories exactly as they are: one look at
  // the whole directory part then stands for a look at every component
  // (and at the root).
  size_t exact = 0;
  struct stat dir_st;
  bool have_dir_st = false;
  if (comps.size() > 1) {
    std::string dir = host;
    bool converted = true;
    for (size_t i = 0; i + 1 < comps.size() && converted; ++i) {
      std::string utf8;
      converted = cp_to_utf8(comps[i], &utf8);
      dir = host_join(dir, utf8);
    }
    if (converted && stat(dir.c_str(), &dir_st) == 0 && S_ISDIR(dir_st.st_mode)) {
      exact = comps.size() - 1;
      have_dir_st = true;
      out->have_dir_status = true;
      out->dir_status = dir_st;
    }
  }
  bool dir_ok = exact > 0 || is_dir(host);
  out->exists = dir_ok;
  out->parent_exists = dir_ok;
  for (size_t i = 0; i < comps.size(); ++i) {
    const bool last = i + 1 == comps.size();
    std::string utf8;
    if (!cp_to_utf8(comps[i], &utf8)) return ERROR_INVALID_NAME;
    std::string name_os2 = comps[i];
    std::string found;
    bool exists = false;
    if (i < exact) {
      host = host_join(host, utf8);
      os2path += name_os2;
      os2path += '\\';
      continue;
    }
    if (dir_ok && !(last && (flags & MAP_WILDCARD_LEAF) && has_wildcards(comps[i]))) {
      const bool leaf_of_known_dir = last && exact + 1 == comps.size();
      if (find_entry(host, utf8, &found, last && have_dir_st ? &dir_st : nullptr,
                     leaf_of_known_dir && exact_missing, leaf_of_known_dir && creating)) {
        exists = true;
        if (found != utf8) {
          utf8 = found;
          std::string back;
          if (utf8_to_cp(found, &back)) name_os2 = back;
        }
      }
    }
    if (last) out->parent_exists = dir_ok;
    host = host_join(host, utf8);
    os2path += name_os2;
    if (!last) os2path += '\\';
    if (last) {
      out->given_leaf = comps[i];
      out->exists = exists;
      out->leaf_missing = !exists && dir_ok && exact_missing && exact + 1 == comps.size();
      out->leaf = name_os2;
    } else {
      dir_ok = exists && is_dir(host);
    }
  }
  if (os2path.size() >= CCHMAXPATH) return ERROR_FILENAME_EXCED_RANGE;
  out->host = host;
  out->os2 = os2path;
  return NO_ERROR;
}

APIRET host_to_os2_parts(const std::string& host, int* drive, std::string* dir) {
  int best = 0;
  size_t best_len = 0;
  for (int d = 1; d <= 26; ++d) {
    DriveInfo info;
    if (!drive_info(d, &info)) continue;
    const std::string& r = info.root;
    bool inside = r == "/" || host == r || (host.compare(0, r.size(), r) == 0 && host[r.size()] == '/');
    size_t len = r == "/" ? 0 : r.size();
    if (inside && (!best || len > best_len)) {
      best = d;
      best_len = len;
    }
  }
  if (!best) return ERROR_PATH_NOT_FOUND;
  std::string rest = host.substr(best_len);
  std::string cp;
  size_t start = 0;
  while (start < rest.size()) {
    size_t slash = rest.find('/', start);
    std::string part = rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    start = slash == std::string::npos ? rest.size() : slash + 1;
    if (part.empty() || part == ".") continue;
    std::string conv;
    if (!utf8_to_cp(part, &conv) || !listable_name(conv)) return ERROR_PATH_NOT_FOUND;
    if (!cp.empty()) cp += '\\';
    cp += conv;
  }
  *drive = best;
  *dir = cp;
  return NO_ERROR;
}

APIRET host_to_os2(const std::string& host, std::string* os2path) {
  int drive;
  std::string dir;
  APIRET rc = host_to_os2_parts(host, &drive, &dir);
  if (rc) return rc;
  *os2path = std::string(1, (char)('A' + drive - 1)) + ":\\" + dir;
  return NO_ERROR;
}

}  // namespace os2
