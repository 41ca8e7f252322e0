// Buffered reading and writing: one DosRead or DosWrite per buffer.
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

BOOL InSkip(INSTREAM* in, ULONG n) {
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

BOOL OutFlush(OUTSTREAM* out) {
  if (out->Rc != NO_ERROR) return FALSE;
  if (out->Used == 0) return TRUE;
  ULONG written = 0;
  out->Rc = DosWrite(out->File, out->Buffer, out->Used, &written);
  if (out->Rc == NO_ERROR && written != out->Used) out->Rc = ERROR_DISK_FULL;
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
