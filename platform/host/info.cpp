// Information levels: FIL_STANDARD (dates, times, sizes, attributes),
// FIL_QUERYEASIZE (the same plus the size of the EA list; as a set level it
// sets EAs from an FEA2LIST), FIL_QUERYEASFROMLIST (EAs by name) and, for
// paths, FIL_QUERYFULLNAME. Setting dates: a date and time pair of zeros
// leaves that stamp as it is; the creation stamp cannot be kept by the host
// and is ignored.
#include "host/info.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "host/beneath.h"
#include "host/drives.h"
#include "host/ealist.h"
#include "host/errno_map.h"
#include "host/filetime.h"
#include "host/files.h"
#include "host/handles.h"
#include "host/pathmap.h"
#include "host/xattr.h"

namespace os2 {
namespace {

// Answers queries and changes of file status and extended attributes by first resolving a path or
// an open handle into an Object, which carries the target, its stat result, its leaf name and its
// drive. The query calls then share query_object and the set calls share set_object, so both
// routes use the same layouts. Setting by path opens the object and hands it on as a /proc/self/fd
// name, while a handle passes its own descriptor. Enumeration shares the resolving step but packs
// its entries itself. Full-name queries skip the Object, since the name need not exist.
struct Object {
  XTarget x;
  struct stat st;
  std::string leaf;  // host leaf name
  int drive = 0;
};

// A drive marked noea holds no EAs, whatever the host keeps there.
bool drive_noea(int drive) {
  // When drive_info fails the result is false, so EAs are then still looked up.
  DriveInfo info;
  return drive_info(drive, &info) && info.noea;
}

std::string host_leaf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

APIRET object_by_path(PCSZ path, Object* o, MappedPath* mp) {
  APIRET rc = map_path(path, mp);
  if (rc) return rc;
  if (mp->leaf_missing) return mp->parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
  // The status taken during mapping saves a second stat. For a symbolic link it would describe the
  // link itself, so stat is called to reach the target.
  if (mp->have_leaf_status && !S_ISLNK(mp->leaf_status.st_mode)) {
    o->st = mp->leaf_status;
  } else if (stat(mp->host.c_str(), &o->st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return mp->parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return map_errno(ErrFamily::Attr, errno);
  }
  o->x.path = mp->host;
  o->leaf = mp->is_root ? std::string() : host_leaf(mp->host);
  o->drive = mp->drive;
  return NO_ERROR;
}

APIRET object_by_handle(HFILE h, Object* o, HandleInfo* hi) {
  // A drive opened for direct access is refused just like a handle that is not open.
  if (!handle_get(h, hi) || hi->dasd) return ERROR_INVALID_HANDLE;
  if (fstat(hi->fd, &o->st) != 0) return map_errno(ErrFamily::Attr, errno);
  o->x.fd = hi->fd;
  o->x.path = hi->host;
  o->leaf = host_leaf(hi->host);
  o->drive = hi->drive;
  return NO_ERROR;
}

APIRET query_object(const Object& o, ULONG level, void* buf, ULONG cb) {
  switch (level) {
    case FIL_STANDARD: {
      if (cb < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
      FILESTATUS3 fs;
      fill_status3(o.st, read_attributes(o.x, o.st, o.leaf), &fs);
      memcpy(buf, &fs, sizeof fs);
      return NO_ERROR;
    }
    case FIL_QUERYEASIZE: {
      if (cb < sizeof(FILESTATUS4)) return ERROR_BUFFER_OVERFLOW;
      FILESTATUS3 fs;
      fill_status3(o.st, read_attributes(o.x, o.st, o.leaf), &fs);
      std::vector<Ea> eas;
      if (!drive_noea(o.drive)) ea_list(o.x, &eas, true);
      FILESTATUS4 f4;
      // The copy relies on FILESTATUS4 starting with the layout of FILESTATUS3; only cbList is
      // then left to fill.
      memcpy(&f4, &fs, sizeof fs);
      f4.cbList = fea2list_size(eas);
      memcpy(buf, &f4, sizeof f4);
      return NO_ERROR;
    }
    case FIL_QUERYEASFROMLIST: {
      if (cb < sizeof(EAOP2)) return ERROR_BUFFER_OVERFLOW;
      EAOP2* op = (EAOP2*)buf;
      if (!op->fpGEA2List || !op->fpFEA2List) return ERROR_INVALID_PARAMETER;
      std::vector<std::string> names;
      ULONG bad = 0;
      APIRET rc = parse_gea2list(op->fpGEA2List, &names, &bad);
      if (rc) {
        op->oError = bad;
        return rc;
      }
      std::vector<Ea> out;
      for (const std::string& n : names) {
        Ea ea;
        bool found = false;
        rc = drive_noea(o.drive) ? NO_ERROR : ea_get(o.x, n, &ea, &found);
        if (rc) return rc;
        // A name without an EA still gets an entry, with an empty value, so the reply holds one
        // entry per requested name in the same order. On a noea drive found stays false and every
        // name ends here.
        if (!found) {
          ea = Ea();
          ea.name = n;
        }
        out.push_back(ea);
      }
      return write_fea2list(out, op->fpFEA2List);
    }
    default:
      return ERROR_INVALID_LEVEL;
  }
}

// Both stamps are converted before the host is touched, so a bad write date leaves the access date
// unchanged too. UTIME_OMIT in tv_nsec makes the host skip that stamp; storing 0 there switches it
// on.
APIRET set_times(const Object& o, const FILESTATUS3& fs) {
  struct timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_nsec = UTIME_OMIT;
  time_t t;
  if (!fdate_zero(fs.fdateLastAccess, fs.ftimeLastAccess)) {
    if (!fdate_to_time(fs.fdateLastAccess, fs.ftimeLastAccess, &t)) return ERROR_INVALID_PARAMETER;
    times[0].tv_sec = t;
    times[0].tv_nsec = 0;
  }
  if (!fdate_zero(fs.fdateLastWrite, fs.ftimeLastWrite)) {
    if (!fdate_to_time(fs.fdateLastWrite, fs.ftimeLastWrite, &t)) return ERROR_INVALID_PARAMETER;
    times[1].tv_sec = t;
    times[1].tv_nsec = 0;
  }
  if (times[0].tv_nsec == UTIME_OMIT && times[1].tv_nsec == UTIME_OMIT) return NO_ERROR;
  // Flags of 0 let utimensat follow links, which set_path_info needs: its path is /proc/self/fd/N,
  // a link to the opened object.
  int r = o.x.fd >= 0 ? futimens(o.x.fd, times) : utimensat(AT_FDCWD, o.x.path.c_str(), times, 0);
  return r == 0 ? NO_ERROR : map_errno(ErrFamily::Attr, errno);
}

APIRET set_object(const Object& o, ULONG level, void* buf, ULONG cb) {
  switch (level) {
    case FIL_STANDARD: {
      if (cb < sizeof(FILESTATUS3)) return ERROR_INSUFFICIENT_BUFFER;
      FILESTATUS3 fs;
      memcpy(&fs, buf, sizeof fs);
      // Times go first, so a rejected date returns before the attributes are written.
      APIRET rc = set_times(o, fs);
      if (rc) return rc;
      return write_attributes(o.x, fs.attrFile);
    }
    case FIL_QUERYEASIZE: {
      if (cb < sizeof(EAOP2)) return ERROR_INSUFFICIENT_BUFFER;
      EAOP2* op = (EAOP2*)buf;
      if (!op->fpFEA2List) return ERROR_INVALID_PARAMETER;
      return apply_eaop(o.drive, o.x.fd, o.x.path, op);
    }
    default:
      return ERROR_INVALID_LEVEL;
  }
}

// The full name with the host's symbolic links resolved in the part of the
// path that exists, so two names of one place compare equal and a name that
// leads outside every drive is refused.
APIRET resolved_full_name(const MappedPath& mp, std::string* full) {
  std::string existing = mp.host;
  std::string rest;
  struct stat st;
  // Moves missing components from existing to rest until something is found. With only /a present,
  // /a/b/c becomes existing /a and rest /b/c.
  while (lstat(existing.c_str(), &st) != 0) {
    size_t slash = existing.rfind('/');
    if (slash == std::string::npos || existing == "/") break;
    rest = existing.substr(slash) + rest;
    existing = slash == 0 ? "/" : existing.substr(0, slash);
  }
  char real[PATH_MAX];
  if (!realpath(existing.c_str(), real)) {
    *full = mp.os2;
    return NO_ERROR;
  }
  std::string host = std::string(real) + rest;
  // If the existing part resolves to / and rest is /b, joining them gives //b, so one slash is
  // dropped before the drive lookup.
  if (host.compare(0, 2, "//") == 0) host.erase(0, 1);
  std::string os2path;
  if (host_to_os2(host, &os2path) != NO_ERROR) return ERROR_PATH_NOT_FOUND;
  *full = os2path;
  return NO_ERROR;
}

}  // namespace

APIRET query_path_info(PCSZ path, ULONG level, void* buf, ULONG cb) {
  if (level == FIL_QUERYFULLNAME) {
    MappedPath mp;
    APIRET rc = map_path(path, &mp, MAP_WILDCARD_LEAF);
    if (rc) return rc;
    std::string full;
    rc = resolved_full_name(mp, &full);
    if (rc) return rc;
    // The terminating zero counts: a name of 4 characters needs cb of at least 5.
    if (full.size() + 1 > cb) return ERROR_BUFFER_OVERFLOW;
    memcpy(buf, full.c_str(), full.size() + 1);
    return NO_ERROR;
  }
  // Checked before the path is mapped, so a bad level is reported even when the file is missing
  // too.
  if (level < FIL_STANDARD || level > FIL_QUERYEASFROMLIST) return ERROR_INVALID_LEVEL;
  Object o;
  MappedPath mp;
  APIRET rc = object_by_path(path, &o, &mp);
  if (rc) return rc;
  return query_object(o, level, buf, cb);
}

APIRET set_path_info(PCSZ path, ULONG level, void* buf, ULONG cb) {
  if (level != FIL_STANDARD && level != FIL_QUERYEASIZE) return ERROR_INVALID_LEVEL;
  MappedPath mp;
  APIRET rc = map_path(path, &mp);
  if (rc) return rc;
  // The object is reached beneath its drive's root without following a
  // link, and changed through that descriptor alone.
  int fd = open_beneath(mp, O_PATH);
  if (fd < 0) {
    int err = errno;
    if (err == ENOENT) return mp.parent_exists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    return beneath_error(err);
  }
  Object o;
  rc = fstat(fd, &o.st) == 0 ? NO_ERROR : map_errno(ErrFamily::Attr, errno);
  if (!rc && S_ISLNK(o.st.st_mode)) rc = ERROR_ACCESS_DENIED;
  if (!rc) {
    // An O_PATH descriptor cannot be used for futimens, so the object is passed on by this name.
    // It is valid only while fd is open, hence the close after set_object.
    o.x.path = "/proc/self/fd/" + std::to_string(fd);
    o.leaf = mp.is_root ? std::string() : host_leaf(mp.host);
    o.drive = mp.drive;
    // Only EA changes to a regular file are refused while it is in use; dates and attributes may
    // still be set.
    if (S_ISREG(o.st.st_mode) && share_in_use(mp.host) && level == FIL_QUERYEASIZE) rc = ERROR_SHARING_VIOLATION;
    else rc = set_object(o, level, buf, cb);
  }
  close(fd);
  return rc;
}

APIRET query_file_info(HFILE h, ULONG level, void* buf, ULONG cb) {
  if (level < FIL_STANDARD || level > FIL_QUERYEASFROMLIST) return ERROR_INVALID_LEVEL;
  Object o;
  HandleInfo hi;
  APIRET rc = object_by_handle(h, &o, &hi);
  if (rc) return rc;
  return query_object(o, level, buf, cb);
}

APIRET set_file_info(HFILE h, ULONG level, void* buf, ULONG cb) {
  if (level != FIL_STANDARD && level != FIL_QUERYEASIZE) return ERROR_INVALID_LEVEL;
  Object o;
  HandleInfo hi;
  APIRET rc = object_by_handle(h, &o, &hi);
  if (rc) return rc;
  // Write-only and read-write handles pass; the check uses the access recorded at open, not the
  // file's permissions.
  if (hi.access == OPEN_ACCESS_READONLY) return ERROR_ACCESS_DENIED;
  return set_object(o, level, buf, cb);
}

APIRET enum_attribute(ULONG ref_type, PVOID file, ULONG entry, PVOID buf, ULONG cb, PULONG count) {
  Object o;
  if (ref_type == ENUMEA_REFTYPE_FHANDLE) {
    HandleInfo hi;
    APIRET rc = object_by_handle(*(PHFILE)file, &o, &hi);
    if (rc) return rc;
  } else {
    MappedPath mp;
    APIRET rc = object_by_path((PCSZ)file, &o, &mp);
    if (rc) return rc;
  }
  std::vector<Ea> eas;
  APIRET rc = drive_noea(o.drive) ? NO_ERROR : ea_list(o.x, &eas, true);
  if (rc) return rc;
  ULONG want = *count;
  ULONG given = 0;
  ULONG off = 0;
  unsigned char* out = (unsigned char*)buf;
  ULONG prev = 0;
  // entry counts from 1, so entry 3 starts at eas[2]. Starting past the last EA gives a count of 0
  // and NO_ERROR.
  for (ULONG i = entry - 1; i < eas.size() && given < want; ++i) {
    const Ea& ea = eas[i];
    // Eight header bytes, the name and its terminating zero. The value's length is reported in
    // cbValue, but its bytes are not copied.
    ULONG size = 8 + (ULONG)ea.name.size() + 1;
    if (off + size > cb) {
      // Running out of room is an error only when not even the first entry fits; otherwise the
      // entries so far are returned and count tells how many.
      if (given == 0) return ERROR_BUFFER_OVERFLOW;
      break;
    }
    // The previous entry is linked only once a next one is known to fit, so the last entry keeps
    // the offset 0 that ends the list.
    if (given) {
      FEA2 p;
      memcpy(&p, out + prev, 8);
      p.oNextEntryOffset = off - prev;
      memcpy(out + prev, &p, 8);
    }
    FEA2 head;
    head.oNextEntryOffset = 0;
    head.fEA = ea.flags;
    head.cbName = (BYTE)ea.name.size();
    head.cbValue = (USHORT)ea.value.size();
    memcpy(out + off, &head, 8);
    memcpy(out + off + 8, ea.name.c_str(), ea.name.size() + 1);
    prev = off;
    // Rounds up to a multiple of 4: a two-letter name takes 11 bytes, so the next entry starts at
    // 12.
    off = (off + size + 3) & ~3u;
    ++given;
  }
  *count = given;
  return NO_ERROR;
}

}  // namespace os2
