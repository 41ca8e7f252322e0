// The version reported is 20.45; the boot drive is the first drive of the
// table from C: on; memory values come from the host, capped to 32 bits.
#include "host/sysinfo.h"

#include <sched.h>
#include <sys/stat.h>
#include <sys/sysinfo.h>
#include <time.h>
#include <unistd.h>

#include "host/drives.h"
#include "host/handles.h"

namespace os2 {
namespace {

// Answers queries for system values, the clock and handle types from the host at each call,
// keeping no state. sys_value picks one source per index and passes memory sizes through cap32, so
// 8 GiB reads as 0xFFFFFFFF and not as 0, its low 32 bits. date_time splits the local time into
// fields, and handle_type finds a handle's descriptor and classifies it by its file mode.
ULONG cap32(unsigned long long v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : (ULONG)v; }

}  // namespace

ULONG sys_value(ULONG index) {
  // Zeroed so that a failing sysinfo call yields a memory size of 0.
  struct sysinfo si = {};
  struct timespec ts;
  switch (index) {
    case QSV_MAX_PATH_LENGTH: return CCHMAXPATH;
    case QSV_BOOT_DRIVE:
      // Drives count from 1 = A:, so 3 is C: and 26 is Z:; with none present the answer is still
      // C:.
      for (int d = 3; d <= 26; ++d)
        if (drive_present(d)) return (ULONG)d;
      return 3;
    case QSV_PAGE_SIZE: return (ULONG)sysconf(_SC_PAGESIZE);
    case QSV_VERSION_MAJOR: return 20;
    case QSV_VERSION_MINOR: return 45;
    case QSV_VERSION_REVISION: return 0;
    case QSV_MS_COUNT:
      clock_gettime(CLOCK_MONOTONIC, &ts);
      // Computed in 64 bits, then cut to the low 32, so the count wraps after about 49.7 days.
      return (ULONG)((unsigned long long)ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
    case QSV_TIME_LOW: return (ULONG)time(nullptr);
    case QSV_TIME_HIGH: return (ULONG)((unsigned long long)time(nullptr) >> 32);
    case QSV_TOTPHYSMEM:
    case QSV_TOTRESMEM:
      sysinfo(&si);
      return cap32((unsigned long long)si.totalram * si.mem_unit);
    case QSV_TOTAVAILMEM:
    case QSV_MAXPRMEM:
    case QSV_MAXSHMEM:
      sysinfo(&si);
      return cap32((unsigned long long)si.freeram * si.mem_unit);
    case QSV_TIMER_INTERVAL: return 310;  // tenths of a millisecond
    case QSV_MAX_COMP_LENGTH: return CCHMAXPATHCOMP - 1;
    case QSV_FOREGROUND_FS_SESSION: return 1;
    case QSV_FOREGROUND_PROCESS: return (ULONG)getpid();
    case QSV_NUMPROCESSORS: {
      // Those of the affinity mask (taskset, cgroups), not those online.
      cpu_set_t set;
      if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
      int n = CPU_COUNT(&set);
      return n > 0 ? (ULONG)n : 1;
    }
    default: return 0;
  }
}

void date_time(DATETIME* out) {
  struct timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm lt;
  localtime_r(&ts.tv_sec, &lt);
  out->hours = (UCHAR)lt.tm_hour;
  out->minutes = (UCHAR)lt.tm_min;
  out->seconds = (UCHAR)lt.tm_sec;
  out->hundredths = (UCHAR)(ts.tv_nsec / 10000000);
  out->day = (UCHAR)lt.tm_mday;
  out->month = (UCHAR)(lt.tm_mon + 1);
  out->year = (USHORT)(lt.tm_year + 1900);
  // Minutes west of UTC, the opposite sign of tm_gmtoff: one hour east is 3600 seconds and gives
  // -60.
  out->timezone = (SHORT)(-lt.tm_gmtoff / 60);
  out->weekday = (UCHAR)lt.tm_wday;
}

// Both outputs are written only on success. The standard input and output bits follow the handle
// number h, not the descriptor behind it.
APIRET handle_type(HFILE h, ULONG* type, ULONG* attr) {
  HandleInfo hi;
  if (!handle_get(h, &hi)) return ERROR_INVALID_HANDLE;
  struct stat st;
  if (fstat(hi.fd, &st) != 0) return ERROR_INVALID_HANDLE;
  *attr = 0;
  if (S_ISCHR(st.st_mode)) {
    *type = HANDTYPE_DEVICE;
    *attr = h == 0 ? 0x0001 : (h == 1 || h == 2) ? 0x0002 : 0;  // standard input / output device
  } else if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    *type = HANDTYPE_PIPE;
  } else {
    *type = HANDTYPE_FILE;
  }
  return NO_ERROR;
}

}  // namespace os2
