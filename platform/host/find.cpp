// A search reads the whole directory at DosFindFirst (names that have no
// form in the process code page are left out) and hands entries out from
// that snapshot; each entry's information is read when it is handed out.
#include "host/find.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "host/codepage.h"
#include "host/drives.h"
#include "host/errno_map.h"
#include "host/filetime.h"
#include "host/pathmap.h"
#include "host/xattr.h"

namespace os2 {
namespace {

// State of one search between calls. names is the snapshot and next the first entry not yet handed
// out or skipped; once stored in g_searches it is touched only under g_lock.
struct Search {
  std::string dir_host;
  std::vector<std::pair<std::string, std::string>> names;  // (platform name, host name)
  size_t next = 0;
  ULONG attr = 0;
  ULONG level = 0;
  bool noea = false;
};

std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
std::map<HDIR, Search>& g_searches = *new std::map<HDIR, Search>;
HDIR g_next_handle = 2;

// Splits into characters (a double-byte character is one), upper-cased.
std::vector<std::string> chars_upper(const std::string& s) {
  std::string up = s;
  if (!up.empty()) map_upper(&up[0], up.size());
  std::vector<std::string> out;
  for (size_t i = 0; i < up.size(); ++i) {
    if (is_lead_byte((UCHAR)up[i]) && i + 1 < up.size()) {
      out.push_back(up.substr(i, 2));
      ++i;
    } else {
      out.push_back(up.substr(i, 1));
    }
  }
  return out;
}

// Matches p from pi against n from ni, and the whole name must be used up. A star tries each
// split, the empty run first: "*B" against "AB" fails at k = 0 and succeeds at k = 1.
bool match_chars(const std::vector<std::string>& p, size_t pi, const std::vector<std::string>& n, size_t ni) {
  while (pi < p.size()) {
    if (p[pi] == "*") {
      while (pi < p.size() && p[pi] == "*") ++pi;
      if (pi == p.size()) return true;
      for (size_t k = ni; k <= n.size(); ++k)
        if (match_chars(p, pi, n, k)) return true;
      return false;
    }
    if (ni == n.size()) return false;
    if (p[pi] != "?" && p[pi] != n[ni]) return false;
    ++pi;
    ++ni;
  }
  return ni == n.size();
}

bool has_dot(const std::vector<std::string>& n) {
  for (const std::string& c : n)
    if (c == ".") return true;
  return false;
}

size_t entry_size(ULONG level, size_t name_len) {
  size_t fixed = level == FIL_QUERYEASIZE ? offsetof(FILEFINDBUF4, achName) : offsetof(FILEFINDBUF3, achName);
  return fixed + name_len + 1;
}

// The low byte of wanted permits and the next byte demands. Hidden, system and directory entries
// are dropped unless permitted; with 0x1010, must becomes 0x10, so plain files fail and
// directories pass.
bool attr_selected(ULONG entry_attr, ULONG wanted) {
  const ULONG special = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
  if ((entry_attr & special) & ~(wanted & special)) return false;
  ULONG must = (wanted >> 8) & 0x37;
  return (entry_attr & must) == must;
}

// Fills as many entries as fit and are asked for.
APIRET fill(Search& s, PVOID buf, ULONG cb, PULONG count) {
  ULONG want = *count;
  ULONG given = 0;
  ULONG off = 0;
  ULONG prev = 0;
  unsigned char* out = (unsigned char*)buf;
  while (s.next < s.names.size() && given < want) {
    const auto& nm = s.names[s.next];
    std::string host = nm.second == "." || nm.second == ".." ? s.dir_host + "/" + nm.second
                       : s.dir_host == "/" ? "/" + nm.second
                                           : s.dir_host + "/" + nm.second;
    struct stat st;
    XTarget xt;
    xt.path = host;
    // An entry that can't be examined, such as one deleted since the snapshot, is passed over
    // without an error.
    if (stat(host.c_str(), &st) != 0) {
      ++s.next;
      continue;
    }
    ULONG a = read_attributes(xt, st, nm.second);
    if (!attr_selected(a, s.attr)) {
      ++s.next;
      continue;
    }
    size_t size = entry_size(s.level, nm.first.size());
    // next stays on the entry that didn't fit, so a following find_next starts with it. Only a
    // buffer too small for the first entry is an error.
    if (off + size > cb) {
      if (given == 0) return ERROR_BUFFER_OVERFLOW;
      break;
    }
    FILESTATUS3 fs;
    fill_status3(st, a, &fs);
    // The previous entry's link is written only once a successor fits, which leaves 0 in the last
    // entry as the end mark.
    if (given) {
      ULONG delta = off - prev;
      memcpy(out + prev, &delta, 4);
    }
    ULONG zero = 0;
    memcpy(out + off, &zero, 4);
    memcpy(out + off + 4, &fs, sizeof fs);
    size_t name_at = offsetof(FILEFINDBUF3, cchName);
    if (s.level == FIL_QUERYEASIZE) {
      std::vector<Ea> eas;
      if (!s.noea) ea_list(xt, &eas, true);
      ULONG cb_list = fea2list_size(eas);
      memcpy(out + off + offsetof(FILEFINDBUF4, cbList), &cb_list, 4);
      name_at = offsetof(FILEFINDBUF4, cchName);
    }
    // The length field is one byte; find_first keeps out names of CCHMAXPATHCOMP bytes or more, so
    // it can't overflow.
    out[off + name_at] = (UCHAR)nm.first.size();
    memcpy(out + off + name_at + 1, nm.first.c_str(), nm.first.size() + 1);
    prev = off;
    // Entries start on multiples of four: after an entry of 37 bytes at 0 the next begins at 40.
    // The rounded offset can pass cb, which the size check then catches.
    off = (ULONG)((off + size + 3) & ~(size_t)3);
    ++given;
    ++s.next;
  }
  *count = given;
  return given ? NO_ERROR : ERROR_NO_MORE_FILES;
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& name) {
  std::vector<std::string> p = chars_upper(pattern), n = chars_upper(name);
  if (match_chars(p, 0, n, 0)) return true;
  size_t ps = p.size();
  // "*.*" against README: the direct match fails for want of a dot, then the stem "*" matches.
  if (ps >= 2 && p[ps - 2] == "." && p[ps - 1] == "*" && !has_dot(n)) {
    std::vector<std::string> stem(p.begin(), p.end() - 2);
    return match_chars(stem, 0, n, 0);
  }
  if (ps >= 1 && p[ps - 1] == "." && !has_dot(n)) {
    std::vector<std::string> stem(p.begin(), p.end() - 1);
    return match_chars(stem, 0, n, 0);
  }
  return false;
}

APIRET find_first(PCSZ search_path, PHDIR phdir, ULONG attr, PVOID buf, ULONG cb, PULONG count, ULONG level) {
  MappedPath mp;
  APIRET rc = map_path(search_path, &mp, MAP_WILDCARD_LEAF);
  if (rc) return rc;
  if (mp.is_root) return ERROR_NO_MORE_FILES;
  if (!mp.parent_exists) return ERROR_PATH_NOT_FOUND;
  Search s;
  // Cuts the leaf off the host path; an entry directly under the host root leaves an empty string,
  // which becomes "/".
  s.dir_host = mp.host.substr(0, mp.host.rfind('/'));
  if (s.dir_host.empty()) s.dir_host = "/";
  s.attr = attr;
  s.level = level;
  DriveInfo info;
  s.noea = drive_info(mp.drive, &info) && info.noea;
  const std::string& pattern = mp.given_leaf;
  const bool wild = has_wildcards(pattern);
  DIR* d = opendir(s.dir_host.c_str());
  if (!d) return map_errno(ErrFamily::Find, errno);
  // "." and ".." exist in every directory but a drive's root.
  bool at_root = mp.os2.rfind('\\') == 2;
  if (!at_root) {
    for (const char* dot : {".", ".."})
      if (wildcard_match(pattern, dot)) s.names.emplace_back(dot, dot);
  }
  while (struct dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    std::string name;
    if (!utf8_to_cp(e->d_name, &name) || name.size() >= CCHMAXPATHCOMP || !listable_name(name)) continue;
    bool hit = wild ? wildcard_match(pattern, name) : names_equal_nocase(pattern, name);
    if (hit) s.names.emplace_back(name, e->d_name);
  }
  closedir(d);

  // Taken only after the directory has been read, so a slow scan doesn't hold up other searches;
  // fill then runs under it.
  std::lock_guard<std::mutex> guard(g_lock);
  HDIR h = *phdir;
  if (h == HDIR_CREATE) {
    while (g_searches.count(g_next_handle) || g_next_handle == HDIR_SYSTEM || g_next_handle == HDIR_CREATE)
      ++g_next_handle;
    h = g_next_handle++;
  } else if (h != HDIR_SYSTEM && !g_searches.count(h)) {
    return ERROR_INVALID_HANDLE;
  }
  // Reusing a handle replaces its former search. If the first fill fails, the handle is closed as
  // well, reused or not, and *phdir keeps its value.
  Search& slot = g_searches[h] = std::move(s);
  rc = fill(slot, buf, cb, count);
  if (rc) {
    g_searches.erase(h);
    return rc;
  }
  *phdir = h;
  return NO_ERROR;
}

APIRET find_next(HDIR hdir, PVOID buf, ULONG cb, PULONG count) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto it = g_searches.find(hdir);
  if (it == g_searches.end()) return ERROR_INVALID_HANDLE;
  // An exhausted search keeps its handle and goes on returning ERROR_NO_MORE_FILES until
  // find_close or a new find_first on it.
  return fill(it->second, buf, cb, count);
}

APIRET find_close(HDIR hdir) {
  std::lock_guard<std::mutex> guard(g_lock);
  if (!g_searches.erase(hdir)) return ERROR_INVALID_HANDLE;
  return NO_ERROR;
}

}  // namespace os2
