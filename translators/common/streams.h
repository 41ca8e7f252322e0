// Buffered sequential reading and writing over platform file handles: the
// conversion asks for a few bytes at a time, the platform is called once per
// buffer.
#pragma once
#include <os2.h>

// 256 KiB: on a large file, four times fewer calls than with 64 KiB cost
// measurably less; 128 KiB and 512 KiB did no better.
#define STREAM_BUFFER_SIZE 262144UL

typedef struct _INSTREAM {
  HFILE File;
  PBYTE Buffer;
  ULONG Pos;      // next byte of Buffer to hand out
  ULONG Length;   // bytes in Buffer
  APIRET Rc;      // the first read error, else NO_ERROR
} INSTREAM;

typedef struct _OUTSTREAM {
  HFILE File;
  PBYTE Buffer;   // the buffer being filled
  ULONG Used;
  APIRET Rc;      // the first write error, else NO_ERROR
  // With a writer thread (OutStartWriter), a full buffer is handed to it and
  // the other one filled meanwhile.
  BOOL Threaded;
  BOOL Busy;          // the writer has a buffer
  BOOL Stop;          // the writer is to end
  PBYTE Spare;        // the buffer not being filled
  PBYTE Handed;       // the buffer the writer has or had last
  ULONG HandedUsed;
  APIRET WriterRc;    // the writer's first error
  HEV Full;           // posted when a buffer is handed over, or Stop set
  HEV Free;           // posted when the writer is done with it
  TID Writer;
} OUTSTREAM;

// Bytes available at In->Buffer + In->Pos, reading the next buffer when all
// are handed out; 0 at the end of the file or after a read error (Rc).
ULONG InAvailable(INSTREAM* in);
// Copies n bytes; FALSE when the file ends first or a read fails.
BOOL InRead(INSTREAM* in, PVOID to, ULONG n);
// InSkip's way across buffer ends.
BOOL InSkipRefilling(INSTREAM* in, ULONG n);
// Starts again at the given offset of the file.
BOOL InSeek(INSTREAM* in, ULONG offset);

// Room at Out->Buffer + Out->Used, writing the buffer out when it is full; 0
// after a write error (Rc).
ULONG OutRoom(OUTSTREAM* out);
BOOL OutWrite(OUTSTREAM* out, PCVOID from, ULONG n);
// Writes out what the buffer holds; with a writer, hands it over and goes on
// with the spare buffer, so a write error shows at a later call.
BOOL OutFlush(OUTSTREAM* out);
// Starts a thread that writes each full buffer while the next one is filled;
// `spare` is a second buffer of the same size. FALSE, and the stream writes
// as before, if the thread or its semaphores cannot be had, or another
// stream has the writer.
BOOL OutStartWriter(OUTSTREAM* out, PBYTE spare);
// Waits until the writer has written what it was handed and ends it; its
// first error becomes the stream's. Nothing without a writer.
void OutStopWriter(OUTSTREAM* out);

// The 4-byte little-endian numbers of the formats. They come once a record:
// one that lies wholly in the buffer is taken or put in line, one that
// crosses its end goes through InRead and OutWrite.
static inline ULONG GetULong(const UCHAR* b) {
  return (ULONG)b[0] | (ULONG)b[1] << 8 | (ULONG)b[2] << 16 | (ULONG)b[3] << 24;
}

static inline void PutULong(PBYTE b, ULONG value) {
  b[0] = (UCHAR)value;
  b[1] = (UCHAR)(value >> 8);
  b[2] = (UCHAR)(value >> 16);
  b[3] = (UCHAR)(value >> 24);
}

// Passes over n bytes; FALSE as InRead.
static inline BOOL InSkip(INSTREAM* in, ULONG n) {
  if (in->Length - in->Pos >= n) {
    in->Pos += n;
    return TRUE;
  }
  return InSkipRefilling(in, n);
}

static inline BOOL InReadULong(INSTREAM* in, PULONG value) {
  if (in->Length - in->Pos >= 4) {
    *value = GetULong(in->Buffer + in->Pos);
    in->Pos += 4;
    return TRUE;
  }
  UCHAR b[4];
  if (!InRead(in, b, 4)) return FALSE;
  *value = GetULong(b);
  return TRUE;
}

static inline BOOL OutWriteULong(OUTSTREAM* out, ULONG value) {
  if (STREAM_BUFFER_SIZE - out->Used >= 4 && out->Rc == NO_ERROR) {
    PutULong(out->Buffer + out->Used, value);
    out->Used += 4;
    return TRUE;
  }
  UCHAR b[4];
  PutULong(b, value);
  return OutWrite(out, b, 4);
}
