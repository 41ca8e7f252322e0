// Buffered sequential reading and writing over platform file handles: the
// conversion asks for a few bytes at a time, the platform is called once per
// buffer.
#pragma once
#include <os2.h>

#define STREAM_BUFFER_SIZE 65536UL

typedef struct _INSTREAM {
  HFILE File;
  PBYTE Buffer;
  ULONG Pos;      // next byte of Buffer to hand out
  ULONG Length;   // bytes in Buffer
  APIRET Rc;      // the first read error, else NO_ERROR
} INSTREAM;

typedef struct _OUTSTREAM {
  HFILE File;
  PBYTE Buffer;
  ULONG Used;
  APIRET Rc;      // the first write error, else NO_ERROR
} OUTSTREAM;

// Bytes available at In->Buffer + In->Pos, reading the next buffer when all
// are handed out; 0 at the end of the file or after a read error (Rc).
ULONG InAvailable(INSTREAM* in);
// Copies n bytes; FALSE when the file ends first or a read fails.
BOOL InRead(INSTREAM* in, PVOID to, ULONG n);
BOOL InReadULong(INSTREAM* in, PULONG value);
// Passes over n bytes; FALSE as InRead.
BOOL InSkip(INSTREAM* in, ULONG n);
// Starts again at the given offset of the file.
BOOL InSeek(INSTREAM* in, ULONG offset);

// Room at Out->Buffer + Out->Used, writing the buffer out when it is full; 0
// after a write error (Rc).
ULONG OutRoom(OUTSTREAM* out);
BOOL OutWrite(OUTSTREAM* out, PCVOID from, ULONG n);
BOOL OutWriteULong(OUTSTREAM* out, ULONG value);
// Writes out what the buffer holds.
BOOL OutFlush(OUTSTREAM* out);
