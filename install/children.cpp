// The two child programs: the unpack utility, run and waited for, and the
// installation utility, started as a child session and waited for through
// the termination queue. Words that hold a blank, a tab or a quote, or end
// in a backslash, are quoted so that the child sees them exactly.
#include "sequence.h"
#include <stdlib.h>
#include <string.h>

// The process of the running installation utility, for an interruption.
static std::atomic<ULONG> UtilityPid;

void StopRunningChild()
{
  ULONG pid = UtilityPid.load();
  if (pid) DosKillProcess(DKP_PROCESS, pid);
}

ULONG QuoteArgument(PSZ out, PCSZ arg)
{
  ULONG length = 0;
#define PUT(c)                          \
  do {                                  \
    if (out) out[length] = (CHAR)(c);   \
    length++;                           \
  } while (0)
  PUT('"');
  for (PCSZ p = arg;; p++) {
    ULONG backslashes = 0;
    while (*p == '\\') {
      backslashes++;
      p++;
    }
    // Backslashes count only before a quote, here the one inside the text
    // or the closing one.
    ULONG copies = (*p == '"' || *p == 0) ? backslashes * 2 : backslashes;
    for (ULONG i = 0; i < copies; i++) PUT('\\');
    if (*p == 0) break;
    if (*p == '"') PUT('\\');
    PUT(*p);
  }
  PUT('"');
#undef PUT
  if (out) out[length] = 0;
  return length;
}

static BOOL NeedsQuotes(PCSZ word)
{
  if (!word[0]) return TRUE;
  size_t length = strlen(word);
  return strpbrk(word, " \t\"") != NULL || (word[length - 1] == '\\' && strpbrk(word, " \t") != NULL);
}

// A word of a command tail: as it is when plain, quoted otherwise.
static ULONG PutWord(PSZ out, PCSZ word)
{
  if (!NeedsQuotes(word)) {
    if (out) strcpy(out, word);
    return (ULONG)strlen(word);
  }
  return QuoteArgument(out, word);
}

ULONG RunUnpackUtility(PCSZ program, PCSZ packedFile, PCSZ targetDir)
{
  CHAR block[UNPACK_ARGS_SIZE];
  ULONG need = (ULONG)strlen(program) + 1 + PutWord(NULL, packedFile) + 1 + PutWord(NULL, targetDir) + 2;
  if (need > sizeof block) return IERR_NAME_TOO_LONG;
  ULONG at = (ULONG)strlen(program) + 1;
  memcpy(block, program, at);
  at += PutWord(block + at, packedFile);
  block[at++] = ' ';
  at += PutWord(block + at, targetDir);
  block[at++] = 0;
  block[at] = 0;
  CHAR failName[80];
  RESULTCODES codes = {0, 0};
  APIRET rc = DosExecPgm(failName, sizeof failName, EXEC_SYNC, block, NULL, &codes, program);
  if (rc == ERROR_NOT_ENOUGH_MEMORY) return IERR_NO_MEMORY;
  if (rc != NO_ERROR) return IERR_EXEC_FAILED;
  if (codes.codeTerminate != TC_EXIT) return IERR_UNPACK_ABENDED;
  switch (codes.codeResult) {
    case 0: return 0;
    case 1: return IERR_PACKED_FILE_MISSING;
    case 2: return IERR_FILE_IN_USE;
    default: return IERR_UNPACK_FAILED;
  }
}

static BOOL IsSlashX(PCSZ arg) { return arg[0] == '/' && (arg[1] == 'x' || arg[1] == 'X') && arg[2] == 0; }

PSZ BuildUtilityArguments(PCSZ sourceDir, int argc, char** argv, BOOL unattended)
{
  BOOL slashX = FALSE;
  ULONG length = 3 + PutWord(NULL, sourceDir);
  for (int i = 1; i < argc; i++) {
    length += 1 + QuoteArgument(NULL, argv[i]);
    if (IsSlashX(argv[i])) slashX = TRUE;
  }
  BOOL addX = unattended && !slashX;
  if (addX) length += 3;
  PSZ text = (PSZ)malloc(length + 1);
  if (!text) return NULL;
  strcpy(text, "/4=");
  ULONG at = 3 + PutWord(text + 3, sourceDir);
  for (int i = 1; i < argc; i++) {
    text[at++] = ' ';
    at += QuoteArgument(text + at, argv[i]);
  }
  if (addX) strcpy(text + at, " /x");
  text[length] = 0;
  return text;
}

// Starts the utility and waits for its end. Returns 0 with its result in
// the process exit code, or an installer error code.
ULONG RunInstallUtility(PCSZ program, PCSZ arguments, PCSZ queueName)
{
  HQUEUE queue = NULLHANDLE;
  if (DosCreateQueue(&queue, QUE_FIFO | QUE_NOCONVERT_ADDRESS, queueName) != NO_ERROR) return IERR_START_FAILED;
  STARTDATA start;
  memset(&start, 0, sizeof start);
  start.Length = 50;
  start.Related = SSF_RELATED_CHILD;
  start.FgBg = SSF_FGBG_FORE;
  start.TraceOpt = SSF_TRACEOPT_NONE;
  start.PgmTitle = NULL;
  start.PgmName = (PSZ)program;
  start.PgmInputs = (PBYTE)arguments;
  start.TermQ = (PBYTE)queueName;
  start.Environment = NULL;
  start.InheritOpt = SSF_INHERTOPT_PARENT;
  start.SessionType = SSF_TYPE_PM;
  start.IconFile = NULL;
  start.PgmHandle = 0;
  start.PgmControl = SSF_CONTROL_SETPOS;
  ULONG session = 0;
  PID pid = 0;
  APIRET rc = DosStartSession(&start, &session, &pid);
  ULONG ierr = 0;
  if (rc != NO_ERROR && rc != 457) {
    ierr = IERR_START_FAILED;
  } else {
    UtilityPid.store(pid);
    for (;;) {
      REQUESTDATA request;
      ULONG cb = 0;
      PVOID element = NULL;
      BYTE priority = 0;
      rc = DosReadQueue(queue, &request, &cb, &element, 0, DCWW_WAIT, &priority, NULLHANDLE);
      if (rc != NO_ERROR) {
        ierr = rc;
        break;
      }
      USHORT words[2] = {0, 0};
      if (element && cb >= 4) memcpy(words, element, 4);
      if (element) DosFreeMem(element);
      if (cb >= 4 && words[0] == (USHORT)session) {
        result.store(words[1]);
        break;
      }
    }
    UtilityPid.store(0);
  }
  DosCloseQueue(queue);
  return ierr;
}
