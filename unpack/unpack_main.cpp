// The unpack utility: one command from the program's arguments, or one
// per line of standard input with "/stdin".
#include <os2.h>
#include <string.h>

#include "command.h"
#include "messages.h"
#include "paths.h"
#include "unpack_run.h"

UnpackRun Run;

// Splits a line into arguments at blanks, tabs and line feeds outside
// double quotes; a quote toggles quoting and is dropped. Returns the
// count (at most max).
static int SplitLine(PCHAR line, char** args, int max) {
  int n = 0;
  PCHAR in = line, out = line;
  while (*in != 0 && n < max) {
    while (*in == ' ' || *in == '\t' || *in == '\n' || *in == '\r') in++;
    if (*in == 0) break;
    args[n++] = out;
    int quoted = 0;
    while (*in != 0 && (quoted || (*in != ' ' && *in != '\t' && *in != '\n' && *in != '\r'))) {
      if (*in == '"') {
        quoted = !quoted;
        in++;
      } else {
        *out++ = *in++;
      }
    }
    if (*in != 0) in++;
    *out++ = 0;
  }
  return n;
}

// Reads one line (without its line end) into buf; false at the end of
// the input with nothing read. A line that does not fit is read to its end
// and flagged: cut short, it could name another path.
static int ReadLine(PCHAR buf, ULONG size, int* too_long) {
  ULONG len = 0;
  *too_long = 0;
  for (;;) {
    CHAR ch;
    ULONG got = 0;
    if (DosRead(0, &ch, 1, &got) != NO_ERROR || got == 0) {
      buf[len] = 0;
      return len > 0;
    }
    if (ch == '\n') break;
    if (len + 1 < size)
      buf[len++] = ch;
    else
      *too_long = 1;
  }
  buf[len] = 0;
  return 1;
}

static void StdinCommands(char* program) {
  static CHAR line[4096];
  int too_long;
  while (ReadLine(line, sizeof line, &too_long)) {
    char* args[UNPACK_MAX_ARGS + 1];
    args[0] = program;
    int n = SplitLine(line, args + 1, UNPACK_MAX_ARGS - 1);
    Run.copied = Run.unpacked = 0;
    if (too_long)
      ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
    else if (n > 0)
      RunCommand(n + 1, args);
    WriteOut("", 1);
    Run.status = STATUS_OK;
  }
}

int main(int argc, char** argv) {
  Run.ea_support = EA_SUPPORT_UNKNOWN;
  LoadLeadBytes();
  BYTE mode = MODE_PROTECTMODE;
  DosGetMachineMode(&mode);
  Run.real_mode = mode == MODE_REALMODE;
  if (argc < 2) {
    ShowMessage(MSG_SYNTAX, STATUS_SYNTAX, NULL);
  } else if (argc == 2 && IsHelpOption(argv[1])) {
    ShowUsage();
  } else if (argc == 2 && strcmp(argv[1], "/stdin") == 0) {
    StdinCommands(argv[0]);
  } else {
    RunCommand(argc, argv);
  }
  if (Run.status == STATUS_SYNTAX) Run.status = STATUS_FATAL;
  return (int)Run.status;
}
