// Drives LzwDecoder the way the pipeline does, in memory: a 65,536-byte
// window in two halves of 32,767 bytes (or smaller spans for tests), input
// fed in steps of a given size, drained bytes collected in a vector.
#pragma once
#include "lzw_decode.h"
#include <string.h>
#include <vector>

struct WindowHarness {
  // On the heap with exactly the slack the decoder may read, so that any
  // read past it is caught by the address checker.
  BYTE* window = new BYTE[65536 + LZW_WINDOW_SLACK];
  ~WindowHarness() { delete[] window; }
  LzwWindow w;
  std::vector<uint8_t> out;
  ULONG span = 32767;   // bytes per half
  int half = 0;
  int linear = 0;       // one span only (the single-threaded variant's window)
  ULONG fail_after = 0; // hand-overs before full() fails (0: never)
  ULONG handovers = 0;

  static ULONG full(void* ctx) {
    WindowHarness* h = (WindowHarness*)ctx;
    h->drain();
    if (h->fail_after != 0 && ++h->handovers >= h->fail_after) return 112;
    h->half = h->linear ? 0 : 1 - h->half;
    h->start_span();
    return 0;
  }
  ULONG span_start() const { return half == 0 ? 0 : 32768; }
  void start_span() {
    w.pos = span_start();
    w.limit = w.pos + span;
    w.gen++;
    w.intact_gen = linear ? w.gen : w.gen - 1;
  }
  void drain() { out.insert(out.end(), window + span_start(), window + w.pos); }
  void init() {
    memset(window, 0xEE, 65536 + LZW_WINDOW_SLACK);
    w.base = window;
    w.full = full;
    w.ctx = this;
    w.gen = 1;
    half = 0;
    w.pos = 0;
    w.limit = span;
    w.intact_gen = 1;
    out.clear();
  }
};

// Decodes one stream fed in steps of step bytes (0: all at once). Returns
// the decoder's last result; *used is the bytes taken up to the end code.
inline int DecodeInSteps(LzwDecoder* d, WindowHarness* h, const std::vector<uint8_t>& in,
                         size_t step, size_t* used) {
  LzwDecoderReset(d);
  h->init();
  const BYTE* p = in.data();
  const BYTE* end = in.data() + in.size();
  int r = LZW_NEED_INPUT;
  while (p < end) {
    const BYTE* stop = step == 0 || (size_t)(end - p) < step ? end : p + step;
    r = LzwDecode(d, &p, stop, &h->w);
    if (r != LZW_NEED_INPUT) break;
  }
  if (r != LZW_FAILED) h->drain();
  *used = (size_t)(p - in.data());
  return r;
}
