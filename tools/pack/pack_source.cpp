// Reading an input file and its metadata from the host.
#include "pack_source.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

// The first call asks for the size, the second fetches the bytes. If the value shrank in between,
// the last resize cuts it; if it grew, the second call fails and the result is false.
static bool GetXattr(const std::string& path, const char* name, std::string* value) {
  ssize_t n = getxattr(path.c_str(), name, NULL, 0);
  if (n < 0) return false;
  value->resize((size_t)n);
  n = getxattr(path.c_str(), name, &(*value)[0], value->size());
  if (n < 0) return false;
  value->resize((size_t)n);
  return true;
}

// Bit 0x01 comes from a missing owner write permission, not from the xattr: the mask 0x26 lets
// through only 0x02, 0x04 and 0x20, so a stored 0x21 adds just 0x20. A leading dot in the file
// name also sets 0x02.
static USHORT Attributes(const std::string& path, const struct stat& st) {
  USHORT attr = 0;
  if (!(st.st_mode & S_IWUSR)) attr |= 0x01;
  std::string v;
  if (GetXattr(path, "user.DOSATTRIB", &v) && v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X'))
    attr |= (USHORT)(strtoul(v.c_str() + 2, NULL, 16) & 0x26);
  size_t slash = path.find_last_of('/');
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!leaf.empty() && leaf[0] == '.') attr |= 0x02;
  return attr;
}

// user.DOSEAFLAGS: records of a flag byte, the EA name and a NUL.
static BYTE FlagsOf(const std::string& flags, const std::string& name) {
  size_t i = 0;
  while (i + 1 < flags.size()) {
    size_t nul = flags.find('\0', i + 1);
    if (nul == std::string::npos) break;
    if (flags.compare(i + 1, nul - i - 1, name) == 0) return (BYTE)flags[i];
    i = nul + 1;
  }
  return 0;
}

// The platform's escapes: "%NAME" for a name that needs one, "%~HASH" for
// a name kept in front of the value (ended by a NUL).
static bool EaFromXattr(const std::string& part, PackEa* ea) {
  if (part.compare(0, 2, "%~") == 0) {
    // The value must already be loaded: LONG, NUL, abc becomes name LONG and value abc. The limit
    // of 255 is what the one-byte name length in BuildFeaList can hold.
    size_t nul = ea->value.find('\0');
    if (nul == std::string::npos || nul == 0 || nul > 255) return false;
    ea->name = ea->value.substr(0, nul);
    ea->value.erase(0, nul + 1);
    return true;
  }
  ea->name = part[0] == '%' ? part.substr(1) : part;
  return !ea->name.empty() && ea->name.size() <= 255;
}

static void ReadEas(const std::string& path, std::vector<PackEa>* eas) {
  ssize_t n = listxattr(path.c_str(), NULL, 0);
  if (n <= 0) return;
  std::string names((size_t)n, '\0');
  n = listxattr(path.c_str(), &names[0], names.size());
  if (n <= 0) return;
  names.resize((size_t)n);
  std::string flags;
  // The result is ignored: without this xattr flags stays empty and FlagsOf returns 0 for each
  // name.
  GetXattr(path, "user.DOSEAFLAGS", &flags);
  for (size_t i = 0; i < names.size();) {
    std::string name = names.c_str() + i;
    i += name.size() + 1;
    if (name.compare(0, 5, "user.") != 0 || name == "user.DOSATTRIB" || name == "user.DOSEAFLAGS")
      continue;
    PackEa ea;
    std::string part = name.substr(5);
    if (!GetXattr(path, name.c_str(), &ea.value)) continue;
    ea.flags = FlagsOf(flags, part);
    if (!EaFromXattr(part, &ea)) continue;
    eas->push_back(ea);
  }
  // listxattr promises no order, so sorting by name keeps the EA list repeatable.
  std::sort(eas->begin(), eas->end(), [](const PackEa& a, const PackEa& b) { return a.name < b.name; });
}

bool ReadPackSource(const std::string& path, bool with_eas, PackSource* out, std::string* why) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = path + ": not a readable file";
    return false;
  }
  if (access(path.c_str(), R_OK) != 0) {
    *why = path + ": " + strerror(errno);
    return false;
  }
  out->path = path;
  out->size = (unsigned long long)st.st_size;
  struct tm tm;
  localtime_r(&st.st_mtime, &tm);
  // The year has seven bits counted from 1980, hence the clamp to 0..127. 15 March 2024 gives 44
  // << 9 | 3 << 5 | 15 = 0x586F.
  int year = tm.tm_year + 1900 - 1980;
  if (year < 0) year = 0;
  if (year > 127) year = 127;
  out->date = (USHORT)((year << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  // Seconds are kept in steps of two: 13:45:30 gives 13 << 11 | 45 << 5 | 15 = 0x6DAF.
  out->time = (USHORT)((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  out->attribute = Attributes(path, st);
  if (with_eas) ReadEas(path, &out->eas);
  return true;
}

// Four bytes are reserved first and filled at the end with the total length, themselves included.
// One EA named AB with value xyz takes 4 + 4 + 2 + 1 + 3 = 14 bytes; an empty list takes 4.
std::vector<BYTE> BuildFeaList(const std::vector<PackEa>& eas) {
  std::vector<BYTE> out(4, 0);
  for (const PackEa& ea : eas) {
    out.push_back(ea.flags);
    out.push_back((BYTE)ea.name.size());
    out.push_back((BYTE)(ea.value.size() & 0xFF));
    out.push_back((BYTE)(ea.value.size() >> 8));
    out.insert(out.end(), ea.name.begin(), ea.name.end());
    out.push_back(0);
    out.insert(out.end(), ea.value.begin(), ea.value.end());
  }
  ULONG size = (ULONG)out.size();
  for (int k = 0; k < 4; k++) out[k] = (BYTE)(size >> (8 * k));
  return out;
}
