// Decoder of the 12-bit code stream, without threads or files: it takes
// input in spans of any size and writes into an output window that its
// owner drains through a callback. The pipeline, the single-threaded
// variant and the fuzz target all drive this one decoder.
//
// Besides the dictionary it keeps, per entry, where the entry's string was
// last written to the window. While those bytes are still there the string
// is copied from them; otherwise (window drained, string split across a
// window switch, anything unusual) it is rebuilt by walking the parent
// chain. Both ways produce the same bytes and leave the same dictionary.
#pragma once
#include "lzw_dict.h"
#include "lzw_upkeep.h"

// The output window as the decoder sees it. The owner sets it up; when pos
// reaches limit the decoder calls full(ctx), which hands the bytes on and
// sets pos, limit and the generations for the next span (or returns an
// error code, which stops decoding).
// The owner's window is LZW_WINDOW_BYTES long and followed by
// LZW_WINDOW_SLACK bytes for the decoder: it copies short strings in whole
// chunks of 16 bytes, so it may write and read up to 15 bytes past the end
// of a span, and after those it keeps a table of the 256 bytes (byte k at
// offset k), so that a literal code is copied like any other string.
enum {
  LZW_WINDOW_BYTES = 65536,
  LZW_LITERAL_TABLE = LZW_WINDOW_BYTES + 16,  // window offset of the table
  LZW_WINDOW_SLACK = 16 + 256 + 16,
  // With the upkeep on its own thread, the span's lines this far ahead of
  // the output are fetched in ownership as decoding goes; the owner claims
  // the ones before that when it starts a span.
  LZW_CLAIM_AHEAD = 2048,
};

struct LzwWindow {
  BYTE* base;
  ULONG pos;
  ULONG limit;
  ULONG gen;         // increases each time the owner starts a new span
  ULONG intact_gen;  // oldest span whose bytes are still unchanged in the window
  ULONG (*full)(void* ctx);
  void* ctx;
};

enum LzwResult {
  LZW_NEED_INPUT = 0,  // every input byte is used and no end code was met
  LZW_ENDED = 1,       // an end code was met; *next is the byte after the stream
  LZW_FAILED = 2,      // terminal: see LzwDecoder.error
};

// Error code of a stream that cannot be valid (a code above the last one
// assigned, a chain that does not reach a literal). The platform's code for
// invalid data.
enum { LZW_DATA_ERROR = 13 };

enum LzwMode { LZW_MODE_RUNNING, LZW_MODE_FAILED };

// Per entry, where its string was last written: the window offset of its
// first byte, its length (0: not known to be in the window) and the low 16
// bits of the span it was written in.
struct LzwRecord {
  ULONG pos;
  USHORT len;
  USHORT gen;
};

struct LzwDecoder {
  LzwDict dict;
  LzwRecord rec[LZW_ENTRIES];
  ULONG gen_epoch;              // high bits of the span generation the records belong to
  int phase;                    // 0: at a group's first byte; 1: after b0; 2: after b1
  USHORT hold;                  // bits of the group kept between input spans
  int mode;
  ULONG error;                  // why decoding failed (LZW_DATA_ERROR or the window's code)
  BYTE scratch[LZW_MAX_CHAIN + 1];  // a walked string that must be emitted in pieces
  USHORT span_gen;                  // low bits of the current span's generation
  int literal_path;                 // literal codes take the short path (most codes are literals)
  int literal_force;                // tests: always the short path, whatever the share
  // With an upkeep thread: the dictionary's list and counts are kept there
  // and this decoder reads codes into its ring ahead of their emission.
  LzwUpkeep* upkeep;
  ULONG read_to;  // codes put in the ring
  ULONG emitted;  // codes emitted
  ULONG made;     // codes whose entry the upkeep is known to have chosen
};

// Hands the dictionary's upkeep to u, whose thread runs LzwUpkeepLoop (NULL:
// back to doing it in line). Between streams only.
void LzwDecoderUseUpkeep(LzwDecoder* d, LzwUpkeep* u);

// Start a new stream: dictionary reset, group phase 0, mode running.
void LzwDecoderReset(LzwDecoder* d);

// Decodes codes from [*next, end) into w until an end code, the end of the
// input, or a failure. On return *next points past the bytes used (for
// LZW_ENDED, past the byte that holds the end code). Never writes outside
// [w->base + pos, w->base + limit) between calls of full(); never loops on
// any input: each code costs at most LZW_MAX_CHAIN steps. After
// LZW_FAILED every further call returns LZW_FAILED at once.
int LzwDecode(LzwDecoder* d, const BYTE** next, const BYTE* end, LzwWindow* w);
