// The header reading and the run of streams in memory: what follows an
// end code (padding, zero groups, a following header or an EA stream) is
// found the same whatever the input spans, and damage stops the run.
#include <gtest/gtest.h>
#include <string.h>

#include <string>
#include <vector>

#include "lzw_encode.h"
#include "pack_header.h"
#include "stream_run.h"

namespace {

std::vector<uint8_t> bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Low byte first, so 0x96A5 is stored as A5 96.
void put16(std::vector<uint8_t>* o, unsigned v) { o->push_back(v & 255); o->push_back(v >> 8); }
void put32(std::vector<uint8_t>* o, unsigned long v) { put16(o, v & 0xFFFF); put16(o, v >> 16); }

LzwEncoder g_enc;

// A 2.0 chain written by hand: per entry a name, contents and an EA list
// (empty: none); zero_groups extra groups after every stream's padding.
struct Entry {
  std::string name;
  std::string data;
  std::string eas;
};

// Builds the file front to back and patches offsets into earlier headers once they are known.
// *run_start receives the offset just after the first header, where the run of streams begins.
std::vector<uint8_t> chain(const std::vector<Entry>& entries, int zero_groups, size_t* run_start) {
  LzwEncoderInit(&g_enc);
  std::vector<uint8_t> out;
  for (size_t i = 0; i < entries.size(); i++) {
    const Entry& e = entries[i];
    size_t at = out.size();
    // The field holds the name, its NUL and enough zeros to end the header on a multiple of 4. For
    // "two.dat" that is 8 bytes, raised to 10 because 26 + 8 = 34 is not a multiple and 26 + 10 =
    // 36 is.
    size_t field = e.name.size() + 1;
    while ((26 + field) % 4) field++;
    put16(&out, 0x96A5);
    put16(&out, 0xFFFE);
    put16(&out, 0x1234);
    put16(&out, 0x5678);
    put16(&out, 0x20);
    put16(&out, 0);
    // This is offset 12, the place of the EA stream, patched below if there is one. Offset 20, two
    // fields on, is likewise patched with the next header's place. Zero stays where there is none.
    put32(&out, 0);
    put32(&out, e.data.size());
    put32(&out, 0);
    put16(&out, (unsigned)field);
    out.insert(out.end(), e.name.begin(), e.name.end());
    out.insert(out.end(), field - e.name.size(), 0);
    if (i == 0) *run_start = out.size();
    // Appends one stream, zeros up to a multiple of 4 counted from the start of the run, then the
    // extra groups of four zeros.
    auto stream = [&](const std::string& s) {
      LzwEncodeStream(&g_enc, (const BYTE*)s.data(), s.size(), &out);
      while ((out.size() - *run_start) % 4) out.push_back(0);
      out.insert(out.end(), (size_t)zero_groups * 4, 0);
    };
    if (!e.data.empty()) stream(e.data);
    // An entry with attributes but no contents gets the EA stream alone. One with neither still
    // gets a single empty stream, so every header is followed by at least one end code.
    if (!e.eas.empty()) {
      unsigned long ea_at = out.size();
      for (int k = 0; k < 4; k++) out[at + 12 + k] = (uint8_t)(ea_at >> (8 * k));
      stream(e.eas);
    } else if (e.data.empty()) {
      stream("");
    }
    // The last entry keeps 0 here.
    if (i + 1 < entries.size())
      for (int k = 0; k < 4; k++) out[at + 20 + k] = (uint8_t)(out.size() >> (8 * k));
  }
  return out;
}

// Plays the owner of the run: it hands out input in spans, provides the window, and logs each
// callback as text, so that a test can compare the whole course of a run with one string.
struct Recorder {
  const uint8_t* data;
  size_t size, at, span;
  BYTE window[65536 + LZW_WINDOW_SLACK];
  LzwWindow w;
  std::string current;
  std::string log;  // what the run told its owner
  int ea_mode;
};

Recorder g_rec;
StreamRun g_run;

ULONG rec_more(void*, const BYTE** next, const BYTE** end) {
  Recorder* r = &g_rec;
  // Asking for input past the end is an error, which is how a file cut short stops the run.
  if (r->at >= r->size) return LZW_DATA_ERROR;
  size_t n = std::min(r->span, r->size - r->at);
  *next = r->data + r->at;
  *end = *next + n;
  r->at += n;
  return 0;
}
// Restarts the window at its beginning. The bytes held there are about to be overwritten, so
// callers must copy them out first.
void rec_reset_window(ULONG limit) {
  g_rec.w.pos = 0;
  g_rec.w.limit = limit;
  g_rec.w.gen++;
  g_rec.w.intact_gen = g_rec.w.gen;
}
ULONG rec_full(void*) {
  // An EA list has to fit in one window, so a window that fills up is an error here. For contents
  // it is just saved and restarted.
  if (g_rec.ea_mode) return LZW_DATA_ERROR;
  g_rec.current.append((const char*)g_rec.window, g_rec.w.pos);
  rec_reset_window(65535);
  return 0;
}
ULONG rec_ended(void*, int last, int file_done) {
  // The window holds only what came since the last reset; current holds the parts that rec_full
  // saved before.
  g_rec.current.append((const char*)g_rec.window, g_rec.w.pos);
  g_rec.log += (g_rec.ea_mode ? "ea:" : "data:") + g_rec.current + (last ? " last" : "") +
               (file_done ? " done" : "") + "|";
  g_rec.current.clear();
  rec_reset_window(65535);
  return 0;
}
ULONG rec_written(void*) { return 0; }
ULONG rec_next(void*, const pack_header* h, int ea_next) {
  // Remembered for the stream that follows, since rec_full and rec_ended depend on it. The header
  // is null when that stream belongs to the same file, and then nothing is logged.
  g_rec.ea_mode = ea_next;
  if (h != nullptr) g_rec.log += std::string("next ") + h->file_name + "|";
  return 0;
}

// Runs the chain fed in spans of span bytes; returns the run's result.
ULONG run_chain(const std::vector<uint8_t>& file, size_t run_start, size_t span) {
  pack_header h;
  memset(&h, 0, sizeof h);
  ULONG data_offset, error;
  struct Src {
    const std::vector<uint8_t>* f;
    size_t at;
  } src_ctx = {&file, 0};
  // Reports the end of the file as 0 bytes with a result of 0, not as an error.
  ByteSource src = {[](void* ctx, BYTE* buf, ULONG want, ULONG* got) -> ULONG {
                      Src* s = (Src*)ctx;
                      size_t n = std::min((size_t)want, s->f->size() - s->at);
                      memcpy(buf, s->f->data() + s->at, n);
                      s->at += n;
                      *got = (ULONG)n;
                      return 0;
                    },
                    &src_ctx};
  EXPECT_EQ(ReadPackHeader(&src, &h, &data_offset, &error), HDR_PACKED);
  EXPECT_EQ(data_offset, run_start);
  g_rec.data = file.data();
  g_rec.size = file.size();
  // The header was read through src, so the recorder's input begins at the first stream.
  g_rec.at = run_start;
  g_rec.span = span;
  g_rec.w.base = g_rec.window;
  g_rec.w.full = rec_full;
  g_rec.w.gen = 0;
  g_rec.log.clear();
  // The recorder is global and a failed run can leave a partial string behind, so everything is
  // cleared before each run.
  g_rec.current.clear();
  g_rec.ea_mode = 0;
  rec_reset_window(65535);
  StreamRunIo io = {nullptr, rec_more, rec_ended, rec_written, rec_next};
  return StreamRunDecode(&g_run, &h, 0, 0, &g_rec.w, &io);
}

// Covers contents alone, contents with attributes, neither, and a last entry. The attribute string
// is given its length because it contains NUL bytes.
const std::vector<Entry> kEntries = {
    {"one", "first file, first file, first", ""},
    {"two.dat", "middle entry", std::string("\x11\x00\x00\x00\x00\x01\x02\x00K\x00vv", 12)},
    {"empty", "", ""},
    {"last", "the end", ""},
};

// "done" appears only after a file's final stream: two.dat gets it after its attributes, not after
// its contents. The single stream of "empty" is reported as an EA stream, because its header gives
// a contents size of 0.
const std::string kLog =
    "data:first file, first file, first done|next two.dat|data:middle entry|ea:" +
    std::string("\x11\x00\x00\x00\x00\x01\x02\x00K\x00vv", 12) +
    " done|next empty|ea: done|next last|data:the end last done|";

TEST(StreamRun, ChainReadsTheSameInEverySpanSize) {
  for (int zero_groups : {0, 1, 5}) {
    size_t run_start = 0;
    std::vector<uint8_t> file = chain(kEntries, zero_groups, &run_start);
    // The small spans split padding, zero groups and headers at many different places; 24,576
    // hands over this short file in one piece.
    for (size_t span : {1, 2, 3, 4, 5, 7, 13, 512, 24576}) {
      EXPECT_EQ(run_chain(file, run_start, span), 0u) << zero_groups << " " << span;
      EXPECT_EQ(g_rec.log, kLog) << zero_groups << " " << span;
    }
  }
}

TEST(StreamRun, DamageAfterAnEndCodeStopsTheRun) {
  size_t run_start = 0;
  std::vector<uint8_t> file = chain(kEntries, 2, &run_start);
  // The low two bytes of the first header's next-header offset, which are enough for a file this
  // small.
  size_t second = (size_t)file[20] | ((size_t)file[21] << 8);
  // Input that ends inside the padding or inside the following header.
  for (size_t cut = second - 6; cut < second + 20; cut++) {
    std::vector<uint8_t> part(file.begin(), file.begin() + (long)cut);
    EXPECT_EQ(run_chain(part, run_start, 7), (ULONG)LZW_DATA_ERROR) << cut;
  }
  std::vector<uint8_t> odd = file;
  // Offset 24 is the low byte of the name field's length, changed here from 10 to 5.
  odd[second + 24] = 5;  // filename_length odd
  EXPECT_EQ(run_chain(odd, run_start, 3), (ULONG)LZW_DATA_ERROR);
  std::vector<uint8_t> nonul = file;
  for (size_t k = 0; k < 10; k++) nonul[second + 26 + k] = 'x';  // name field without NUL (10 bytes)
  EXPECT_EQ(run_chain(nonul, run_start, 3), (ULONG)LZW_DATA_ERROR);
}

TEST(StreamRun, EaListOf65535BytesIsADataError) {
  // The window limit is 65,535, so a list of that length fills it and is refused, while 65,534
  // bytes still leave room.
  std::string list(65535, 'e');
  std::vector<Entry> entries = {{"a", "x", list}, {"b", "y", ""}};
  size_t run_start = 0;
  std::vector<uint8_t> file = chain(entries, 0, &run_start);
  EXPECT_EQ(run_chain(file, run_start, 24576), (ULONG)LZW_DATA_ERROR);
  entries[0].eas.resize(65534);
  file = chain(entries, 0, &run_start);
  EXPECT_EQ(run_chain(file, run_start, 24576), 0u);
}

// file_name and data_offset are compared only when the result is HDR_PACKED; other rows leave them
// empty.
struct HeaderCase {
  const char* name;
  std::vector<uint8_t> bytes;
  int result;
  const char* file_name;
  ULONG data_offset;
};

// The ten bytes shared by all versions. The values 1, 2 and 3 differ so that a mixed-up field
// shows: the table test expects 1 as the date and 3 as the attribute.
std::vector<uint8_t> prefix(unsigned ver) {
  std::vector<uint8_t> o;
  put16(&o, 0x96A5);
  put16(&o, ver);
  put16(&o, 1);
  put16(&o, 2);
  put16(&o, 3);
  return o;
}

std::vector<uint8_t> cat(std::vector<uint8_t> a, const std::string& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Offsets follow from the layouts: 10 + 13 = 23 for 1.1 and 1.2; 10 + 5 + 13 = 28 for 1.3, where
// the 12-character name ends with its NUL; 10 + 16 + 6 = 32 for 2.0. The length above 260 is
// 0x0106, or 262, kept even so that the odd-length rule isn't what rejects it. Strings with NUL
// bytes carry explicit lengths.
std::vector<HeaderCase> header_cases() {
  std::string name13 = std::string("NAME.EXT\0\0\0\0\0", 13);
  return {
      {"shorter than a prefix", bytes("\xA5\x96\xFF"), HDR_PLAIN, "", 0},
      {"no signature", bytes("plain text, not packed"), HDR_PLAIN, "", 0},
      {"1.1 word 0x0A0A", cat(prefix(0x0A0A), name13), HDR_PACKED, "NAME.EXT", 23},
      {"1.2 word 0x1400", cat(prefix(0x1400), name13), HDR_PACKED, "NAME.EXT", 23},
      {"word 0x0A28", cat(prefix(0x0A28), name13), HDR_BAD_VERSION, "", 0},
      {"1.1 name cut short", cat(prefix(0x0A14), "NAME"), HDR_CORRUPT, "", 0},
      {"1.3", cat(prefix(0xFFFF), std::string("\x40\0\0\0\x01" "dir\\file.txt\0streamdata", 28)), HDR_PACKED,
       "dir\\file.txt", 28},
      {"1.3 name without NUL", cat(prefix(0xFFFF), std::string("\0\0\0\0\0", 5) + std::string(300, 'n')),
       HDR_CORRUPT, "", 0},
      {"2.0", cat(prefix(0xFFFE), std::string("\1\0\0\0\0\0\5\0\0\0\0\0\0\0\6\0ab.c\0\0", 22)), HDR_PACKED,
       "ab.c", 32},
      {"2.0 odd name length", cat(prefix(0xFFFE), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\5\0ab.c\0", 21)),
       HDR_CORRUPT, "", 0},
      {"2.0 name length above 260", cat(prefix(0xFFFE), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\x06\x01", 16)),
       HDR_CORRUPT, "", 0},
      {"2.0 name field without NUL", cat(prefix(0xFFFE), std::string("\0\0\0\0\0\0\0\0\0\0\0\0\0\0\4\0abcd", 20)),
       HDR_CORRUPT, "", 0},
  };
}

TEST(PackHeader, TableReadOneByteAtATimeAndWhole) {
  for (int one_byte = 0; one_byte < 2; one_byte++) {
    for (const HeaderCase& c : header_cases()) {
      struct Src {
        const std::vector<uint8_t>* b;
        size_t at;
        int one;
      } ctx = {&c.bytes, 0, one_byte};
      ByteSource src = {[](void* p, BYTE* buf, ULONG want, ULONG* got) -> ULONG {
                          Src* s = (Src*)p;
                          size_t n = std::min((size_t)want, s->b->size() - s->at);
                          // Returns less than was asked for although more remains, so the reader
                          // must keep asking until it gets 0 bytes.
                          if (s->one && n > 1) n = 1;
                          memcpy(buf, s->b->data() + s->at, n);
                          s->at += n;
                          *got = (ULONG)n;
                          return 0;
                        },
                        &ctx};
      pack_header h;
      ULONG data_offset = 0, error = 0;
      int r = ReadPackHeader(&src, &h, &data_offset, &error);
      EXPECT_EQ(r, c.result) << c.name;
      if (r == HDR_PACKED) {
        EXPECT_STREQ(h.file_name, c.file_name) << c.name;
        EXPECT_EQ(data_offset, c.data_offset) << c.name;
        EXPECT_EQ(h.date, 1);
        EXPECT_EQ(h.attribute, 3);
      }
    }
  }
}

TEST(PackHeader, ReadFailureIsReported) {
  // Fails on the first read; the same code, 30, must come back through error.
  ByteSource src = {[](void*, BYTE*, ULONG, ULONG*) -> ULONG { return 30; }, nullptr};
  pack_header h;
  ULONG data_offset, error;
  EXPECT_EQ(ReadPackHeader(&src, &h, &data_offset, &error), HDR_READ_FAILED);
  EXPECT_EQ(error, 30u);
}

}  // namespace
