// A program that makes two calls, for the trace test.
#include <os2.h>

int main() {
  DosSleep(0);
  ULONG disk = 0, map = 0;
  DosQueryCurrentDisk(&disk, &map);
  return 0;
}
