// One query or one write of the user profile (OS2_INI), as a program does
// it at start and at its end: profile_bench APP KEY [VALUE]. Prints the
// value found (or "(none)"); with VALUE also writes it.
#include <os2.h>
#include <stdio.h>

int main(int argc, char** argv)
{
  if (argc < 3 || argc > 4) {
    fprintf(stderr, "usage: profile_bench APP KEY [VALUE]\n");
    return 2;
  }
  CHAR value[512];
  ULONG n = PrfQueryProfileString(HINI_USERPROFILE, argv[1], argv[2], NULL, value, sizeof value);
  printf("%s\n", n ? value : "(none)");
  if (argc == 4 && !PrfWriteProfileString(HINI_USERPROFILE, argv[1], argv[2], argv[3])) return 1;
  return 0;
}
