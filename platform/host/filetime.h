// File dates and times: host times <-> the platform's FDATE/FTIME (local
// time, two-second steps, years 1980 to 2107).
#pragma once
#include <os2.h>
#include <sys/stat.h>
#include <time.h>

namespace os2 {

void time_to_fdate(time_t t, FDATE* d, FTIME* ft);
// False when the date is not a valid calendar date.
bool fdate_to_time(FDATE d, FTIME ft, time_t* t);
// True when both the date and the time are zero ("leave unchanged").
bool fdate_zero(FDATE d, FTIME ft);

// Fills the standard record from stat data and an attribute word.
void fill_status3(const struct stat& st, ULONG attr, FILESTATUS3* out);

}  // namespace os2
