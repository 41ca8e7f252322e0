// Decoder speed without threads or files: a packed file held in memory is
// decoded the way the pipeline decodes it (input spans of 24,576 bytes after
// a first read up to a sector boundary, two output halves of 32,767 bytes),
// and each full half goes to a sink instead of a file.
//
//   decode_bench PACKED [--rounds N] [--out FILE] [--dict] [--upkeep-steps] [--sink none|sum] [--upkeep-thread] [--copy-thread]
//
// --out writes the restored bytes (all files of the chain, one after the
// other) for a comparison with the corpus. --dict times only the dictionary
// steps (new entry, attach) over the stream's codes, without any output;
// --upkeep-steps times the same steps the way the upkeep thread runs them
// (codes in through its ring, chosen entries out), on one thread.
// --upkeep-thread runs the dictionary's upkeep on a thread of its own, as
// the restore does; --copy-thread copies each half out on another thread.
// Prints the best round: ns per code and MB/s of output.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "lzw_decode.h"
#include "pack_header.h"
#include "stream_run.h"
#include "upkeep_runner.h"

namespace {

enum { SPAN = 24576, SECTOR = 512, HALF = 32767, EA_HALF = 65535 };

struct Bench {
  const BYTE* data;
  size_t size;
  size_t at;
  ULONG first;  // size of the first span
  BYTE window[65536 + LZW_WINDOW_SLACK];
  LzwWindow w;
  int half;
  int ea_mode;
  int sum;
  unsigned long long out_bytes;
  unsigned long long check;
  FILE* out;
};

Bench B;
StreamRun S;

ULONG ReadMemory(void* ctx, BYTE* buf, ULONG want, ULONG* got) {
  size_t* at = (size_t*)ctx;
  size_t n = B.size - *at < want ? B.size - *at : want;
  memcpy(buf, B.data + *at, n);
  *at += n;
  *got = (ULONG)n;
  return 0;
}

ULONG MoreInput(void*, const BYTE** next, const BYTE** end) {
  if (B.at >= B.size) return LZW_DATA_ERROR;
  size_t want = B.first != 0 ? B.first : (ULONG)SPAN;
  B.first = 0;
  size_t n = B.size - B.at < want ? B.size - B.at : want;
  *next = B.data + B.at;
  *end = *next + n;
  B.at += n;
  return 0;
}

void StartSpan(int half, ULONG limit) {
  B.half = half;
  B.w.pos = half ? HALF + 1 : 0;
  B.w.limit = B.w.pos + limit;
  B.w.gen++;
  B.w.intact_gen = B.w.gen - 1;
}

// --copy-thread: a second thread copies each full half out, as the writer
// thread's write does, so that the window's lines move between cores.
struct Copier {
  const BYTE* from;
  size_t n;
  ULONG job;   // set by the decoder
  ULONG done;  // set by the copier
  ULONG stop;
  BYTE sink[65536];
};
Copier Cp;
int UseCopier;

// The copier sleeps between halves as the writer thread does.
std::mutex CpLock;
std::condition_variable CpCv;

void CopierWait() {
  std::unique_lock<std::mutex> hold(CpLock);
  CpCv.wait(hold, [] { return Cp.done == Cp.job; });
}

void CopierPost() {
  std::lock_guard<std::mutex> hold(CpLock);
  Cp.job++;
  CpCv.notify_all();
}

void CopierRun() {
  for (;;) {
    std::unique_lock<std::mutex> hold(CpLock);
    CpCv.wait(hold, [] { return Cp.job != Cp.done || Cp.stop; });
    if (Cp.job == Cp.done) return;
    hold.unlock();
    memcpy(Cp.sink, Cp.from, Cp.n);
    hold.lock();
    Cp.done++;
    CpCv.notify_all();
  }
}

void Drain() {
  const BYTE* from = B.window + (B.half ? HALF + 1 : 0);
  size_t n = B.window + B.w.pos - from;
  B.out_bytes += n;
  if (UseCopier) {
    CopierWait();
    Cp.from = from;
    Cp.n = n;
    CopierPost();
    return;
  }
  if (B.out != NULL) fwrite(from, 1, n, B.out);
  if (B.sum) {
    // A cheap look at every byte, as a write would have.
    unsigned long long s = 0;
    for (size_t k = 0; k + 8 <= n; k += 8) {
      unsigned long long v;
      memcpy(&v, from + k, 8);
      s += v;
    }
    B.check += s;
  }
}

ULONG Full(void*) {
  if (B.ea_mode) return LZW_DATA_ERROR;
  Drain();
  StartSpan(B.half ^ 1, HALF);
  return 0;
}

ULONG Ended(void*, int, int) {
  Drain();
  return 0;
}
ULONG Written(void*) { return 0; }
ULONG Next(void*, const pack_header*, int ea_next) {
  B.ea_mode = ea_next;
  StartSpan(0, ea_next ? EA_HALF : HALF);
  B.w.intact_gen = B.w.gen;
  return 0;
}

double Now() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

// One decoding run of the whole chain; returns 0 or the run's error.
ULONG DecodeAll(const pack_header* h, ULONG data_offset) {
  B.at = data_offset;
  B.first = (ULONG)(SECTOR - data_offset % SECTOR);
  if (data_offset % SECTOR == 0) B.first = SPAN;
  B.w.base = B.window;
  B.w.full = Full;
  B.w.ctx = NULL;
  B.w.gen = 1;
  B.ea_mode = 0;
  StartSpan(0, HALF);
  B.w.intact_gen = B.w.gen;
  B.out_bytes = 0;
  StreamRunIo io = {NULL, MoreInput, Ended, Written, Next};
  return StreamRunDecode(&S, h, 0, 0, &B.w, &io);
}

// The codes of every stream, found by the end codes and the headers that
// follow them (4-aligned signature A5 96 FE FF). Each stream's codes end
// with a 0.
void CollectCodes(ULONG data_offset, std::vector<USHORT>* codes) {
  size_t at = data_offset;
  while (at + 3 <= B.size) {
    for (;;) {
      if (at + 2 > B.size) return;
      USHORT c1 = (USHORT)((B.data[at] << 4) | (B.data[at + 1] >> 4));
      if (c1 == 0) {
        at += 2;
        break;
      }
      codes->push_back(c1);
      if (at + 3 > B.size) return;
      USHORT c2 = (USHORT)(((B.data[at + 1] & 0x0F) << 8) | B.data[at + 2]);
      at += 3;
      if (c2 == 0) break;
      codes->push_back(c2);
    }
    codes->push_back(0);
    at = (at - data_offset + 3) / 4 * 4 + data_offset;
    while (at + 4 <= B.size && !IsHeader20Start(B.data + at)) at += 4;
    if (at + PACK_FIXED_20 > B.size) return;
    pack_header h;
    if (ParseFixed20(B.data + at, &h) != HDR_PACKED) return;
    at += PACK_FIXED_20 + h.filename_length;
  }
}

// The dictionary's upkeep alone: what every code costs before any byte of
// its string is written.
void DictSteps(LzwDict* d, const std::vector<USHORT>& codes) {
  LzwReset(d);
  LzwCursor s = d->cur;
  for (USHORT c : codes) {
    if (c == 0) {
      LzwReset(d);
      s = d->cur;
      continue;
    }
    ULONG n = LzwStepChooseNew(d->e, &s);
    d->last_byte[s.pending] = (BYTE)c;
    LzwStepAttach(d->e, &s, c, n);
  }
  d->cur = s;
}

LzwDict DictCopy;

// The upkeep thread's steps alone, run on this thread: codes into its ring
// a ring's worth at a time, chosen entries out.
LzwUpkeep UpkeepCopy;

void UpkeepSteps(const std::vector<USHORT>& codes) {
  LzwUpkeep* u = &UpkeepCopy;
  LzwUpkeepInit(u, NULL, NULL, NULL, NULL);
  size_t i = 0;
  while (i < codes.size()) {
    ULONG to = u->read_to;
    int ended = 0;
    while (i < codes.size() && to - u->done < LZW_UPKEEP_RING) {
      USHORT c = codes[i++];
      if (c == 0) {
        ended = 1;
        break;
      }
      u->code[to++ & LZW_UPKEEP_MASK] = c;
    }
    LzwUpkeepPublish(u, to);
    LzwUpkeepWork(u);
    if (ended) LzwUpkeepReset(u);
  }
}

UpkeepRunner Upkeep;

}  // namespace

int main(int argc, char** argv) {
  const char* path = NULL;
  const char* out_path = NULL;
  int rounds = 5, dict = 0, upkeep_steps = 0, upkeep_thread = 0;
  B.sum = 1;
  for (int k = 1; k < argc; k++) {
    if (!strcmp(argv[k], "--rounds") && k + 1 < argc) rounds = atoi(argv[++k]);
    else if (!strcmp(argv[k], "--out") && k + 1 < argc) out_path = argv[++k];
    else if (!strcmp(argv[k], "--dict")) dict = 1;
    else if (!strcmp(argv[k], "--upkeep-steps")) upkeep_steps = 1;
    else if (!strcmp(argv[k], "--upkeep-thread")) upkeep_thread = 1;
    else if (!strcmp(argv[k], "--copy-thread")) UseCopier = 1;
    else if (!strcmp(argv[k], "--sink") && k + 1 < argc) B.sum = strcmp(argv[++k], "none") != 0;
    else path = argv[k];
  }
  if (path == NULL) {
    fprintf(stderr, "usage: decode_bench PACKED [--rounds N] [--out FILE] [--dict] [--upkeep-steps] [--sink none|sum] [--upkeep-thread] [--copy-thread]\n");
    return 2;
  }
  FILE* f = fopen(path, "rb");
  if (f == NULL) {
    perror(path);
    return 1;
  }
  std::vector<BYTE> file;
  BYTE buf[1 << 16];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, f)) > 0) file.insert(file.end(), buf, buf + got);
  fclose(f);
  B.data = file.data();
  B.size = file.size();

  size_t at = 0;
  ByteSource src = {ReadMemory, &at};
  pack_header h;
  ULONG data_offset = 0, error = 0;
  if (ReadPackHeader(&src, &h, &data_offset, &error) != HDR_PACKED) {
    fprintf(stderr, "%s: not a packed file\n", path);
    return 1;
  }
  std::vector<USHORT> codes;
  CollectCodes(data_offset, &codes);
  std::thread copier;
  if (UseCopier) copier = std::thread(CopierRun);
  if (upkeep_thread) Upkeep.start(&S.dec);

  if (out_path != NULL) {
    B.out = fopen(out_path, "wb");
    if (B.out == NULL) {
      perror(out_path);
      return 1;
    }
    ULONG rc = DecodeAll(&h, data_offset);
    fclose(B.out);
    B.out = NULL;
    if (rc != 0) {
      fprintf(stderr, "decoding failed: %lu\n", (unsigned long)rc);
      return 1;
    }
  }

  double best = 1e9;
  unsigned long long bytes = 0;
  for (int r = 0; r < rounds; r++) {
    double t0 = Now();
    if (dict) {
      DictSteps(&DictCopy, codes);
    } else if (upkeep_steps) {
      UpkeepSteps(codes);
    } else {
      ULONG rc = DecodeAll(&h, data_offset);
      if (rc != 0) {
        fprintf(stderr, "decoding failed: %lu\n", (unsigned long)rc);
        return 1;
      }
      bytes = B.out_bytes;
    }
    double t = Now() - t0;
    if (t < best) best = t;
  }
  Upkeep.stop();
  if (UseCopier) {
    CopierWait();
    {
      std::lock_guard<std::mutex> hold(CpLock);
      Cp.stop = 1;
      CpCv.notify_all();
    }
    copier.join();
  }
  size_t ncodes = 0;
  for (USHORT c : codes) ncodes += c != 0;
  printf("%s: %zu codes, %llu bytes out, best of %d: %.3f s, %.2f ns/code", dict ? "dict steps" : upkeep_steps ? "upkeep steps" : "decode",
         ncodes, bytes, rounds, best, best * 1e9 / ncodes);
  if (!dict && !upkeep_steps) printf(", %.1f MB/s", bytes / best / 1e6);
  printf(" (check %llx)\n", B.check & 0xFFFF);
  return 0;
}
