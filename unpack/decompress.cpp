// Running the decompressor for one entry: the data run, then for version
// 1.3 a second run over the EA stream at ea_offset, and what a failure
// costs (message, exit status 4, the partial target deleted).
#include "decompress.h"

#include <string.h>

#include "ahead.h"
#include "entry.h"
#include "lzw_decode.h"
#include "messages.h"
#include "restore.h"
#include "stream_run.h"
#include "unpack_run.h"

// The processors this process may run on decide the form, so that there
// are never more threads than processors to run them: threads that wait
// for a processor only take it from the decoder in turns. With one,
// everything runs in line; with two or three, the dictionary's upkeep has
// a thread of its own and the decoder reads and writes itself; from four
// on, the reader and the writer have threads of their own too. Asked once
// per process.
ULONG UsableProcessors() {
  static ULONG count = 0;
  if (count == 0) {
    ULONG n = 1;
    if (DosQuerySysInfo(QSV_NUMPROCESSORS, QSV_NUMPROCESSORS, &n, sizeof n) != NO_ERROR || n == 0) n = 1;
    count = n;
  }
  return count;
}

// A chain whose first entry is small runs in the single-threaded form
// whatever the processors (a chain of one-byte files restores at half the
// pace with the pipeline's threads); its later entries keep that form, the
// upkeep's thread following each entry's size.
static ULONG Run1(DecompressJob* job, const pack_header* h) {
  if (Run.real_mode) return RunSingleThreaded(job, h, 0);
  ULONG cpus = UsableProcessors();
  if (cpus < 4) return RunSingleThreaded(job, h, cpus >= 2);
  if (h->file_size < SMALL_ENTRY) return RunSingleThreaded(job, h, 1);
  ULONG rc = RunPipeline(job, h);
  if (rc == RUN_NO_THREADS) rc = RunSingleThreaded(job, h, 1);
  return rc;
}

ULONG PrepareFollowingEntry(DecompressJob* job, const pack_header* h, unsigned long long header_at) {
  if (Run.status == STATUS_INTERRUPTED) {
    // Ctrl+C: the file just finished stays; the next one is not started.
    job->prepare_status = STATUS_INTERRUPTED;
    return RUN_PREPARE_FAILED;
  }
  if (AheadStopsBefore((ULONG)header_at)) {
    job->stop_at = (ULONG)header_at;
    job->prepare_status = STATUS_OK;
    return RUN_PREPARE_FAILED;
  }
  NextItemStatus();
  HFILE out = 0;
  LONG status = ProcessEntry(h, ENTRY_PACKED, 1, &out);
  if (status != STATUS_OK) {
    job->prepare_status = status;
    return RUN_PREPARE_FAILED;
  }
  job->out.handle = out;
  job->out.open = 1;
  job->out.refused = 0;
  return 0;
}

static ULONG SeekTo(HFILE f, ULONG offset) {
  ULONG actual;
  return DosSetFilePtr(f, (LONG)offset, FILE_BEGIN, &actual);
}

LONG DecompressEntry(HFILE packed, HFILE out, int ea_pass, int single_file, const pack_header* h,
                     ULONG* next_file_offset, int* resume, ULONG* restored) {
  DecompressJob job;
  memset(&job, 0, sizeof job);
  job.packed = packed;
  job.out.handle = out;
  job.out.open = 1;
  job.single_file = single_file;
  job.restored = restored;
  job.next_file_offset = *next_file_offset;
  *resume = 0;

  ULONG pos = 0;
  ULONG rc = DosSetFilePtr(packed, 0, FILE_CURRENT, &pos);
  // An entry within a run begun before it is taken as the run takes a
  // following entry: its first stream is an EA stream when it states no
  // contents.
  int continues = Run.run_continues;
  Run.run_continues = 0;
  job.start_offset = pos;
  job.align_origin = continues ? Run.run_origin : pos;
  Run.run_origin = job.align_origin;
  if (continues) {
    ea_pass = h->file_size == 0;
  } else if (rc == 0 && h->ea_offset != 0 && h->ea_offset == pos && h->ver == PACK_VER_20 && h->file_size != 0) {
    // No data stream for an entry that states contents: damaged.
    rc = LZW_DATA_ERROR;
  } else if (rc == 0 && h->ea_offset != 0 && h->ea_offset == pos) {
    // No data stream: only the EAs, and only where they can be kept.
    if (Run.ea_support != EA_SUPPORT_YES) {
      DosClose(out);
      return STATUS_OK;
    }
    ea_pass = 1;
  }
  job.ea_pass = ea_pass;
  // A 1.3 file gets its EAs in a second run that reopens it for writing, so
  // read-only is set only after that run.
  int ea_run_follows = h->ver == PACK_VER_13 && h->ea_offset != 0 && !ea_pass && Run.ea_support == EA_SUPPORT_YES;
  pack_header data_run = *h;
  if (ea_run_follows) data_run.attribute &= (USHORT)~FILE_READONLY;
  if (rc == 0) rc = Run1(&job, &data_run);
  if (rc == 0 && ea_run_follows) {
    rc = SeekTo(packed, h->ea_offset);
    ULONG action;
    HFILE again = 0;
    if (rc == 0)
      rc = DosOpen(Run.entry_target, &again, &action, 0, FILE_NORMAL,
                   OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                   OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NO_CACHE,
                   NULL);
    if (rc == 0) {
      job.out.handle = again;
      job.out.open = 1;
      job.out.refused = 0;
      ULONG end;
      DosSetFilePtr(again, 0, FILE_END, &end);
      (*restored)--;  // the EA run counts the file again
      job.ea_pass = 1;
      job.start_offset = job.align_origin = h->ea_offset;
      rc = Run1(&job, &data_run);
    }
    if (rc == 0 && (h->attribute & FILE_READONLY)) {
      FILESTATUS3 fs;
      memset(&fs, 0, sizeof fs);
      fs.attrFile = h->attribute;
      DosSetPathInfo(Run.entry_target, FIL_STANDARD, &fs, sizeof fs, 0);
    }
  }
  *next_file_offset = job.next_file_offset;
  if (rc == RUN_PREPARE_FAILED && job.stop_at != 0) {
    // The walk goes on at that entry, within this run's padding.
    *next_file_offset = job.stop_at;
    *resume = 1;
    Run.walk_stopped = 1;
    return STATUS_OK;
  }
  if (rc == RUN_PREPARE_FAILED) {
    *resume = job.prepare_status == STATUS_FILE_FAILED;
    return job.prepare_status;
  }
  if (rc == 0) return STATUS_OK;
  if (job.out.open) {
    DosClose(job.out.handle);
    job.out.open = 0;
    DosDelete(Run.entry_target);
  }
  if (rc == LZW_DATA_ERROR)
    ShowMessage(MSG_DATA_ERROR, STATUS_FATAL, Run.source_path);
  else
    ShowMessage(rc, STATUS_FATAL, NULL);
  return Run.status;
}
