// The decompressor without a reader or a writer thread, for real mode and
// for few processors: one input buffer read synchronously, one output
// window written out when it holds 65,535 bytes and at each end code; the
// dictionary's upkeep in line or on a thread of its own. The stream
// handling is the pipeline's, zero groups after the padding included.
#include <string.h>

#include "lzw_decode.h"
#include "restore.h"
#include "stream_run.h"
#include "upkeep_thread.h"
#include "unpack_run.h"

namespace {

struct SingleRun {
  BYTE input[INPUT_BUFFER_SIZE];
  BYTE window[WINDOW_SIZE + LZW_WINDOW_SLACK];
  LzwWindow w;
  StreamRun run;
  int ea_mode;
  int upkeep_allowed;
  DecompressJob* job;
};

SingleRun S;

ULONG ReadInput(void*, const BYTE** next, const BYTE** end) {
  return ReadInputSpan(S.job->packed, S.input, next, end);
}

ULONG WindowFull(void*) {
  if (S.ea_mode) return LZW_DATA_ERROR;  // an EA list of 65,535 bytes or more
  ULONG rc = WriteBlock(S.job->out.handle, S.window, S.w.pos);
  if (rc != 0) return rc;
  RestartWindow(&S.w, EA_LIMIT);
  return 0;
}

ULONG StreamEnded(void*, int, int file_done) {
  ULONG rc = 0;
  if (S.w.pos > 0) {
    rc = S.ea_mode ? ApplyEaList(&S.job->out, S.window, S.w.pos, &S.run.hdr)
                   : WriteBlock(S.job->out.handle, S.window, S.w.pos);
  }
  RestartWindow(&S.w, EA_LIMIT);
  if (rc == 0) S.job->file_complete = file_done;
  return rc;
}

ULONG NothingToWait(void*) { return 0; }

// Between two entries the dictionary is empty on both sides, so the
// upkeep's thread can stop or start there: it runs for the large entries
// only.
void UpkeepForEntry(const pack_header* hdr) {
  if (!S.upkeep_allowed) return;
  int large = hdr->file_size >= SMALL_ENTRY;
  if (large && S.run.dec.upkeep == NULL) StartUpkeepThread(&S.run.dec);
  if (!large && S.run.dec.upkeep != NULL) StopUpkeepThread(&S.run.dec);
}

ULONG NextStream(void*, const pack_header* hdr, int ea_next) {
  int had_upkeep = S.run.dec.upkeep != NULL;
  KeepUpkeepThreadIfItPays(&S.run.dec);
  if (had_upkeep && S.run.dec.upkeep == NULL) S.upkeep_allowed = 0;  // found not to pay: stays off
  S.ea_mode = ea_next;
  S.job->file_complete = 0;
  if (hdr == NULL) return 0;
  const pack_header* done = &S.run.finished;
  ULONG rc = FinalizeFile(&S.job->out, done->date, done->time, done->attribute, S.job->restored);
  if (rc != 0) return rc;
  rc = PrepareFollowingEntry(S.job, hdr, S.run.header_at);
  if (rc == 0) UpkeepForEntry(hdr);
  return rc;
}

}  // namespace

ULONG RunSingleThreaded(DecompressJob* job, const pack_header* h, int with_upkeep) {
  S.job = job;
  S.ea_mode = job->ea_pass;
  S.w.base = S.window;
  S.w.full = WindowFull;
  S.w.ctx = NULL;
  S.w.gen = 0;
  RestartWindow(&S.w, EA_LIMIT);
  StreamRunIo io = {NULL, ReadInput, StreamEnded, NothingToWait, NextStream};
  S.upkeep_allowed = with_upkeep;
  if (with_upkeep && h->file_size >= SMALL_ENTRY) StartUpkeepThread(&S.run.dec);
  ULONG rc = StreamRunDecodeAt(&S.run, h, job->ea_pass, job->single_file, &S.w, &io, job->start_offset,
                               job->align_origin);
  StopUpkeepThread(&S.run.dec);
  job->next_file_offset = S.run.hdr.ver == PACK_VER_20 ? S.run.hdr.next_file_offset : 0;
  if (rc == 0 || (job->file_complete && rc != RUN_PREPARE_FAILED && !S.run.follower_missing)) {
    ULONG fin = FinalizeFile(&job->out, S.run.hdr.date, S.run.hdr.time, S.run.hdr.attribute, job->restored);
    if (rc == 0) rc = fin;
  }
  return rc;
}
