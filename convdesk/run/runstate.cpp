// The run's shared record and the arithmetic of its counters.
#include "runstate.h"

RUNPROGRESS RunProgress;

long long ProgressAmount(long long done, long long total, LONG d)
{
  if (d == -1) return total - done;
  long long limit = total * 99 / 100;
  long long a = d;
  if (limit < a + done) a = limit - done;
  return a < 0 ? 0 : a;
}

long long ProgressStep(long long total)
{
  long long step = total * 2 / 100;
  return step > 0 ? step : 0;
}

void GaugeFigures(long long done, long long total, LONG width, LONG* percent, LONG* barLength)
{
  *percent = 0;
  *barLength = 0;
  if (done <= 0 || total <= 0) return;
  if (done > total) done = total;
  // Exact integer fractions; large counts are scaled down first so that the
  // products stay within 64 bits.
  while (total > (1LL << 40)) {
    total >>= 1;
    done >>= 1;
  }
  LONG inner = width - 3 > 0 ? width - 3 : 0;
  *percent = (LONG)(done * 100 / total);
  *barLength = (LONG)(done * inner / total);
}
