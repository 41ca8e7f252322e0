// Fuzz target: the header walk and the decoding run over one packed file
// held in memory. The first input byte chooses how the input is cut into
// spans (as the reader's buffers would cut it); the rest is the file. Each
// input is decoded four times, with the dictionary's upkeep in line and on
// a thread of its own, each with the short path for literal codes taken
// only where it pays and taken always: all must end alike with the same
// bytes. The entries of a 2.0 chain are also decoded one by one, as the
// workers that decode ahead take them, against the run's bytes for each.
#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <stdlib.h>

#include "lzw_decode.h"
#include "pack_header.h"
#include "stream_run.h"
#include "upkeep_runner.h"

namespace {

struct MemorySource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

ULONG ReadMemory(void* ctx, BYTE* buf, ULONG want, ULONG* got) {
  MemorySource* m = (MemorySource*)ctx;
  size_t n = m->size - m->at < want ? m->size - m->at : want;
  memcpy(buf, m->data + m->at, n);
  m->at += n;
  *got = (ULONG)n;
  return 0;
}

struct Run {
  MemorySource src;
  size_t span;
  BYTE window[65536 + LZW_WINDOW_SLACK];
  LzwWindow w;
  int half;
  int ea_mode;
  unsigned long long out_bytes;
  unsigned long long hash;
};

Run R;
StreamRun S;

ULONG MoreInput(void*, const BYTE** next, const BYTE** end) {
  if (R.src.at >= R.src.size) return LZW_DATA_ERROR;
  size_t n = R.src.size - R.src.at < R.span ? R.src.size - R.src.at : R.span;
  *next = R.src.data + R.src.at;
  *end = *next + n;
  R.src.at += n;
  return 0;
}

void StartSpan(int half, ULONG limit) {
  R.half = half;
  R.w.pos = half ? 32768 : 0;
  R.w.limit = R.w.pos + limit;
  R.w.gen++;
  R.w.intact_gen = R.w.gen - 1;
}

void Drain() {
  ULONG from = R.half ? 32768 : 0;
  for (ULONG k = from; k < R.w.pos; k++) R.hash = (R.hash ^ R.window[k]) * 1099511628211ull;
  R.out_bytes += R.w.pos - from;
}

ULONG Full(void*) {
  if (R.ea_mode) return LZW_DATA_ERROR;
  Drain();
  StartSpan(R.half ^ 1, 32767);
  return 0;
}

ULONG Ended(void*, int, int) {
  Drain();
  return 0;
}
ULONG Written(void*) { return 0; }
// The following headers the run met: where each began, its header, and
// how much output the run had made before it.
struct Follower {
  unsigned long long at;
  pack_header h;
  unsigned long long bytes;
  unsigned long long hash;
};
Follower Followers[64];
int FollowerCount;
int Piece;  // decoding one entry as a worker would: stop at a following header

enum { FOLLOWER_MET = 0xFFFFFFF0u };

ULONG Next(void*, const pack_header* hdr, int ea_next) {
  if (hdr != nullptr && Piece) return FOLLOWER_MET;
  if (hdr != nullptr && FollowerCount < 64) Followers[FollowerCount++] = {S.header_at, *hdr, R.out_bytes, R.hash};
  R.ea_mode = ea_next;
  StartSpan(0, ea_next ? 65535 : 32767);
  R.w.intact_gen = R.w.gen;
  return 0;
}

// The walk from header to header: next_file_offset must move forward.
void WalkHeaders(const uint8_t* data, size_t size) {
  size_t at = 0;
  for (int entries = 0; entries < 1000; entries++) {
    MemorySource m = {data, size, at};
    ByteSource src = {ReadMemory, &m};
    pack_header h;
    ULONG data_offset, error;
    if (ReadPackHeader(&src, &h, &data_offset, &error) != HDR_PACKED) return;
    if (h.ver != PACK_VER_20 || h.next_file_offset <= at || h.next_file_offset >= size) return;
    at = h.next_file_offset;
  }
}

struct Outcome {
  ULONG result;
  unsigned long long bytes;
  unsigned long long hash;
};

Outcome Decode(const uint8_t* data, size_t size) {
  MemorySource m = {data, size, 0};
  ByteSource src = {ReadMemory, &m};
  pack_header h;
  ULONG data_offset, error;
  int kind = ReadPackHeader(&src, &h, &data_offset, &error);
  R.src = {data, size, kind == HDR_PACKED ? data_offset : 0};
  if (kind != HDR_PACKED) h.ver = PACK_VER_13;
  R.w.base = R.window;
  R.w.full = Full;
  R.w.ctx = nullptr;
  R.w.gen = 1;
  R.out_bytes = 0;
  R.hash = 14695981039346656037ull;
  int ea_pass = kind == HDR_PACKED && h.ea_offset == data_offset;
  R.ea_mode = ea_pass;
  StartSpan(0, ea_pass ? 65535 : 32767);
  StreamRunIo io = {nullptr, MoreInput, Ended, Written, Next};
  unsigned long long origin = kind == HDR_PACKED ? data_offset : 0;
  ULONG result = StreamRunDecodeAt(&S, &h, ea_pass, 0, &R.w, &io, origin, origin);
  return {result, R.out_bytes, R.hash};
}

// Each entry the run met, decoded on its own from its first stream as the
// workers that decode ahead do: where that piece ends exactly at the header
// its next_file_offset names (or ends the chain), it made the very bytes
// the run made for it.
void CheckPieces(const uint8_t* data, size_t size, const Outcome& whole, ULONG first_data) {
  int count = FollowerCount;
  for (int k = 0; k < count; k++) {
    const Follower& f = Followers[k];
    unsigned long long data_at = f.at + PACK_FIXED_20 + f.h.filename_length;
    if (data_at > size) continue;
    R.src = {data, size, (size_t)data_at};
    R.out_bytes = f.bytes;
    R.hash = f.hash;
    R.ea_mode = f.h.file_size == 0;
    StartSpan(0, R.ea_mode ? 65535 : 32767);
    R.w.intact_gen = R.w.gen;
    StreamRunIo io = {nullptr, MoreInput, Ended, Written, Next};
    Piece = 1;
    ULONG result = StreamRunDecodeAt(&S, &f.h, R.ea_mode, 0, &R.w, &io, data_at, first_data);
    Piece = 0;
    if (result == FOLLOWER_MET && S.header_at == f.h.next_file_offset) {
      if (k + 1 >= count || Followers[k + 1].at != S.header_at) {
        if (k + 1 < 64) abort();  // the run went elsewhere from the same bytes
        continue;
      }
      if (Followers[k + 1].bytes != R.out_bytes || Followers[k + 1].hash != R.hash) abort();
    } else if (result == 0 && f.h.next_file_offset == 0) {
      if (k + 1 != count || whole.result != 0 || whole.bytes != R.out_bytes || whole.hash != R.hash) abort();
    }
  }
}

UpkeepRunner Upkeep;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const size_t spans[] = {1, 2, 3, 5, 512, 4096, 24576, 1 << 30};
  R.span = spans[data[0] % 8];
  data++;
  size--;
  WalkHeaders(data, size);
  FollowerCount = 0;
  Outcome in_line = Decode(data, size);
  {
    MemorySource m = {data, size, 0};
    ByteSource src = {ReadMemory, &m};
    pack_header h;
    ULONG data_offset = 0, error;
    if (ReadPackHeader(&src, &h, &data_offset, &error) == HDR_PACKED && h.ver == PACK_VER_20)
      CheckPieces(data, size, in_line, data_offset);
  }
  Upkeep.start(&S.dec);
  Outcome upkept = Decode(data, size);
  Upkeep.stop();
  // The short path for literal codes, which the decoder takes only where
  // nearly every code is one, taken for every code.
  S.dec.literal_force = 1;
  Outcome in_line_literals = Decode(data, size);
  Upkeep.start(&S.dec);
  Upkeep.upkeep.literal_force = 1;
  Outcome upkept_literals = Decode(data, size);
  Upkeep.stop();
  S.dec.literal_force = 0;
  for (const Outcome& o : {upkept, in_line_literals, upkept_literals})
    if (in_line.result != o.result || in_line.bytes != o.bytes || in_line.hash != o.hash) abort();
  return 0;
}
