// One decompression run without threads or files: the streams of one entry
// and, for a 2.0 chain, of every entry that follows it in the packed file,
// read straight through. After each end code the run skips the padding,
// looks at what follows (a following header or the current entry's EA
// stream) and tells its owner. The multi-threaded pipeline, the
// single-threaded variant and the fuzz target each supply the owner's side.
#pragma once
#include "lzw_decode.h"
#include "pack_header.h"

struct StreamRunIo {
  void* ctx;
  // The next span of input. Returns 0 with a non-empty span, or an error
  // code (LZW_DATA_ERROR when the packed file has no more bytes).
  ULONG (*more_input)(void* ctx, const BYTE** next, const BYTE** end);
  // A stream ended; the window holds its last bytes (w->pos). last: no
  // stream follows in this run. file_done: the current file has had all
  // its streams. Returns 0 or an error code.
  ULONG (*stream_ended)(void* ctx, int last, int file_done);
  // The padding is skipped: wait until the finished stream is written out.
  ULONG (*wait_written)(void* ctx);
  // What follows is known: a new entry (hdr, its first stream an EA stream
  // when ea_next) or, with hdr NULL, the current file's EA stream. The
  // owner resets the window for the next stream and, for a new entry,
  // prepares its target. Returns 0, an error code, or RUN_PREPARE_FAILED
  // after setting the entry's exit status where it keeps it.
  ULONG (*next_stream)(void* ctx, const pack_header* hdr, int ea_next);
};

enum { RUN_PREPARE_FAILED = 0xFFFFFFFFu };

struct StreamRun {
  LzwDecoder dec;
  LzwWindow* window;
  pack_header hdr;       // the entry whose streams are being decoded
  pack_header finished;  // at a following header: the entry before it
  int ea_mode;       // the current stream is an EA stream
  int single_file;   // never continue into a following entry
  const BYTE* next;  // input not yet used
  const BYTE* end;
  const BYTE* span_start;
  unsigned long long span_base;  // offset of span_start (from the origin given)
  unsigned long long align_origin;  // padding is counted from here
  unsigned long long header_at;     // where the last following header met began
  ULONG streams;     // streams ended in this run
  // The input ended, or could not be read, after a stream whose entry
  // promised more (a next_file_offset that leads nowhere): that entry is
  // damaged, complete as its file may look.
  int follower_missing;
  // Bytes of the current stream: those handed on in earlier spans, and
  // where the window's current span began. The run sits between the
  // window and its owner's full() to count them.
  unsigned long long stream_bytes;
  ULONG span_pos;
  ULONG (*owner_full)(void* ctx);
  void* owner_ctx;
};

// Decodes from the first stream of an entry (the input starts exactly
// there) until the last stream of the run has been handed on. hdr is the
// entry's header; ea_pass: the first stream is an EA stream. Returns 0 or
// the first error (LZW_DATA_ERROR for corrupt input, among it a 2.0 data
// stream whose length is not the entry's file_size; RUN_PREPARE_FAILED; or
// a code from the owner). Every loop is bounded by the input.
ULONG StreamRunDecode(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file,
                      LzwWindow* w, StreamRunIo* io);
// The same for input whose first byte lies at offset origin of the packed
// file, padding counted from offset align_origin (the first stream of the
// run this one continues); offsets such as header_at are then the file's.
ULONG StreamRunDecodeAt(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file, LzwWindow* w,
                        StreamRunIo* io, unsigned long long origin, unsigned long long align_origin);

// Whether the stream just ended is the last of the run.
int StreamIsLast(const pack_header* hdr, int ea_mode, int single_file);
