// The drive table is process-wide state behind one lock; it is built on first
// use from the environment, so a program needs no set-up call.
#include "host/drives.h"

#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/codepage.h"
#include "host/pathmap.h"

namespace os2 {
namespace {

// Parses the OS2_DRIVES text into a table of host roots and options indexed by drive number, and
// answers queries about drives and current directories from it. Access to the table goes through
// g_lock, and table() fills it when first needed. Functions that deal with the current drive or a
// drive's directory call ensure_init before locking, so the process's working directory has been
// taken over once before they read or change anything. Presence, information and map queries need
// only the table and skip that step.
struct DriveTable {
  bool loaded = false;
  // Slot 0 is unused, so drive numbers 1 to 26 index the arrays directly.
  bool present[27] = {};
  DriveInfo info[27];
  std::string cwd[27];
  int current = 3;
};

// Not recursive: the public functions here take it themselves, so calling one while holding it
// would deadlock.
std::mutex g_lock;
// Never destroyed: other threads may still call in while exit handlers run.
DriveTable& g_table = *new DriveTable;

std::string normalize_root(const std::string& path) {
  char real[PATH_MAX];
  // realpath fails for a directory that does not exist; the path then stays as given, with only
  // trailing slashes trimmed, so a missing "/data//" becomes "/data".
  std::string r = realpath(path.c_str(), real) ? std::string(real) : path;
  while (r.size() > 1 && r.back() == '/') r.pop_back();
  return r;
}

std::string home_dir() {
  const char* h = getenv("HOME");
  if (h && *h) return h;
  struct passwd* pw = getpwuid(getuid());
  return pw && pw->pw_dir ? pw->pw_dir : "/";
}

// Writes to the table only after the whole entry has passed, so a rejected entry changes nothing.
// A later entry for the same letter replaces the earlier one completely.
bool parse_entry(const std::string& entry, DriveTable* t) {
  if (entry.size() < 4 || entry[1] != ':' || entry[2] != '=') return false;
  char letter = entry[0];
  if (letter >= 'a' && letter <= 'z') letter -= 32;
  if (letter < 'A' || letter > 'Z') return false;
  std::string rest = entry.substr(3);
  size_t comma = rest.find(',');
  std::string root = rest.substr(0, comma);
  if (root.empty() || root[0] != '/') return false;
  DriveInfo d;
  d.root = normalize_root(root);
  // comma marks the separator before the current option. For "/data,remote,free=1000" it is first
  // 5 and next is 12, so the option is the 6 characters from 6, "remote". An empty option, as
  // after a trailing comma, rejects the entry.
  while (comma != std::string::npos) {
    size_t next = rest.find(',', comma + 1);
    std::string opt = rest.substr(comma + 1, next == std::string::npos ? std::string::npos : next - comma - 1);
    if (opt == "fixed") d.kind = DriveKind::Fixed;
    else if (opt == "removable") d.kind = DriveKind::Removable;
    else if (opt == "remote") d.kind = DriveKind::Remote;
    else if (opt == "noea") d.noea = true;
    else if (opt.compare(0, 5, "free=") == 0 && opt.size() > 5) {
      char* end = nullptr;
      d.free_cap = strtoull(opt.c_str() + 5, &end, 10);
      // Rejects trailing text such as "free=10k".
      if (*end) return false;
      d.free_capped = true;
    } else {
      return false;
    }
    comma = next;
  }
  int n = letter - 'A' + 1;
  t->present[n] = true;
  t->info[n] = d;
  return true;
}

// The caller must hold g_lock. All per-drive directories are cleared as well.
void load(DriveTable* t) {
  *t = DriveTable();
  t->loaded = true;
  const char* table_text = getenv("OS2_DRIVES");
  bool any = false;
  if (table_text && *table_text) {
    std::string s = table_text;
    size_t start = 0;
    // The bound includes s.size() so that a trailing ';' yields one last empty entry, which is
    // skipped.
    while (start <= s.size()) {
      size_t semi = s.find(';', start);
      std::string entry = s.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
      if (!entry.empty()) {
        if (parse_entry(entry, t)) any = true;
        else fprintf(stderr, "os2: OS2_DRIVES: entry \"%s\" is not valid and is left out\n", entry.c_str());
      }
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
  }
  // The defaults come in only when no entry was valid; a single good entry means C: and Z: are not
  // added.
  if (!any) {
    t->present[3] = true;
    t->info[3].root = normalize_root(home_dir());
    t->present[26] = true;
    t->info[26].root = "/";
  }
  t->current = 0;
  // Prefers the lowest drive from C: up; the second pass settles for A: or B:. With A: and D:
  // present, the result is 4.
  for (int d = 1; d <= 26 && !t->current; ++d)
    if (t->present[d] && d >= 3) t->current = d;
  for (int d = 1; d <= 26 && !t->current; ++d)
    if (t->present[d]) t->current = d;
}

// The caller must hold g_lock, also for as long as it uses the reference.
DriveTable& table() {
  if (!g_table.loaded) load(&g_table);
  return g_table;
}

// Points the current drive and its directory at the working directory.
void follow_working_directory() {
  char buf[PATH_MAX];
  if (!getcwd(buf, sizeof buf)) return;
  int drive = 0;
  std::string dir;
  if (host_to_os2_parts(buf, &drive, &dir) != NO_ERROR) return;
  std::lock_guard<std::mutex> guard(g_lock);
  DriveTable& t = table();
  t.current = drive;
  t.cwd[drive] = dir;
}

struct AutoInit {
  AutoInit() { follow_working_directory(); }
};

void ensure_init() {
  // A function-local static is initialized once even when several threads arrive together; the
  // others wait for it.
  static AutoInit once;
}

}  // namespace


void reload_settings() {
  set_process_codepage(0);
  {
    std::lock_guard<std::mutex> guard(g_lock);
    load(&g_table);
  }
  // Uses up the one-time initialization now, so a later first query cannot move the current drive
  // again. If it had already run, this does nothing, hence the explicit call after it.
  ensure_init();
  follow_working_directory();
}

bool drive_present(int drive) {
  if (drive < 1 || drive > 26) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  return table().present[drive];
}

bool drive_info(int drive, DriveInfo* out) {
  if (drive < 1 || drive > 26) return false;
  std::lock_guard<std::mutex> guard(g_lock);
  DriveTable& t = table();
  if (!t.present[drive]) return false;
  *out = t.info[drive];
  return true;
}

ULONG drive_map() {
  std::lock_guard<std::mutex> guard(g_lock);
  DriveTable& t = table();
  // The default table, C: and Z:, gives bits 2 and 25, which is 0x02000004.
  ULONG map = 0;
  for (int d = 1; d <= 26; ++d)
    if (t.present[d]) map |= 1u << (d - 1);
  return map;
}

int current_drive() {
  ensure_init();
  std::lock_guard<std::mutex> guard(g_lock);
  return table().current;
}

void set_current_drive(int drive) {
  ensure_init();
  std::lock_guard<std::mutex> guard(g_lock);
  table().current = drive;
}

std::string drive_cwd(int drive) {
  ensure_init();
  // An invalid number gives the same empty string as a drive at its root.
  if (drive < 1 || drive > 26) return std::string();
  std::lock_guard<std::mutex> guard(g_lock);
  return table().cwd[drive];
}

void set_drive_cwd(int drive, const std::string& dir) {
  ensure_init();
  if (drive < 1 || drive > 26) return;
  std::lock_guard<std::mutex> guard(g_lock);
  table().cwd[drive] = dir;
}

}  // namespace os2
