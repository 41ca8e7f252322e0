// The user and system profiles (Prf* calls). Each profile is a text file
// (format in profile_store.h): the user profile is OS2_INI, by default
// $XDG_CONFIG_HOME/os2/os2.ini; the system profile is os2sys.ini in the same
// directory. Every query reads the file afresh, so a value written by another
// program is seen at once; every write re-reads the file under a lock and
// replaces it atomically, so concurrent writers lose nothing.
#include <os2.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/locked_file.h"
#include "host/trace.h"
#include "pm/shell/last_error.h"
#include "pm/shell/profile_store.h"
#include "pm/shell/profile_text.h"

namespace os2 {
namespace {

std::string user_profile_path() {
  const char* ini = std::getenv("OS2_INI");
  if (ini && *ini) return ini;
  return host_config_dir() + "/os2/os2.ini";
}

std::string system_profile_path() {
  std::string user = user_profile_path();
  size_t slash = user.rfind('/');
  return (slash == std::string::npos ? std::string() : user.substr(0, slash + 1)) + "os2sys.ini";
}

// The files a query searches, in order; false for a handle that is no profile.
bool query_paths(HINI hini, std::string* first, std::string* second) {
  second->clear();
  if (hini == HINI_PROFILE) {
    *first = user_profile_path();
    *second = system_profile_path();
  } else if (hini == HINI_USERPROFILE) {
    *first = user_profile_path();
  } else if (hini == HINI_SYSTEMPROFILE) {
    *first = system_profile_path();
  } else {
    return false;
  }
  return true;
}

// Says once per file on standard error which lines of it could not be read.
void report_bad_lines(const std::string& path, const std::vector<int>& bad_lines) {
  if (bad_lines.empty()) return;
  size_t more = bad_lines.size() - 1;
  std::string others = more == 0 ? std::string()
                       : " (and " + std::to_string(more) + (more == 1 ? " more line)" : " more lines)");
  warn_once(("profile bad lines " + path).c_str(),
            "the profile %s: line %d%s cannot be read; such lines answer no query and are kept as they are",
            path.c_str(), bad_lines.front(), others.c_str());
}

enum class Lookup { ok, not_found, bad_handle, bad_file };

// Reads one profile file; a missing file is an empty profile. False when it
// cannot be read (said once).
bool read_profile(const std::string& path, std::string* text) {
  bool exists = false;
  int rc = host_read_whole_file(path, text, &exists);
  if (rc != 0) {
    OS2_TRACE("profile %s: cannot be read, errno %d", path.c_str(), rc);
    warn_once(("profile read " + path + " " + std::to_string(rc)).c_str(),
              "cannot read the profile %s: %s; its settings are not used", path.c_str(), std::strerror(rc));
    return false;
  }
  return true;
}

// Loads one profile file whole. Lines that do not parse are kept
// (profile_store.h). False when it cannot be read.
bool load(const std::string& path, ProfileStore* store) {
  std::string text;
  if (!read_profile(path, &text)) return false;
  profile_parse(text, store);
  report_bad_lines(path, store->m_bad_lines);
  return true;
}

// One value of one profile file, found in a single pass over its text.
Lookup find_value(const std::string& path, PCSZ app, PCSZ key, std::string* out) {
  std::string text;
  if (!read_profile(path, &text)) return Lookup::bad_file;
  std::vector<int> bad_lines;
  bool found = profile_text_find(text, app, key, out, &bad_lines);
  report_bad_lines(path, bad_lines);
  return found ? Lookup::ok : Lookup::not_found;
}


// Finds what a query names: a value, or (key or app null) the zero-separated
// list of keys or applications, closed by one more zero. The user profile is
// searched first; a list merges both profiles.
Lookup lookup(HINI hini, PCSZ app, PCSZ key, std::string* out) {
  std::string paths[2];
  if (!query_paths(hini, &paths[0], &paths[1])) return Lookup::bad_handle;
  out->clear();
  bool found = false;
  std::string names;
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    if (app && key) {
      Lookup result = find_value(path, app, key, out);
      if (result != Lookup::not_found) return result;
      continue;
    }
    ProfileStore store;
    if (!load(path, &store)) return Lookup::bad_file;
    auto add_name = [&](const std::string& name) {
      std::string item = name + '\0';
      if (names.find(item) != 0 && names.find('\0' + item) == std::string::npos) names += item;
      found = true;
    };
    if (!app) {
      for (const ProfileApp& a : store.m_apps)
        if (a.m_kept_header.empty() && a.m_readable) add_name(a.m_name);
    } else if (const ProfileApp* a = profile_find_app(store, app)) {
      for (const ProfileKey& k : a->m_keys)
        if (!k.m_kept) add_name(k.m_name);
    }
  }
  if (!found) return Lookup::not_found;
  *out = names + '\0';
  return Lookup::ok;
}

struct Change {
  const char* m_app;
  const char* m_key;    // null: remove the application
  const char* m_value;  // null: remove the key
  ULONG m_size;
};

// Changes the one value in the text; every other line, comments and lines
// that do not parse included, stays as it is.
int apply_change(std::string* text, void* context) {
  const Change* change = static_cast<const Change*>(context);
  std::string value;
  if (change->m_key && change->m_value) value.assign(change->m_value, change->m_size);
  bool changed = profile_text_change(text, change->m_app, change->m_key,
                                     change->m_key && change->m_value ? &value : nullptr);
  return changed ? 1 : 0;
}

BOOL write_value(HINI hini, PCSZ app, PCSZ key, const char* value, ULONG size) {
  if (hini != HINI_PROFILE && hini != HINI_USERPROFILE && hini != HINI_SYSTEMPROFILE) {
    pm_set_error(PMERR_INVALID_INI_FILE_HANDLE);
    return FALSE;
  }
  if (!app || !*app || (key && !*key)) {
    pm_set_error(PMERR_INVALID_PARM);
    return FALSE;
  }
  std::string path = hini == HINI_SYSTEMPROFILE ? system_profile_path() : user_profile_path();
  Change change{app, key, value, size};
  int rc = host_update_file_locked(path, apply_change, &change);
  if (rc != 0) {
    OS2_TRACE("profile %s: write failed, errno %d", path.c_str(), rc);
    // Said once per file and reason: a program writing several values at
    // its end loses them all for the same reason.
    warn_once(("profile write " + path + " " + std::to_string(rc)).c_str(),
              "cannot write the profile %s: %s; the settings are not saved", path.c_str(), std::strerror(rc));
    pm_set_error(PMERR_INI_WRITE_FAIL);
    return FALSE;
  }
  return TRUE;
}

void report_lookup_failure(Lookup result) {
  if (result == Lookup::bad_handle) pm_set_error(PMERR_INVALID_INI_FILE_HANDLE);
  else if (result == Lookup::bad_file) pm_set_error(PMERR_INI_FILE_CORRUPT);
  else pm_set_error(PMERR_NOT_IN_IDX);
}

}  // namespace
}  // namespace os2

using namespace os2;

extern "C" {

// Copies the value (or the name list) into the buffer, cut to fit and
// always zero-terminated; a missing value copies the default. Returns the
// bytes copied, the terminating zero included; 0 when nothing was found and
// there is no default.
ULONG APIENTRY PrfQueryProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszDefault,
                                     PVOID pBuffer, ULONG cchBufferMax) {
  OS2_TRACE("PrfQueryProfileString(%u, %s, %s)", (unsigned)hini, pszApp ? pszApp : "(null)",
            pszKey ? pszKey : "(null)");
  if (!pBuffer || cchBufferMax == 0) {
    pm_set_error(PMERR_INVALID_PARM);
    return 0;
  }
  char* out = static_cast<char*>(pBuffer);
  std::string value;
  Lookup result = lookup(hini, pszApp, pszApp ? pszKey : nullptr, &value);
  if (result != Lookup::ok) {
    // An unreadable profile answers with the default, as a missing key does.
    if (result != Lookup::not_found) report_lookup_failure(result);
    if (!pszDefault || result == Lookup::bad_handle) {
      out[0] = '\0';
      return 0;
    }
    value.assign(pszDefault);
    value.push_back('\0');
  } else if (!pszApp || !pszKey) {
    ULONG n = static_cast<ULONG>(value.size()) < cchBufferMax ? static_cast<ULONG>(value.size())
                                                               : cchBufferMax;
    std::memcpy(out, value.data(), n);
    if (n == cchBufferMax) out[n - 1] = '\0';
    return n;
  } else if (value.empty() || value.back() != '\0') {
    value.push_back('\0');
  }
  size_t text_len = std::strlen(value.c_str());
  size_t n = text_len < cchBufferMax - 1 ? text_len : cchBufferMax - 1;
  std::memcpy(out, value.data(), n);
  out[n] = '\0';
  return static_cast<ULONG>(n + 1);
}

// The value as a decimal integer (optional sign, digits up to the first
// other character; 0 when it starts with none); sDefault when missing.
LONG APIENTRY PrfQueryProfileInt(HINI hini, PCSZ pszApp, PCSZ pszKey, LONG sDefault) {
  OS2_TRACE("PrfQueryProfileInt(%u, %s, %s)", (unsigned)hini, pszApp ? pszApp : "(null)",
            pszKey ? pszKey : "(null)");
  if (!pszApp || !pszKey) {
    pm_set_error(PMERR_INVALID_PARM);
    return sDefault;
  }
  std::string value;
  Lookup result = lookup(hini, pszApp, pszKey, &value);
  if (result != Lookup::ok) {
    report_lookup_failure(result);
    return sDefault;
  }
  const char* p = value.c_str();
  while (*p == ' ') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  int64_t n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 0x80000000LL) n = 0x80000000LL;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL) n = 0x7FFFFFFFLL;
  return static_cast<LONG>(n);
}

// Writes a string value (stored with its terminating zero). A null value
// removes the key; a null key removes the whole application.
BOOL APIENTRY PrfWriteProfileString(HINI hini, PCSZ pszApp, PCSZ pszKey, PCSZ pszData) {
  OS2_TRACE("PrfWriteProfileString(%u, %s, %s)", (unsigned)hini, pszApp ? pszApp : "(null)",
            pszKey ? pszKey : "(null)");
  ULONG size = pszData ? static_cast<ULONG>(std::strlen(pszData) + 1) : 0;
  return write_value(hini, pszApp, pszKey, pszData, size);
}

// Size in bytes of a value, or of the name list when key or app is null.
BOOL APIENTRY PrfQueryProfileSize(HINI hini, PCSZ pszApp, PCSZ pszKey, PULONG pulReqLen) {
  if (!pulReqLen) {
    pm_set_error(PMERR_INVALID_PARM);
    return FALSE;
  }
  std::string value;
  Lookup result = lookup(hini, pszApp, pszApp ? pszKey : nullptr, &value);
  if (result != Lookup::ok) {
    report_lookup_failure(result);
    *pulReqLen = 0;
    return FALSE;
  }
  *pulReqLen = static_cast<ULONG>(value.size());
  return TRUE;
}

// Copies the value's bytes; *pulBuffLen in: the buffer size, out: the bytes
// copied. A value larger than the buffer copies what fits and fails with
// PMERR_BUFFER_TOO_SMALL.
BOOL APIENTRY PrfQueryProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pBuffer,
                                  PULONG pulBuffLen) {
  OS2_TRACE("PrfQueryProfileData(%u, %s, %s)", (unsigned)hini, pszApp ? pszApp : "(null)",
            pszKey ? pszKey : "(null)");
  if (!pulBuffLen || (!pBuffer && *pulBuffLen != 0)) {
    pm_set_error(PMERR_INVALID_PARM);
    return FALSE;
  }
  std::string value;
  Lookup result = lookup(hini, pszApp, pszApp ? pszKey : nullptr, &value);
  if (result != Lookup::ok) {
    report_lookup_failure(result);
    *pulBuffLen = 0;
    return FALSE;
  }
  ULONG n = static_cast<ULONG>(value.size()) < *pulBuffLen ? static_cast<ULONG>(value.size())
                                                            : *pulBuffLen;
  if (n) std::memcpy(pBuffer, value.data(), n);
  *pulBuffLen = n;
  if (n < value.size()) {
    pm_set_error(PMERR_BUFFER_TOO_SMALL);
    return FALSE;
  }
  return TRUE;
}

BOOL APIENTRY PrfWriteProfileData(HINI hini, PCSZ pszApp, PCSZ pszKey, PVOID pData,
                                  ULONG cchDataLen) {
  OS2_TRACE("PrfWriteProfileData(%u, %s, %s, %u)", (unsigned)hini, pszApp ? pszApp : "(null)",
            pszKey ? pszKey : "(null)", (unsigned)cchDataLen);
  return write_value(hini, pszApp, pszKey, static_cast<const char*>(pData), cchDataLen);
}

// Other profile files would need an OS/2 path mapped to the host; not built.
HINI APIENTRY PrfOpenProfile(HAB hab, PCSZ pszFileName) {
  (void)hab;
  (void)pszFileName;
  not_supported("PrfOpenProfile");
  pm_set_error(PMERR_INVALID_INI_FILE_HANDLE);
  return NULLHANDLE;
}

BOOL APIENTRY PrfCloseProfile(HINI hini) {
  (void)hini;
  pm_set_error(PMERR_INVALID_INI_FILE_HANDLE);
  return FALSE;
}

// Reports the host file names of both profiles.
BOOL APIENTRY PrfQueryProfile(HAB hab, PPRFPROFILE pPrfProfile) {
  (void)hab;
  if (!pPrfProfile) {
    pm_set_error(PMERR_INVALID_PARM);
    return FALSE;
  }
  std::string user = user_profile_path(), sys = system_profile_path();
  if (pPrfProfile->cchUserName <= user.size() || pPrfProfile->cchSysName <= sys.size() ||
      !pPrfProfile->pszUserName || !pPrfProfile->pszSysName) {
    pm_set_error(PMERR_BUFFER_TOO_SMALL);
    return FALSE;
  }
  std::strcpy(pPrfProfile->pszUserName, user.c_str());
  std::strcpy(pPrfProfile->pszSysName, sys.c_str());
  pPrfProfile->cchUserName = static_cast<ULONG>(user.size() + 1);
  pPrfProfile->cchSysName = static_cast<ULONG>(sys.size() + 1);
  return TRUE;
}

}  // extern "C"
