// The three-thread decompressor: the reader fills two input buffers in
// turn, the decoder (the caller's thread) decodes into the two halves of
// the output window, the writer empties them into the target. A fourth
// thread keeps the decoder's dictionary list a little ahead of it. Buffers and
// halves change hands through free and filled event semaphores; the end of
// each file is a meeting of decoder and writer (data written, entry
// decided, output closed). Every wait is woken when the run fails: the
// failing side records the error and posts what the others may wait on.
#include <string.h>

#include "lzw_decode.h"
#include "restore.h"
#include "stream_run.h"
#include "upkeep_thread.h"
#include "unpack_run.h"

namespace {

struct InputBuffer {
  BYTE data[INPUT_BUFFER_SIZE];
  ULONG count;
  int eof;  // the last read came back short: no buffer follows
  HEV free_sem;
  HEV filled_sem;
};

struct OutputHalf {
  ULONG start;
  ULONG count;
  int last_block;   // ends the last file of the run
  int end_of_file;  // ends a file; more streams follow
  HEV free_sem;
  HEV filled_sem;
};

struct Pipeline {
  InputBuffer in[2];
  BYTE window[WINDOW_SIZE + LZW_WINDOW_SLACK];
  OutputHalf half[2];
  HEV data_written, entry_decided, output_closed, reader_ended, writer_ended;
  int created;
  ULONG error;
  ULONG abort;
  ULONG stop_reading;
  int ea_mode;            // the stream in the window is an EA list
  int no_new_entry;       // the next stream belongs to the current file
  int finalize_on_abort;  // the run failed after a complete file: keep it
  int written_awaited;    // the decoder has had the data-written signal of the file that ended
  ULONG first_read;
  int decoder_buf;        // input buffer the decoder holds (-1: none yet)
  int decoder_half;
  LzwWindow w;
  StreamRun run;
  DecompressJob* job;
};

Pipeline P;

ULONG LoadWord(const ULONG* p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }
void StoreWord(ULONG* p, ULONG v) { __atomic_store_n(p, v, __ATOMIC_RELEASE); }

// The first failure of the run wins.
void SetError(ULONG code) {
  ULONG none = 0;
  __atomic_compare_exchange_n(&P.error, &none, code, false, __ATOMIC_ACQ_REL, __ATOMIC_ACQUIRE);
}

void Wait(HEV sem) {
  ULONG count;
  DosWaitEventSem(sem, SEM_INDEFINITE_WAIT);
  DosResetEventSem(sem, &count);
}

void Reset(HEV sem) {
  ULONG count;
  DosResetEventSem(sem, &count);
}

ULONG CreateSemaphores() {
  if (P.created) return 0;
  HEV* sems[] = {&P.in[0].free_sem,  &P.in[0].filled_sem,  &P.in[1].free_sem,     &P.in[1].filled_sem,
                 &P.half[0].free_sem, &P.half[0].filled_sem, &P.half[1].free_sem,  &P.half[1].filled_sem,
                 &P.data_written,     &P.entry_decided,      &P.output_closed,     &P.reader_ended,
                 &P.writer_ended};
  for (HEV* s : sems) {
    APIRET rc = DosCreateEventSem(NULL, s, 0, FALSE);
    if (rc != NO_ERROR) return rc;
  }
  P.created = 1;
  return 0;
}

void ResetAll() {
  HEV sems[] = {P.in[0].filled_sem, P.in[1].filled_sem, P.half[0].free_sem, P.half[0].filled_sem,
                P.half[1].filled_sem, P.data_written, P.entry_decided, P.output_closed,
                P.reader_ended, P.writer_ended};
  for (HEV s : sems) Reset(s);
  DosPostEventSem(P.in[0].free_sem);
  DosPostEventSem(P.in[1].free_sem);
  DosPostEventSem(P.half[1].free_sem);
}

void ReaderThread(ULONG) {
  int k = 0;
  ULONG want = P.first_read;
  for (;;) {
    InputBuffer* b = &P.in[k];
    Wait(b->free_sem);
    if (LoadWord(&P.stop_reading)) break;
    b->count = 0;
    b->eof = 1;
    if (LoadWord(&P.error) == 0) {
      ULONG got = 0;
      APIRET rc = DosRead(P.job->packed, b->data, want, &got);
      if (rc != NO_ERROR) {
        SetError(rc);
      } else {
        b->count = got;
        b->eof = got < want;
      }
    }
    int last = b->eof;
    DosPostEventSem(b->filled_sem);
    if (last) break;
    want = INPUT_BUFFER_SIZE;
    k ^= 1;
  }
  DosPostEventSem(P.reader_ended);
}

// The decoder's side of the input.
ULONG MoreInput(void*, const BYTE** next, const BYTE** end) {
  if (P.decoder_buf >= 0) {
    InputBuffer* done = &P.in[P.decoder_buf];
    if (done->eof) return LZW_DATA_ERROR;
    DosPostEventSem(done->free_sem);
    P.decoder_buf ^= 1;
  } else {
    P.decoder_buf = 0;
  }
  InputBuffer* b = &P.in[P.decoder_buf];
  Wait(b->filled_sem);
  ULONG err = LoadWord(&P.error);
  if (err != 0) return err;
  if (b->count == 0) return LZW_DATA_ERROR;
  *next = b->data;
  *end = b->data + b->count;
  return 0;
}

// The writer's core has just read the span's lines to write them out, so
// each holds a copy the decoder's first store to the line must first
// invalidate; stores stall on that one line after another. Rewriting one
// byte of every line, unchanged, takes them all back at once. With the
// upkeep on its thread, only the start of the span: the decoder then
// fetches the lines further on ahead of its output as it goes.
void ClaimSpan(ULONG start, ULONG limit) {
  volatile BYTE* p = P.window + start;
  int ahead = P.run.dec.upkeep != NULL && limit > LZW_CLAIM_AHEAD + 128;
  ULONG claim = ahead ? (ULONG)LZW_CLAIM_AHEAD + 128 : limit;
  for (ULONG i = 0; i < claim; i += 64) p[i] = p[i];
}

void StartSpan(int k, ULONG limit) {
  ClaimSpan(P.half[k].start, limit);
  P.decoder_half = k;
  P.w.pos = P.half[k].start;
  P.w.limit = P.half[k].start + limit;
  P.w.gen++;
  P.w.intact_gen = P.w.gen - 1;
}

ULONG HalfFull(void*) {
  ULONG err = LoadWord(&P.error);
  if (err != 0) return err;
  if (P.ea_mode) return LZW_DATA_ERROR;  // an EA list of 65,535 bytes or more
  OutputHalf* h = &P.half[P.decoder_half];
  h->count = P.w.pos - h->start;
  DosPostEventSem(h->filled_sem);
  int k = P.decoder_half ^ 1;
  Wait(P.half[k].free_sem);
  err = LoadWord(&P.error);
  if (err != 0) return err;
  StartSpan(k, HALF_LIMIT);
  return 0;
}

ULONG StreamEnded(void*, int last, int file_done) {
  ULONG err = LoadWord(&P.error);
  if (err != 0) return err;
  OutputHalf* h = &P.half[P.decoder_half];
  h->count = P.w.pos - h->start;
  h->last_block = last;
  h->end_of_file = !last;
  P.job->file_complete = file_done;
  P.written_awaited = 0;
  DosPostEventSem(h->filled_sem);
  return 0;
}

ULONG WaitWritten(void*) {
  Wait(P.data_written);
  P.written_awaited = 1;
  return LoadWord(&P.error);
}

ULONG NextStream(void*, const pack_header* hdr, int ea_next) {
  KeepUpkeepThreadIfItPays(&P.run.dec);
  P.no_new_entry = hdr == NULL;
  P.ea_mode = ea_next;
  // The writer has given both halves back; the decoder starts in half 1.
  Reset(P.half[0].free_sem);
  DosPostEventSem(P.half[1].free_sem);
  StartSpan(0, ea_next ? EA_LIMIT : HALF_LIMIT);
  P.w.intact_gen = P.w.gen;
  P.job->file_complete = 0;
  DosPostEventSem(P.entry_decided);
  if (hdr == NULL) return 0;
  Wait(P.output_closed);
  ULONG err = LoadWord(&P.error);
  if (err != 0) return err;
  return PrepareFollowingEntry(P.job, hdr, P.run.header_at);
}

void WriterThread(ULONG) {
  DecompressJob* job = P.job;
  int k = 0;
  for (;;) {
    OutputHalf* h = &P.half[k];
    Wait(h->filled_sem);
    if (LoadWord(&P.abort)) break;
    if (LoadWord(&P.error) != 0) {
      DosPostEventSem(h->free_sem);
      DosPostEventSem(P.data_written);
      break;
    }
    const BYTE* bytes = P.window + h->start;
    ULONG rc = P.ea_mode ? ApplyEaList(&job->out, bytes, h->count, &P.run.hdr)
                         : WriteBlock(job->out.handle, bytes, h->count);
    if (rc == 0 && h->last_block) {
      rc = FinalizeFile(&job->out, P.run.hdr.date, P.run.hdr.time, P.run.hdr.attribute, job->restored);
      if (rc != 0) SetError(rc);
      break;
    }
    if (rc != 0) {
      SetError(rc);
      DosPostEventSem(h->free_sem);
      DosPostEventSem(P.data_written);
      DosPostEventSem(P.output_closed);
      break;
    }
    int eof = h->end_of_file;
    h->end_of_file = 0;
    DosPostEventSem(h->free_sem);
    k ^= 1;
    if (!eof) continue;
    USHORT date = P.run.hdr.date, time = P.run.hdr.time, attribute = P.run.hdr.attribute;
    DosPostEventSem(P.data_written);
    Wait(P.entry_decided);
    if (LoadWord(&P.abort)) {
      if (P.finalize_on_abort) FinalizeFile(&job->out, date, time, attribute, job->restored);
      break;
    }
    k = 0;
    if (P.no_new_entry) continue;
    rc = FinalizeFile(&job->out, date, time, attribute, job->restored);
    if (rc != 0) SetError(rc);
    DosPostEventSem(P.output_closed);
  }
  DosPostEventSem(P.writer_ended);
}

// Wakes the writer wherever it waits, telling it to stop.
void AbortWriter() {
  StoreWord(&P.abort, 1);
  DosPostEventSem(P.half[0].filled_sem);
  DosPostEventSem(P.half[1].filled_sem);
  DosPostEventSem(P.entry_decided);
}

void StopReader() {
  StoreWord(&P.stop_reading, 1);
  DosPostEventSem(P.in[0].free_sem);
  DosPostEventSem(P.in[1].free_sem);
}

}  // namespace

ULONG RunPipeline(DecompressJob* job, const pack_header* h) {
  ULONG rc = CreateSemaphores();
  if (rc != 0) return RUN_NO_THREADS;
  P.job = job;
  P.error = 0;
  P.abort = 0;
  P.stop_reading = 0;
  P.finalize_on_abort = 0;
  P.written_awaited = 0;
  P.no_new_entry = 0;
  P.ea_mode = job->ea_pass;
  P.decoder_buf = -1;
  P.half[0].start = 0;
  P.half[1].start = HALF_LIMIT + 1;
  for (OutputHalf& half : P.half) half.count = half.last_block = half.end_of_file = 0;
  ULONG pos = 0;
  rc = DosSetFilePtr(job->packed, 0, FILE_CURRENT, &pos);
  if (rc != NO_ERROR) return rc;
  P.first_read = pos % SECTOR_SIZE == 0 ? (ULONG)INPUT_BUFFER_SIZE : (ULONG)SECTOR_SIZE - pos % SECTOR_SIZE;
  ResetAll();
  P.w.base = P.window;
  P.w.full = HalfFull;
  P.w.ctx = NULL;
  P.w.gen = 1;
  StartSpan(0, job->ea_pass ? EA_LIMIT : HALF_LIMIT);
  P.w.intact_gen = P.w.gen;

  TID writer = 0, reader = 0;
  rc = DosCreateThread(&writer, WriterThread, 0, CREATE_READY, 65536);
  if (rc != NO_ERROR) return RUN_NO_THREADS;
  rc = DosCreateThread(&reader, ReaderThread, 0, CREATE_READY, 65536);
  if (rc != NO_ERROR) {
    AbortWriter();
    Wait(P.writer_ended);
    DosWaitThread(&writer, DCWW_WAIT);
    return RUN_NO_THREADS;
  }

  StartUpkeepThread(&P.run.dec);
  StreamRunIo io = {NULL, MoreInput, StreamEnded, WaitWritten, NextStream};
  ULONG result = StreamRunDecodeAt(&P.run, h, job->ea_pass, job->single_file, &P.w, &io, job->start_offset,
                                   job->align_origin);
  StopUpkeepThread(&P.run.dec);
  job->next_file_offset = P.run.hdr.ver == PACK_VER_20 ? P.run.hdr.next_file_offset : 0;

  StopReader();
  if (result != 0) {
    // A file whose streams all ended stays when what follows it is found
    // damaged, unless its own header promised a follower that is not
    // there. The writer must have written it out before it is told to
    // stop, whatever its pace: the same input always keeps the same files.
    P.finalize_on_abort = job->file_complete && result != RUN_PREPARE_FAILED && !P.run.follower_missing;
    if (P.finalize_on_abort && !P.written_awaited) Wait(P.data_written);
    SetError(result);
    AbortWriter();
  }
  Wait(P.reader_ended);
  Wait(P.writer_ended);
  DosWaitThread(&reader, DCWW_WAIT);
  DosWaitThread(&writer, DCWW_WAIT);
  if (result == 0) result = LoadWord(&P.error);
  return result;
}
