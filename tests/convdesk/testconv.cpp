// A translator library for tests and benchmarks. By default it copies the
// source to the target as a good translator would: in pieces of 64 KiB,
// reporting twice the bytes of each piece, stopping with 1 when the answer
// says the user pressed Cancel, and giving the contract's result codes for
// a missing source, a target it cannot create and a failed write. A source
// whose first line is a directive behaves otherwise:
//   #test result N     writes part of the target, then returns N
//   #test over         reports three times the file at once, then copies
//   #test silent MS    never reports; copies after MS milliseconds
//   #test cancel [N]   reports N, then 0 every 10 ms until told to cancel (at
//                      most 30 s)
//   #test increments   reports 2^31 - 1, then -5 and -1000000, then copies
//   #test slow MS      copies in 8 pieces with MS milliseconds between them
// It exports both entry names, Translate and DKS_Translate; the Deckster
// entry gives the Deckster codes.
#include <os2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "../../convdesk/run/contract.h"

#define PIECE 65536

struct CODES {
  ULONG SourceMissing, SourceRead, TargetCreate, TargetWrite;
};
static const CODES GridworkCodes = {TRC_SOURCE_MISSING, TRC_SOURCE_READ, TRC_TARGET_CREATE, TRC_TARGET_WRITE};
static const CODES DecksterCodes = {DKS_SOURCE_MISSING, DKS_SOURCE_UNREADABLE, DKS_TARGET_CREATE, DKS_TARGET_WRITE};

// TRUE to go on, FALSE when the answer asks to stop.
static BOOL Report(HWND progress, LONG units)
{
  return LONGFROMMR(WinSendMsg(progress, WM_COMMAND, MPFROMSHORT(CMD_PROGRESS), MPFROMLONG(units))) != 1;
}

static void Pause(ULONG ms)
{
  DosSleep(ms);
}

static ULONG Run(HWND progress, PCSZ source, PCSZ target, const CODES* codes)
{
  HFILE in, out;
  ULONG action;
  if (DosOpen((PSZ)source, &in, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
              OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE, NULL) != NO_ERROR)
    return codes->SourceMissing;
  static thread_local char buf[PIECE];
  ULONG got = 0;
  if (DosRead(in, buf, sizeof buf, &got) != NO_ERROR) {
    DosClose(in);
    return codes->SourceRead;
  }
  FILESTATUS3 status;
  DosQueryFileInfo(in, FIL_STANDARD, &status, sizeof status);
  unsigned long long size = status.cbFile;

  char word[32] = "";
  long arg = 0;
  if (got >= 6 && memcmp(buf, "#test ", 6) == 0) {
    char line[80];
    size_t n = 0;
    while (n < got && n < sizeof line - 1 && buf[n] != '\n') n++;
    memcpy(line, buf, n);
    line[n] = 0;
    sscanf(line + 6, "%31s %ld", word, &arg);
  }

  if (DosOpen((PSZ)target, &out, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
              OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, NULL) != NO_ERROR) {
    DosClose(in);
    return codes->TargetCreate;
  }
  ULONG result = TRC_DONE;
  ULONG written = 0;
  if (strcmp(word, "result") == 0) {
    DosWrite(out, (PVOID) "partial", 7, &written);
    result = (ULONG)arg;
  } else if (strcmp(word, "cancel") == 0) {
    DosWrite(out, (PVOID) "partial", 7, &written);
    result = TRC_DONE;
    if (arg) Report(progress, (LONG)arg);
    for (int i = 0; i < 3000; i++) {
      if (!Report(progress, 0)) {
        result = TRC_CANCELLED;
        break;
      }
      Pause(10);
    }
  } else {
    if (strcmp(word, "over") == 0) Report(progress, (LONG)(size * 6 > 0x7FFFFFFF ? 0x7FFFFFFF : size * 6));
    if (strcmp(word, "increments") == 0) {
      Report(progress, 0x7FFFFFFF);
      Report(progress, -5);
      Report(progress, -1000000);
    }
    if (strcmp(word, "silent") == 0) Pause((ULONG)arg);
    BOOL reports = strcmp(word, "silent") != 0 && strcmp(word, "over") != 0 && strcmp(word, "increments") != 0;
    ULONG piece = sizeof buf;
    if (strcmp(word, "slow") == 0) piece = (ULONG)(size / 8 + 1);
    // The first read has taken the start of the file; go on from there.
    ULONG pos = 0;
    for (;;) {
      while (pos < got) {
        ULONG n = got - pos < piece ? got - pos : piece;
        if (DosWrite(out, buf + pos, n, &written) != NO_ERROR || written != n) {
          result = codes->TargetWrite;
          break;
        }
        pos += n;
        if (reports && !Report(progress, (LONG)(2 * n))) {
          result = TRC_CANCELLED;
          break;
        }
        if (strcmp(word, "slow") == 0) Pause((ULONG)arg);
      }
      if (result != TRC_DONE) break;
      if (DosRead(in, buf, sizeof buf, &got) != NO_ERROR) {
        result = codes->SourceRead;
        break;
      }
      if (got == 0) break;
      pos = 0;
    }
  }
  DosClose(out);
  DosClose(in);
  return result;
}

extern "C" __attribute__((visibility("default"))) ULONG APIENTRY Translate(HWND progress, PCSZ source, PCSZ target,
                                                                             ULONG, PCHAR)
{
  return Run(progress, source, target, &GridworkCodes);
}

extern "C" __attribute__((visibility("default"))) ULONG APIENTRY DKS_Translate(HWND progress, PCSZ source,
                                                                                 PCSZ target, ULONG, PCHAR)
{
  return Run(progress, source, target, &DecksterCodes);
}
