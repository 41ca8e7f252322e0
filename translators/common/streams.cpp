// Buffered reading and writing: one DosRead or DosWrite per buffer. On a
// large file the writes can go to a thread of their own, so that the
// conversion fills one buffer while the other is written: with two
// processors or more the conversion's work then hides behind the writes.
#include "streams.h"

#include <string.h>

ULONG InAvailable(INSTREAM* in) {
  if (in->Pos < in->Length) return in->Length - in->Pos;
  if (in->Rc != NO_ERROR) return 0;
  ULONG got = 0;
  in->Rc = DosRead(in->File, in->Buffer, STREAM_BUFFER_SIZE, &got);
  in->Pos = 0;
  in->Length = in->Rc == NO_ERROR ? got : 0;
  return in->Length;
}

BOOL InRead(INSTREAM* in, PVOID to, ULONG n) {
  PBYTE p = (PBYTE)to;
  while (n) {
    ULONG avail = InAvailable(in);
    if (avail == 0) return FALSE;
    ULONG take = avail < n ? avail : n;
    memcpy(p, in->Buffer + in->Pos, take);
    in->Pos += take;
    p += take;
    n -= take;
  }
  return TRUE;
}

BOOL InSkipRefilling(INSTREAM* in, ULONG n) {
  while (n) {
    ULONG avail = InAvailable(in);
    if (avail == 0) return FALSE;
    ULONG take = avail < n ? avail : n;
    in->Pos += take;
    n -= take;
  }
  return TRUE;
}

BOOL InSeek(INSTREAM* in, ULONG offset) {
  ULONG actual = 0;
  in->Pos = in->Length = 0;
  in->Rc = DosSetFilePtr(in->File, (LONG)offset, FILE_BEGIN, &actual);
  return in->Rc == NO_ERROR;
}

static APIRET WriteAll(HFILE file, PCVOID buffer, ULONG n) {
  ULONG written = 0;
  APIRET rc = DosWrite(file, buffer, n, &written);
  if (rc == NO_ERROR && written != n) rc = ERROR_DISK_FULL;
  return rc;
}

// The writer: one stream at a time has it, found through this slot (a
// thread is given 32 bits of argument).
static OUTSTREAM* WriterStream;
static LONG WriterTaken;

static VOID WriterMain(ULONG) {
  OUTSTREAM* out = WriterStream;
  for (;;) {
    ULONG posts = 0;
    DosWaitEventSem(out->Full, SEM_INDEFINITE_WAIT);
    DosResetEventSem(out->Full, &posts);
    if (out->Stop) return;
    if (out->WriterRc == NO_ERROR) out->WriterRc = WriteAll(out->File, out->Handed, out->HandedUsed);
    DosPostEventSem(out->Free);
  }
}

// Waits until the writer has no buffer; its error becomes the stream's.
static BOOL WaitWriter(OUTSTREAM* out) {
  if (out->Busy) {
    ULONG posts = 0;
    DosWaitEventSem(out->Free, SEM_INDEFINITE_WAIT);
    DosResetEventSem(out->Free, &posts);
    out->Busy = FALSE;
  }
  if (out->Rc == NO_ERROR) out->Rc = out->WriterRc;
  return out->Rc == NO_ERROR;
}

BOOL OutStartWriter(OUTSTREAM* out, PBYTE spare) {
  if (__atomic_exchange_n(&WriterTaken, 1, __ATOMIC_ACQUIRE) != 0) return FALSE;
  out->Full = out->Free = NULLHANDLE;
  if (DosCreateEventSem(NULL, &out->Full, 0, FALSE) == NO_ERROR &&
      DosCreateEventSem(NULL, &out->Free, 0, FALSE) == NO_ERROR) {
    out->Spare = spare;
    out->Busy = out->Stop = FALSE;
    out->WriterRc = NO_ERROR;
    WriterStream = out;
    if (DosCreateThread(&out->Writer, WriterMain, 0, CREATE_READY, 65536) == NO_ERROR) {
      out->Threaded = TRUE;
      return TRUE;
    }
  }
  if (out->Full) DosCloseEventSem(out->Full);
  if (out->Free) DosCloseEventSem(out->Free);
  __atomic_store_n(&WriterTaken, 0, __ATOMIC_RELEASE);
  return FALSE;
}

void OutStopWriter(OUTSTREAM* out) {
  if (!out->Threaded) return;
  WaitWriter(out);
  out->Stop = TRUE;
  DosPostEventSem(out->Full);
  DosWaitThread(&out->Writer, DCWW_WAIT);
  DosCloseEventSem(out->Full);
  DosCloseEventSem(out->Free);
  out->Threaded = FALSE;
  __atomic_store_n(&WriterTaken, 0, __ATOMIC_RELEASE);
}

BOOL OutFlush(OUTSTREAM* out) {
  if (out->Rc != NO_ERROR) return FALSE;
  if (out->Used == 0) return TRUE;
  if (out->Threaded) {
    // The spare buffer is free once the writer is done with the last one.
    if (!WaitWriter(out)) return FALSE;
    out->Handed = out->Buffer;
    out->HandedUsed = out->Used;
    out->Busy = TRUE;
    DosPostEventSem(out->Full);
    out->Buffer = out->Spare;
    out->Spare = out->Handed;
    out->Used = 0;
    return TRUE;
  }
  out->Rc = WriteAll(out->File, out->Buffer, out->Used);
  out->Used = 0;
  return out->Rc == NO_ERROR;
}

ULONG OutRoom(OUTSTREAM* out) {
  if (out->Used == STREAM_BUFFER_SIZE && !OutFlush(out)) return 0;
  if (out->Rc != NO_ERROR) return 0;
  return STREAM_BUFFER_SIZE - out->Used;
}

BOOL OutWrite(OUTSTREAM* out, PCVOID from, ULONG n) {
  const BYTE* p = (const BYTE*)from;
  while (n) {
    ULONG room = OutRoom(out);
    if (room == 0) return FALSE;
    ULONG put = room < n ? room : n;
    memcpy(out->Buffer + out->Used, p, put);
    out->Used += put;
    p += put;
    n -= put;
  }
  return TRUE;
}
