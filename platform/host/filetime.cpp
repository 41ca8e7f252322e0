// Times before 1980 show as 1980-01-01 00:00:00 and times after 2107 as the
// last representable moment, the range the platform's records can hold.
#include "host/filetime.h"

#include <cstring>

namespace os2 {

// Out-of-range years are clamped before the fields are packed: 2107 gives 127, the most a
// seven-bit year holds. Halving drops an odd second, so 59 is stored as 29 and reads back as 58.
void time_to_fdate(time_t t, FDATE* d, FTIME* ft) {
  struct tm lt;
  localtime_r(&t, &lt);
  int year = lt.tm_year + 1900;
  if (year < 1980) {
    struct tm zero = {};
    lt = zero;
    lt.tm_year = 80;
    lt.tm_mon = 0;
    lt.tm_mday = 1;
    year = 1980;
  } else if (year > 2107) {
    lt.tm_year = 207;
    lt.tm_mon = 11;
    lt.tm_mday = 31;
    lt.tm_hour = 23;
    lt.tm_min = 59;
    lt.tm_sec = 59;
    year = 2107;
  }
  d->year = (USHORT)(year - 1980);
  d->month = (USHORT)(lt.tm_mon + 1);
  d->day = (USHORT)lt.tm_mday;
  ft->hours = (USHORT)lt.tm_hour;
  ft->minutes = (USHORT)lt.tm_min;
  ft->twosecs = (USHORT)(lt.tm_sec / 2);
}

bool fdate_to_time(FDATE d, FTIME ft, time_t* t) {
  if (d.month < 1 || d.month > 12 || d.day < 1 || ft.hours > 23 || ft.minutes > 59 || ft.twosecs > 29)
    return false;
  struct tm lt = {};
  lt.tm_year = d.year + 80;
  lt.tm_mon = d.month - 1;
  lt.tm_mday = d.day;
  lt.tm_hour = ft.hours;
  lt.tm_min = ft.minutes;
  lt.tm_sec = ft.twosecs * 2;
  // Lets mktime work out whether daylight saving applies on that date; a fixed 0 would shift
  // summer times by an hour.
  lt.tm_isdst = -1;
  time_t r = mktime(&lt);
  if (r == (time_t)-1) return false;
  // mktime normalises a bad day instead of failing: 31 April becomes 1 May, and day 1 no longer
  // equals 31.
  if (lt.tm_mday != d.day) return false;  // 31 April and the like
  *t = r;
  return true;
}

bool fdate_zero(FDATE d, FTIME ft) {
  USHORT a, b;
  memcpy(&a, &d, 2);
  memcpy(&b, &ft, 2);
  return a == 0 && b == 0;
}

// Creation repeats the modification time, since struct stat carries no birth time. Directories
// report zero sizes, and sizes of 4 GB or more stick at 0xFFFFFFFF instead of wrapping; st_blocks
// counts 512-byte units.
void fill_status3(const struct stat& st, ULONG attr, FILESTATUS3* out) {
  memset(out, 0, sizeof *out);
  time_to_fdate(st.st_mtime, &out->fdateCreation, &out->ftimeCreation);
  time_to_fdate(st.st_atime, &out->fdateLastAccess, &out->ftimeLastAccess);
  time_to_fdate(st.st_mtime, &out->fdateLastWrite, &out->ftimeLastWrite);
  bool dir = S_ISDIR(st.st_mode);
  unsigned long long size = dir ? 0 : (unsigned long long)st.st_size;
  unsigned long long alloc = dir ? 0 : (unsigned long long)st.st_blocks * 512;
  out->cbFile = size > 0xFFFFFFFFull ? 0xFFFFFFFFu : (ULONG)size;
  out->cbFileAlloc = alloc > 0xFFFFFFFFull ? 0xFFFFFFFFu : (ULONG)alloc;
  out->attrFile = attr;
}

}  // namespace os2
