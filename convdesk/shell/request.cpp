// The run request record and the helpers that own its heap parts.
#include "request.h"
#include <stdlib.h>

RUNREQUEST RunRequest;

LONG AddFileSize(LONG total, LONG size)
{
  // The marker is tested first: a later size of -1 would otherwise lower it to 0x7FFFFFFE, which
  // looks like a real total.
  if (total == TOTAL_OVERFLOW) return total;
  long long sum = (long long)total + size;
  if (sum >= TOTAL_OVERFLOW) return TOTAL_OVERFLOW;
  if (sum < -0x7FFFFFFFLL - 1) return -0x7FFFFFFF - 1;
  return (LONG)sum;
}

LONG AllocFileNames(LONG count)
{
  RunRequest.FileNames = NULL;
  if (count < 1) return -1;
  // Zeroed entries let FreeFileNames run on a partly filled array, since free accepts NULL.
  RunRequest.FileNames = (PSZ*)calloc((size_t)count, sizeof(PSZ));
  return RunRequest.FileNames ? 0 : -1;
}

void FreeFileNames(LONG count)
{
  if (!RunRequest.FileNames) return;
  for (LONG i = 0; i < count; i++) free(RunRequest.FileNames[i]);
  free(RunRequest.FileNames);
  RunRequest.FileNames = NULL;
}
