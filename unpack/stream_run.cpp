// The run of streams: decode, then after each end code the padding (zero
// bytes up to a multiple of four counted from the run's first byte, then
// whole zero groups) and the four bytes that tell a following 2.0 header
// (A5 96 FE FF) from the current entry's EA stream.
#include "stream_run.h"
#include <string.h>

int StreamIsLast(const pack_header* hdr, int ea_mode, int single_file) {
  if (hdr->ver != PACK_VER_20) return 1;
  return (hdr->next_file_offset == 0 || single_file) && (hdr->ea_offset == 0 || ea_mode);
}

static unsigned long long Offset(const StreamRun* r) {
  return r->span_base + (unsigned long long)(r->next - r->span_start);
}

static ULONG Refill(StreamRun* r, StreamRunIo* io) {
  r->span_base += (unsigned long long)(r->end - r->span_start);
  ULONG err = io->more_input(io->ctx, &r->next, &r->end);
  r->span_start = r->next;
  if (err == 0 && r->next == r->end) err = LZW_DATA_ERROR;
  return err;
}

// Takes count bytes of input into out (NULL: skip them), across spans.
static ULONG Take(StreamRun* r, StreamRunIo* io, BYTE* out, ULONG count) {
  while (count > 0) {
    if (r->next == r->end) {
      ULONG err = Refill(r, io);
      if (err != 0) return err;
    }
    ULONG n = (ULONG)(r->end - r->next);
    if (n > count) n = count;
    if (out != NULL) {
      memcpy(out, r->next, n);
      out += n;
    }
    r->next += n;
    count -= n;
  }
  return 0;
}

// Decodes one stream, starting with the bytes of lead (the group that
// told it from a header), then the input.
static ULONG DecodeStream(StreamRun* r, StreamRunIo* io, const BYTE* lead, ULONG lead_len) {
  if (lead_len > 0) {
    const BYTE* p = lead;
    int res = LzwDecode(&r->dec, &p, lead + lead_len, r->window);
    if (res == LZW_FAILED) return r->dec.error;
    // A stream that ends inside the group ends before its last byte: the
    // group is aligned, so the bytes after the end code are the padding.
    if (res == LZW_ENDED) return 0;
  }
  for (;;) {
    if (r->next == r->end) {
      ULONG err = Refill(r, io);
      if (err != 0) return err;
    }
    int res = LzwDecode(&r->dec, &r->next, r->end, r->window);
    if (res == LZW_FAILED) return r->dec.error;
    if (res == LZW_ENDED) return 0;
  }
}

// After an end code: padding and zero groups; the first group of four that
// is not all zero is left in group.
static ULONG SkipPadding(StreamRun* r, StreamRunIo* io, BYTE* group) {
  ULONG pad = (ULONG)((4 - (Offset(r) - r->align_origin) % 4) % 4);
  ULONG err = Take(r, io, NULL, pad);
  if (err != 0) return err;
  for (;;) {
    err = Take(r, io, group, 4);
    if (err != 0) return err;
    if (group[0] | group[1] | group[2] | group[3]) return 0;
  }
}

static ULONG ReadFollowingHeader(StreamRun* r, StreamRunIo* io, const BYTE* group,
                                 pack_header* h) {
  BYTE fixed[PACK_FIXED_20];
  memcpy(fixed, group, 4);
  ULONG err = Take(r, io, fixed + 4, PACK_FIXED_20 - 4);
  if (err != 0) return err;
  memset(h, 0, sizeof *h);
  if (ParseFixed20(fixed, h) != HDR_PACKED) return LZW_DATA_ERROR;
  BYTE name[PACK_NAME_MAX];
  err = Take(r, io, name, h->filename_length);
  if (err != 0) return err;
  if (TakeName20(name, h) != HDR_PACKED) return LZW_DATA_ERROR;
  return 0;
}

static ULONG CountingFull(void* ctx) {
  StreamRun* r = (StreamRun*)ctx;
  r->stream_bytes += r->window->pos - r->span_pos;
  ULONG err = r->owner_full(r->owner_ctx);
  r->span_pos = r->window->pos;
  return err;
}

static void StartCounting(StreamRun* r) {
  r->stream_bytes = 0;
  r->span_pos = r->window->pos;
}

static ULONG Decode(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file, StreamRunIo* io,
                    unsigned long long origin);

ULONG StreamRunDecode(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file,
                      LzwWindow* w, StreamRunIo* io) {
  return StreamRunDecodeAt(r, hdr, ea_pass, single_file, w, io, 0, 0);
}

ULONG StreamRunDecodeAt(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file, LzwWindow* w,
                        StreamRunIo* io, unsigned long long origin, unsigned long long align_origin) {
  r->align_origin = align_origin;
  r->window = w;
  r->owner_full = w->full;
  r->owner_ctx = w->ctx;
  w->full = CountingFull;
  w->ctx = r;
  ULONG err = Decode(r, hdr, ea_pass, single_file, io, origin);
  w->full = r->owner_full;
  w->ctx = r->owner_ctx;
  return err;
}

static ULONG Decode(StreamRun* r, const pack_header* hdr, int ea_pass, int single_file, StreamRunIo* io,
                    unsigned long long origin) {
  r->hdr = *hdr;
  r->ea_mode = ea_pass;
  r->single_file = single_file;
  r->next = r->end = r->span_start = NULL;
  r->span_base = origin;
  r->header_at = 0;
  r->streams = 0;
  r->follower_missing = 0;
  BYTE group[4];
  ULONG lead_len = 0;
  for (;;) {
    LzwDecoderReset(&r->dec);
    StartCounting(r);
    ULONG err = DecodeStream(r, io, group, lead_len);
    if (err != 0) return err;
    r->streams++;
    // A 2.0 entry states its size: a data stream of another length is damaged.
    unsigned long long bytes = r->stream_bytes + (r->window->pos - r->span_pos);
    if (!r->ea_mode && r->hdr.ver == PACK_VER_20 && bytes != r->hdr.file_size) return LZW_DATA_ERROR;
    int last = StreamIsLast(&r->hdr, r->ea_mode, r->single_file);
    int file_done = r->ea_mode || r->hdr.ea_offset == 0;
    err = io->stream_ended(io->ctx, last, file_done);
    if (err != 0 || last) return err;
    err = SkipPadding(r, io, group);
    if (err != 0) {
      r->follower_missing = 1;
      return err;
    }
    err = io->wait_written(io->ctx);
    if (err != 0) return err;
    if (IsHeader20Start(group)) {
      r->header_at = Offset(r) - 4;
      pack_header next_hdr;
      err = ReadFollowingHeader(r, io, group, &next_hdr);
      if (err != 0) return err;
      r->finished = r->hdr;
      r->hdr = next_hdr;
      r->ea_mode = next_hdr.file_size == 0;
      lead_len = 0;
      err = io->next_stream(io->ctx, &r->hdr, r->ea_mode);
    } else {
      r->ea_mode = 1;
      lead_len = 4;
      err = io->next_stream(io->ctx, NULL, 1);
    }
    if (err != 0) return err;
  }
}
