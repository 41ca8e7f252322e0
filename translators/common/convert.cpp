// The conversion of one container file between its editions. It runs in two
// phases: the check, which reads the header and every record length and
// keeps the lengths in memory (an OS/2 source is read through once for them),
// and the copy, which creates the target and streams the records across,
// moving the fixed fields and mapping the text. Only a failing read or write,
// or Cancel, can end a call once the target exists; the target is then
// deleted.
#include "convert.h"

#include <string.h>

#include "codepage.h"
#include "contract.h"
#include "progress.h"
#include "streams.h"
#include "textmap.h"

typedef struct _CONVERSION {
  PCPRODUCTFORMAT Format;
  BOOL ToOs2;
  const UCHAR* TextMap;
  const UCHAR* FixedMap;
  PBYTE Buffers;        // the input and the output buffer, one object
  PULONG Lengths;       // one per record
  BOOL Kept;            // Buffers is the kept block (see TakeBuffers)
  BOOL LengthsKept;     // Lengths is the kept table
  HFILE Source;
  HFILE Target;
  BOOL SourceOpen;
  BOOL TargetOpen;
  ULONG SourceSize;
  UCHAR Header[CONTAINER_HEADER_SIZE];
  ULONG Count;
  INSTREAM In;
  OUTSTREAM Out;
  PROGRESS Progress;
  APIRET Rc;            // the platform's code behind the status
} CONVERSION;

// The buffers and a table of lengths for up to KEPT_RECORDS records are kept
// from one call to the next: a run calls once per file, and fresh memory
// for each call costs, in mapping, unmapping and first touches, about what
// the whole copy of a small file costs. A call made while another one holds
// them (two threads translating at once) allocates its own; larger tables
// are always allocated and freed again.
#define KEPT_RECORDS 16384UL
// Each buffer is followed by the room the text map may run on into. There
// are three: the input, the output being filled and the one being written.
#define BUFFER_SPAN (STREAM_BUFFER_SIZE + TEXT_MAP_SLACK)
#define BUFFER_COUNT 3
// A target of this many bytes or more is written by a thread of its own when
// the process may use more than one processor; for less, starting the thread
// costs more than it saves.
#define WRITER_MIN_SIZE (4 * STREAM_BUFFER_SIZE)
static PBYTE KeptBuffers;
static PULONG KeptLengths;
static LONG KeptBusy;

__attribute__((destructor)) static void FreeKept(void) {
  if (KeptBuffers) DosFreeMem(KeptBuffers);
  if (KeptLengths) DosFreeMem(KeptLengths);
  KeptBuffers = NULL;
  KeptLengths = NULL;
}

static APIRET TakeBuffers(CONVERSION* c) {
  c->Kept = __atomic_exchange_n(&KeptBusy, 1, __ATOMIC_ACQUIRE) == 0;
  if (c->Kept && KeptBuffers) {
    c->Buffers = KeptBuffers;
    return NO_ERROR;
  }
  APIRET rc = DosAllocMem((PPVOID)&c->Buffers, BUFFER_COUNT * BUFFER_SPAN, PAG_COMMIT | PAG_READ | PAG_WRITE);
  if (rc != NO_ERROR) c->Buffers = NULL;
  else if (c->Kept) KeptBuffers = c->Buffers;
  return rc;
}

static APIRET TakeLengths(CONVERSION* c) {
  if (c->Kept && c->Count <= KEPT_RECORDS) {
    if (!KeptLengths) {
      APIRET rc = DosAllocMem((PPVOID)&KeptLengths, KEPT_RECORDS * CONTAINER_LENGTH_SIZE, PAG_COMMIT | PAG_READ | PAG_WRITE);
      if (rc != NO_ERROR) {
        KeptLengths = NULL;
        return rc;
      }
    }
    c->Lengths = KeptLengths;
    c->LengthsKept = TRUE;
    return NO_ERROR;
  }
  APIRET rc = DosAllocMem((PPVOID)&c->Lengths, c->Count * CONTAINER_LENGTH_SIZE, PAG_COMMIT | PAG_READ | PAG_WRITE);
  if (rc != NO_ERROR) c->Lengths = NULL;
  return rc;
}

static void ReleaseBuffers(CONVERSION* c) {
  if (c->Lengths && !c->LengthsKept) DosFreeMem(c->Lengths);
  if (c->Buffers && !c->Kept) DosFreeMem(c->Buffers);
  if (c->Kept) __atomic_store_n(&KeptBusy, 0, __ATOMIC_RELEASE);
}

BOOL NotFoundError(APIRET rc) {
  // ERROR_OPEN_FAILED: what an open that must not create answers for a missing file.
  return rc == ERROR_OPEN_FAILED || rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND || rc == ERROR_INVALID_DRIVE ||
         rc == ERROR_INVALID_NAME || rc == ERROR_FILENAME_EXCED_RANGE;
}

BOOL SharingError(APIRET rc) { return rc == ERROR_SHARING_VIOLATION || rc == ERROR_LOCK_VIOLATION; }

// The status for a read that came up short: an error of the platform, or a
// source that ends too early.
static int ShortRead(CONVERSION* c) {
  if (c->In.Rc == NO_ERROR) return CV_BAD_SOURCE;
  c->Rc = c->In.Rc;
  return CV_SOURCE_READ;
}

static int WriteFailed(CONVERSION* c) {
  c->Rc = c->Out.Rc != NO_ERROR ? c->Out.Rc : ERROR_DISK_FULL;
  return CV_TARGET_WRITE;
}

static int OpenSource(CONVERSION* c, PCSZ source) {
  ULONG action = 0;
  c->Rc = DosOpen(source, &c->Source, &action, 0, FILE_NORMAL, OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                  OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NOINHERIT |
                      OPEN_FLAGS_FAIL_ON_ERROR,
                  NULL);
  if (c->Rc != NO_ERROR) return CV_SOURCE_OPEN;
  c->SourceOpen = TRUE;
  FILESTATUS3 status;
  c->Rc = DosQueryFileInfo(c->Source, FIL_STANDARD, &status, sizeof status);
  if (c->Rc != NO_ERROR) return CV_SOURCE_READ;
  c->SourceSize = status.cbFile;
  c->In.File = c->Source;
  c->In.Buffer = c->Buffers;
  return CV_DONE;
}

static int CheckHeader(CONVERSION* c) {
  PCPRODUCTFORMAT f = c->Format;
  if (!InRead(&c->In, c->Header, CONTAINER_HEADER_SIZE)) return ShortRead(c);
  if (memcmp(c->Header, f->Signature, 4) != 0) return CV_BAD_SOURCE;
  UCHAR edition = c->Header[4];
  if (f->DosEdition && edition == f->DosEdition) return CV_DOS_EDITION;
  if (f->DosFormulaEdition && edition == f->DosFormulaEdition) return CV_DOS_FORMULA;
  if (edition != (c->ToOs2 ? f->WinEdition : f->Os2Edition)) return CV_BAD_SOURCE;
  UCHAR version = c->Header[5];
  if (version < CONTAINER_VERSION_MIN || version > CONTAINER_VERSION_MAX) return CV_BAD_SOURCE;
  USHORT flags = (USHORT)(c->Header[6] | c->Header[7] << 8);
  if (flags & CONTAINER_FLAG_PASSWORD) return CV_PASSWORD;
  if (c->SourceSize < CONTAINER_HEADER_SIZE) return CV_BAD_SOURCE;
  c->Count = GetULong(c->Header + 8);
  if (c->Count > CONTAINER_MAX_RECORDS) return CV_NO_MEMORY;
  // Every record takes its length and its fixed fields: a count the file
  // cannot hold is refused before anything is allocated for it.
  unsigned long long least = (unsigned long long)c->Count * (CONTAINER_LENGTH_SIZE + f->MinRecord);
  if (least > c->SourceSize - CONTAINER_HEADER_SIZE) return CV_BAD_SOURCE;
  if (c->Count) {
    c->Rc = TakeLengths(c);
    if (c->Rc != NO_ERROR) return CV_NO_MEMORY;
  }
  return CV_DONE;
}

static int CheckLength(CONVERSION* c, ULONG length) {
  if (length > c->Format->MaxRecord) return CV_RECORD_SIZE;
  if (length < c->Format->MinRecord) return CV_BAD_SOURCE;
  return CV_DONE;
}

// A Windows source: the directory gives every length; their sum must fill
// the file exactly.
static int ReadDirectory(CONVERSION* c) {
  unsigned long long total = 0;
  for (ULONG i = 0; i < c->Count; ++i) {
    if (!InReadULong(&c->In, &c->Lengths[i])) return ShortRead(c);
    int status = CheckLength(c, c->Lengths[i]);
    if (status != CV_DONE) return status;
    total += c->Lengths[i];
  }
  unsigned long long size = CONTAINER_HEADER_SIZE + (unsigned long long)c->Count * CONTAINER_LENGTH_SIZE + total;
  return size == c->SourceSize ? CV_DONE : CV_BAD_SOURCE;
}

// An OS/2 source: one pass over the file collects the lengths (one progress
// unit a byte), then the file is read again from the first record.
static int ScanRecords(CONVERSION* c) {
  if (!ProgressAdd(&c->Progress, CONTAINER_HEADER_SIZE)) return CV_CANCELLED;
  for (ULONG i = 0; i < c->Count; ++i) {
    if (!InReadULong(&c->In, &c->Lengths[i])) return ShortRead(c);
    int status = CheckLength(c, c->Lengths[i]);
    if (status != CV_DONE) return status;
    if (!InSkip(&c->In, c->Lengths[i])) return ShortRead(c);
    if (!ProgressAdd(&c->Progress, CONTAINER_LENGTH_SIZE + (unsigned long long)c->Lengths[i])) return CV_CANCELLED;
  }
  if (InAvailable(&c->In) != 0) return CV_BAD_SOURCE;
  if (c->In.Rc != NO_ERROR) return ShortRead(c);
  if (!ProgressFlush(&c->Progress)) return CV_CANCELLED;
  if (!InSeek(&c->In, CONTAINER_HEADER_SIZE)) return ShortRead(c);
  return CV_DONE;
}

static int CreateTarget(CONVERSION* c, PCSZ target) {
  ULONG action = 0;
  c->Rc = DosOpen(target, &c->Target, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                  OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NOINHERIT |
                      OPEN_FLAGS_FAIL_ON_ERROR,
                  NULL);
  if (c->Rc != NO_ERROR) return CV_TARGET_OPEN;
  c->TargetOpen = TRUE;
  c->Out.File = c->Target;
  c->Out.Buffer = c->Buffers + BUFFER_SPAN;
  ULONG processors = 1;
  if (c->SourceSize >= WRITER_MIN_SIZE &&
      DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &processors, sizeof processors) == NO_ERROR && processors > 1)
    OutStartWriter(&c->Out, c->Buffers + 2 * BUFFER_SPAN);
  return CV_DONE;
}

// One record: its fixed fields in the target's order, then its text mapped
// to the target's code page.
static int CopyRecord(CONVERSION* c, ULONG length) {
  PCPRODUCTFORMAT f = c->Format;
  // Most records lie wholly in the input buffer and fit in the output one:
  // converted from buffer to buffer in one go.
  if (c->In.Length - c->In.Pos >= length && STREAM_BUFFER_SIZE - c->Out.Used >= length && c->Out.Rc == NO_ERROR) {
    const UCHAR* from = c->In.Buffer + c->In.Pos;
    PBYTE to = c->Out.Buffer + c->Out.Used;
    // Always the four bytes the longest fields take: with fewer, the byte
    // left over is written over by the text.
    for (ULONG i = 0; i < CONTAINER_MAX_FIXED; ++i) to[i] = from[c->FixedMap[i]];
    MapText(c->TextMap, from + f->FixedSize, to + f->FixedSize, length - f->FixedSize);
    c->In.Pos += length;
    c->Out.Used += length;
    return CV_DONE;
  }
  UCHAR fixed[CONTAINER_MAX_FIXED];
  UCHAR moved[CONTAINER_MAX_FIXED];
  if (!InRead(&c->In, fixed, f->FixedSize)) return ShortRead(c);
  for (ULONG i = 0; i < f->FixedSize; ++i) moved[i] = fixed[c->FixedMap[i]];
  if (!OutWrite(&c->Out, moved, f->FixedSize)) return WriteFailed(c);
  ULONG left = length - f->FixedSize;
  const UCHAR* map = c->TextMap;
  while (left) {
    ULONG avail = InAvailable(&c->In);
    if (avail == 0) return ShortRead(c);
    ULONG room = OutRoom(&c->Out);
    if (room == 0) return WriteFailed(c);
    ULONG n = left < avail ? left : avail;
    if (room < n) n = room;
    MapText(map, c->In.Buffer + c->In.Pos, c->Out.Buffer + c->Out.Used, n);
    c->In.Pos += n;
    c->Out.Used += n;
    left -= n;
  }
  return CV_DONE;
}

static int WriteTarget(CONVERSION* c) {
  UCHAR header[CONTAINER_HEADER_SIZE];
  memcpy(header, c->Header, CONTAINER_HEADER_SIZE);
  header[4] = c->ToOs2 ? c->Format->Os2Edition : c->Format->WinEdition;
  if (!OutWrite(&c->Out, header, CONTAINER_HEADER_SIZE)) return WriteFailed(c);
  // A Windows source reports two units a byte; an OS/2 one has had its first
  // pass and reports one.
  if (c->ToOs2) {
    if (!ProgressAdd(&c->Progress, 2ULL * (CONTAINER_HEADER_SIZE + (unsigned long long)c->Count * CONTAINER_LENGTH_SIZE)))
      return CV_CANCELLED;
    if (!ProgressFlush(&c->Progress)) return CV_CANCELLED;
  } else {
    for (ULONG i = 0; i < c->Count; ++i)
      if (!OutWriteULong(&c->Out, c->Lengths[i])) return WriteFailed(c);
    if (!ProgressAdd(&c->Progress, CONTAINER_HEADER_SIZE)) return CV_CANCELLED;
  }
  for (ULONG i = 0; i < c->Count; ++i) {
    ULONG length = c->Lengths[i];
    if (c->ToOs2) {
      if (!OutWriteULong(&c->Out, length)) return WriteFailed(c);
    } else {
      ULONG again = 0;
      if (!InReadULong(&c->In, &again)) return ShortRead(c);
      if (again != length) return CV_BAD_SOURCE;
    }
    int status = CopyRecord(c, length);
    if (status != CV_DONE) return status;
    unsigned long long units = c->ToOs2 ? 2ULL * length : CONTAINER_LENGTH_SIZE + (unsigned long long)length;
    if (!ProgressAdd(&c->Progress, units)) return CV_CANCELLED;
  }
  if (!OutFlush(&c->Out)) return WriteFailed(c);
  OutStopWriter(&c->Out);
  if (c->Out.Rc != NO_ERROR) return WriteFailed(c);
  c->TargetOpen = FALSE;
  c->Rc = DosClose(c->Target);
  if (c->Rc != NO_ERROR) return CV_TARGET_WRITE;
  if (!ProgressFlush(&c->Progress)) return CV_CANCELLED;
  return CV_DONE;
}

CONVERTRESULT ConvertFile(HWND progress, PCSZ source, PCSZ target, PCPRODUCTFORMAT format, BOOL ToOs2) {
  CONVERSION c;
  memset(&c, 0, sizeof c);
  c.Format = format;
  c.ToOs2 = ToOs2;
  c.TextMap = ToOs2 ? Cp1252To850 : Cp850To1252;
  c.FixedMap = ToOs2 ? format->FixedToOs2 : format->FixedToWin;
  BOOL created = FALSE;
  int status = CV_DONE;
  c.Rc = TakeBuffers(&c);
  if (c.Rc != NO_ERROR) status = CV_NO_MEMORY;
  if (status == CV_DONE) status = OpenSource(&c, source);
  if (status == CV_DONE) {
    ProgressStart(&c.Progress, progress, 2ULL * c.SourceSize);
    status = CheckHeader(&c);
  }
  if (status == CV_DONE) status = ToOs2 ? ReadDirectory(&c) : ScanRecords(&c);
  if (status == CV_DONE) {
    status = CreateTarget(&c, target);
    created = status == CV_DONE;
  }
  if (status == CV_DONE) status = WriteTarget(&c);

  OutStopWriter(&c.Out);
  if (c.TargetOpen) DosClose(c.Target);
  if (created && status != CV_DONE) DosDelete(target);
  if (c.SourceOpen) DosClose(c.Source);
  ReleaseBuffers(&c);
  CONVERTRESULT result;
  result.Status = status;
  result.Rc = status == CV_DONE || status == CV_CANCELLED ? NO_ERROR : c.Rc;
  return result;
}
