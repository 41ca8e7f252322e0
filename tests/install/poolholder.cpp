// Holds the installer variable pool for the bootstrap's tests: sets the
// variables given as NAME=VALUE arguments, says "ready" on standard output
// and waits until it is killed (or its standard input ends). With
// "--churn N NAME" it sets and removes NAME N times instead, ends with
// NAME=N in the pool and exits (1 when a change failed).
#include "sharedvars.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int Churn(int count, const char* name)
{
  char value[16];
  for (int i = 0; i < count; i++) {
    snprintf(value, sizeof value, "%d", i);
    if (!SetSharedVar(name, value) || !SetSharedVar(name, NULL)) return 1;
  }
  snprintf(value, sizeof value, "%d", count);
  return SetSharedVar(name, value) ? 0 : 1;
}

int main(int argc, char** argv)
{
  if (argc == 4 && strcmp(argv[1], "--churn") == 0) return Churn(atoi(argv[2]), argv[3]);
  for (int i = 1; i < argc; i++) {
    char name[256];
    const char* eq = strchr(argv[i], '=');
    if (!eq || (size_t)(eq - argv[i]) >= sizeof name) return 2;
    memcpy(name, argv[i], (size_t)(eq - argv[i]));
    name[eq - argv[i]] = 0;
    if (!SetSharedVar(name, eq + 1)) return 1;
  }
  printf("ready\n");
  fflush(stdout);
  char c;
  while (read(0, &c, 1) > 0) {
  }
  return 0;
}
