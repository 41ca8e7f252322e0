// The 12-bit decoder against hand-made streams, the plain reference
// decoding and the packer's encoder.
#include <gtest/gtest.h>
#include <stdio.h>
#include <string.h>
#include <random>
#include <string>
#include <vector>

#include "lzw_encode.h"
#include "reference_decoder.h"
#include "test_data.h"
#include "upkeep_runner.h"
#include "window_harness.h"

namespace {

std::vector<uint8_t> pack_codes(const std::vector<int>& codes) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i < codes.size(); i += 2) {
    int a = codes[i];
    int b = i + 1 < codes.size() ? codes[i + 1] : 0;
    out.push_back((uint8_t)(a >> 4));
    out.push_back((uint8_t)(((a & 15) << 4) | (b >> 8)));
    if (a != 0) out.push_back((uint8_t)(b & 255));
  }
  return out;
}

LzwDecoder g_decoder;
WindowHarness g_harness;
LzwEncoder g_encoder;
UpkeepRunner g_upkeep;

// Every decoding test runs twice: with the dictionary's upkeep in line and
// on a thread of its own.
class Modes : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    if (GetParam()) g_upkeep.start(&g_decoder);
  }
  void TearDown() override { g_upkeep.stop(); }
};

std::string ModeName(const ::testing::TestParamInfo<int>& info) { return info.param ? "UpkeepThread" : "InLine"; }

std::vector<uint8_t> encode(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  LzwEncoderInit(&g_encoder);
  LzwEncodeStream(&g_encoder, data.data(), data.size(), &out);
  return out;
}

struct TableCase {
  const char* name;
  std::vector<int> codes;
  std::string expect;  // decoded bytes
  int result;
};

// Codes: literal k+1 is byte k; 257 is the first entry ('A'+'B' below).
const TableCase kTable[] = {
    {"empty stream", {0}, "", LZW_ENDED},
    {"literals", {'A' + 1, 'B' + 1, 0}, "AB", LZW_ENDED},
    {"first entry", {'A' + 1, 'B' + 1, 257, 0}, "ABAB", LZW_ENDED},
    // 258 is made by code 'B' and finished by 257's first byte: "BA".
    {"entries chain", {'A' + 1, 'B' + 1, 257, 258, 0}, "ABABBA", LZW_ENDED},
    // The code names the entry its predecessor just made: "A" + "A".
    {"pending entry", {'A' + 1, 257, 0}, "AAA", LZW_ENDED},
    {"pending entry of a longer code", {'A' + 1, 'B' + 1, 257, 259, 0}, "ABABABA", LZW_ENDED},
    {"code above the last one", {'A' + 1, 258, 0}, "A", LZW_FAILED},
    {"stream starting with an entry", {257, 0}, "", LZW_FAILED},
    {"highest code at the start", {4095, 0}, "", LZW_FAILED},
};

class DecodeTable : public Modes {};

TEST_P(DecodeTable, EveryStepSizeGivesTheSameResult) {
  const size_t steps[] = {0, 1, 2, 3, 5};
  for (size_t step : steps) {
    for (const TableCase& tc : kTable) {
      std::vector<uint8_t> in = pack_codes(tc.codes);
      size_t used;
      int r = DecodeInSteps(&g_decoder, &g_harness, in, step, &used);
      EXPECT_EQ(r, tc.result) << tc.name << ", step " << step;
      if (tc.result == LZW_ENDED) {
        EXPECT_EQ(std::string(g_harness.out.begin(), g_harness.out.end()), tc.expect) << tc.name << ", step " << step;
        EXPECT_EQ(used, in.size()) << tc.name << ", step " << step;
      } else {
        EXPECT_EQ(g_decoder.error, (ULONG)LZW_DATA_ERROR) << tc.name << ", step " << step;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, DecodeTable, ::testing::Values(0, 1), ModeName);

class Decode : public Modes {};
class RoundTrip : public Modes {};

TEST_P(Decode, EndCodeFirstInGroupIgnoresLowNibbleAndEndsAfterB1) {
  // 'A', then a group whose first code is 0 with low bits 0xF set.
  std::vector<uint8_t> in = {0x04, 0x20, 0x02, 0x00, 0x0F, 0x77};
  size_t used;
  ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, 0, &used), LZW_ENDED);
  EXPECT_EQ(std::string(g_harness.out.begin(), g_harness.out.end()), "A\x01");
  EXPECT_EQ(used, 5u);
}

TEST_P(Decode, EndCodeAnywhereAmongFollowingBytesStopsRightThere) {
  // Codes are read several groups at a time: an end code in any position of
  // such a block, with more codes after it, ends the stream at its group.
  for (size_t before = 0; before < 6; before++) {
    std::vector<int> codes;
    for (size_t k = 0; k < before; k++) codes.push_back('a' + 1 + (int)k);
    codes.push_back(0);
    for (int k = 0; k < 9; k++) codes.push_back('Z' + 1);
    std::vector<uint8_t> in = pack_codes(codes);
    size_t used;
    ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, 0, &used), LZW_ENDED) << before;
    EXPECT_EQ(std::string(g_harness.out.begin(), g_harness.out.end()), std::string("abcdef").substr(0, before)) << before;
    EXPECT_EQ(used, before / 2 * 3 + (before % 2 ? 3 : 2)) << before;
  }
}

TEST_P(Decode, FailedDecoderStaysFailed) {
  std::vector<uint8_t> in = pack_codes({300, 'A' + 1, 0});
  size_t used;
  ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, 0, &used), LZW_FAILED);
  const BYTE* p = in.data();
  EXPECT_EQ(LzwDecode(&g_decoder, &p, in.data() + in.size(), &g_harness.w), LZW_FAILED);
  EXPECT_EQ(p, in.data());
}

TEST_P(Decode, CycleInTheDictionaryIsADataErrorNotALoop) {
  // Fill the dictionary with a run of 'a', then keep naming codes: the
  // recycled entries that become their own parents must fail when named.
  std::vector<int> codes = {'a' + 1};
  for (int c = 257; c <= 4095; c++) codes.push_back(c);
  for (int k = 0; k < 5000; k++) codes.push_back(4095 - (k % 3000));
  codes.push_back(0);
  std::vector<uint8_t> in = pack_codes(codes);
  std::vector<uint8_t> ref;
  size_t ref_used;
  bool ref_ok = ReferenceDecode(in.data(), in.size(), &ref, &ref_used);
  size_t used;
  int r = DecodeInSteps(&g_decoder, &g_harness, in, 0, &used);
  EXPECT_EQ(r == LZW_ENDED, ref_ok);
  if (ref_ok) {
    EXPECT_EQ(g_harness.out, ref);
  }
}

TEST_P(Decode, WindowFailureStopsDecoding) {
  std::vector<uint8_t> data(100000, 'x');
  for (size_t i = 0; i < data.size(); i++) data[i] = (uint8_t)(i * 7 % 251);
  std::vector<uint8_t> in = encode(data);
  g_harness.fail_after = 1;
  size_t used;
  int r = DecodeInSteps(&g_decoder, &g_harness, in, 0, &used);
  g_harness.fail_after = 0;
  g_harness.handovers = 0;
  EXPECT_EQ(r, LZW_FAILED);
  EXPECT_EQ(g_decoder.error, 112u);
}

struct RoundTripCase {
  const char* name;
  std::vector<uint8_t> data;
};

std::vector<RoundTripCase> round_trip_cases() {
  std::vector<RoundTripCase> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"one byte", {42}});
  cases.push_back({"32767 text", TextLike(32767, 1)});
  cases.push_back({"32768 binary", BinaryLike(32768, 2)});
  cases.push_back({"65535 random", RandomBytes(65535, 3)});
  cases.push_back({"text 3 MB", TextLike(3 << 20, 4)});
  cases.push_back({"binary 3 MB", BinaryLike(3 << 20, 5)});
  cases.push_back({"random 1 MB", RandomBytes(1 << 20, 6)});
  cases.push_back({"run of one byte 4 MB", std::vector<uint8_t>(4 << 20, 0x55)});
  std::vector<uint8_t> mixed = TextLike(1 << 20, 7);
  mixed.insert(mixed.end(), 3 << 20, 0);
  std::vector<uint8_t> tail = BinaryLike(1 << 20, 8);
  mixed.insert(mixed.end(), tail.begin(), tail.end());
  cases.push_back({"text, zeros, binary", mixed});
  // Literal codes nearly all, then nearly none, then again: the decoder
  // changes its way for literals on the way.
  std::vector<uint8_t> turns = RandomBytes(600000, 14);
  std::vector<uint8_t> text = TextLike(600000, 15);
  turns.insert(turns.end(), text.begin(), text.end());
  std::vector<uint8_t> again = RandomBytes(300000, 16);
  turns.insert(turns.end(), again.begin(), again.end());
  cases.push_back({"random, text, random", turns});
  return cases;
}

TEST_P(RoundTrip, EncoderOutputDecodesBackByteForByte) {
  for (const RoundTripCase& rc : round_trip_cases()) {
    std::vector<uint8_t> in = encode(rc.data);
    std::vector<uint8_t> ref;
    size_t ref_used = 0;
    ReferenceStats stats;
    ASSERT_TRUE(ReferenceDecode(in.data(), in.size(), &ref, &ref_used, &stats)) << rc.name;
    EXPECT_TRUE(ref == rc.data) << rc.name << ": the plain decoding differs";
    EXPECT_EQ(ref_used, in.size()) << rc.name;
    size_t used;
    for (size_t step : {(size_t)0, (size_t)24576}) {
      ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, step, &used), LZW_ENDED) << rc.name;
      EXPECT_TRUE(g_harness.out == rc.data) << rc.name << " in steps of " << step;
      EXPECT_EQ(used, in.size()) << rc.name;
    }
  }
}

void AppendCodes(void* ctx, const BYTE* bytes, size_t count) {
  std::vector<uint8_t>* out = (std::vector<uint8_t>*)ctx;
  out->insert(out->end(), bytes, bytes + count);
}

// The stream of data fed in pieces: the first piece's size, then pieces
// of the second size (0: all the rest at once).
std::vector<uint8_t> EncodeInPieces(const std::vector<uint8_t>& data, size_t first, size_t rest) {
  std::vector<uint8_t> out;
  LzwEncoderInit(&g_encoder);
  LzwEncodeBegin(&g_encoder, AppendCodes, &out);
  for (size_t at = 0, piece = first; at < data.size(); at += piece, piece = rest ? rest : data.size()) {
    if (piece > data.size() - at) piece = data.size() - at;
    LzwEncodeFeed(&g_encoder, data.data() + at, piece);
  }
  LzwEncodeEnd(&g_encoder);
  return out;
}

TEST(EncodeInPieces, WritesTheStreamOfTheWholeFedAtOnce) {
  // Fed at once, the encoder runs its general loop only; fed in pieces, it
  // takes its loop for data of nearly only literal codes from the second
  // piece on, as long as the pieces before were such data. That loop
  // leaves its common case for the general steps: a piece that ends inside
  // a string or a pair of codes, a code naming the entry recycled for it,
  // a parent left without children, the leaf list down to one entry in a
  // long run of one byte, a dictionary still filling, a small last piece.
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    size_t first, rest;
  };
  std::vector<Case> cases;
  std::vector<uint8_t> random = RandomBytes(1 << 20, 51);
  cases.push_back({"random in pieces of 64 KiB", random, 65536, 65536});
  cases.push_back({"random in odd pieces", random, 20011, 20011});
  cases.push_back({"random after a piece that fills a quarter of the dictionary", random, 1000, 65536});
  std::vector<uint8_t> run = RandomBytes(65536, 52);
  run.insert(run.end(), 8 << 20, 0x41);
  std::vector<uint8_t> after = RandomBytes(300000, 53);
  run.insert(run.end(), after.begin(), after.end());
  cases.push_back({"random, then a run of one byte in the same piece", run, 65536, 0});
  std::vector<uint8_t> turns;
  for (int k = 0; k < 9; k++) {
    std::vector<uint8_t> part = k % 3 == 0 ? RandomBytes(150000, 54 + k)
                              : k % 3 == 1 ? TextLike(150000, 54 + k)
                                           : std::vector<uint8_t>(150000, 0);
    turns.insert(turns.end(), part.begin(), part.end());
  }
  cases.push_back({"random, text and zeros in turn", turns, 65536, 65536});
  for (const Case& c : cases) {
    std::vector<uint8_t> whole = encode(c.data);
    EXPECT_TRUE(EncodeInPieces(c.data, c.first, c.rest) == whole) << c.name;
  }
}

TEST_P(RoundTrip, CodesNamingTheirOwnRecycledEntryOccurAndDecode) {
  // Code-like data recycles the dictionary often enough that a code names
  // the very entry recycled for it; the plain decoding counts those.
  std::vector<uint8_t> data = BinaryLike(4 << 20, 9);
  std::vector<uint8_t> in = encode(data);
  std::vector<uint8_t> ref;
  size_t used;
  ReferenceStats stats;
  ASSERT_TRUE(ReferenceDecode(in.data(), in.size(), &ref, &used, &stats));
  EXPECT_GT(stats.recycled_self, 0u);
  EXPECT_GT(stats.recycles, 100000u);
  ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, 0, &used), LZW_ENDED);
  EXPECT_TRUE(g_harness.out == data);
}

TEST_P(RoundTrip, SmallSpansAndOddInputStepsChangeNothing) {
  std::vector<uint8_t> data = TextLike(120000, 10);
  std::vector<uint8_t> run(100000, 'z');
  data.insert(data.end(), run.begin(), run.end());
  std::vector<uint8_t> in = encode(data);
  const ULONG spans[] = {1, 7, 4095, 32767};
  const size_t steps[] = {1, 2, 3, 24576};
  for (ULONG span : spans) {
    for (size_t step : steps) {
      for (int linear = 0; linear < 2; linear++) {
        g_harness.span = span;
        g_harness.linear = linear;
        size_t used;
        ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, step, &used), LZW_ENDED)
            << span << " " << step;
        EXPECT_TRUE(g_harness.out == data) << "span " << span << " step " << step << " linear " << linear;
      }
    }
  }
  g_harness.span = 32767;
  g_harness.linear = 0;
}

TEST_P(RoundTrip, MutatedStreamsDecodeAsThePlainWayDoes) {
  // Random damage: the fast decoder fails exactly when the plain decoding
  // fails and otherwise writes the same bytes; for code-like data and for
  // data of nearly only literal codes, and for code-like data with the
  // short path for literals taken for every code.
  for (int kind = 0; kind < 3; kind++) {
    std::vector<uint8_t> data = kind == 1 ? RandomBytes(150000, 17) : BinaryLike(150000, 11);
    std::vector<uint8_t> good = encode(data);
    std::mt19937 rng(12 + kind);
    g_decoder.literal_force = kind == 2;
    for (int round = 0; round < 100; round++) {
      std::vector<uint8_t> in = good;
      for (int k = 0; k < 3; k++) in[rng() % in.size()] ^= (uint8_t)(1 + rng() % 255);
      std::vector<uint8_t> ref;
      size_t ref_used = 0, used = 0;
      bool ok = ReferenceDecode(in.data(), in.size(), &ref, &ref_used);
      // In pieces of the reader's size, as the decoder in line then
      // chooses its way for literals piece by piece.
      int r = DecodeInSteps(&g_decoder, &g_harness, in, kind == 0 ? 0 : 24576, &used);
      if (ok) {
        ASSERT_EQ(r, LZW_ENDED) << kind << " " << round;
        EXPECT_EQ(used, ref_used) << kind << " " << round;
        EXPECT_TRUE(g_harness.out == ref) << kind << " " << round;
      } else {
        EXPECT_NE(r, LZW_ENDED) << kind << " " << round;
      }
    }
  }
  g_decoder.literal_force = 0;
}

// The dictionary built by the plain steps of lzw_dict.h, one code after
// the other, as the packer runs them: what the decoder must have built too.
void PlainDictionary(const std::vector<uint8_t>& in, LzwDict* d) {
  LzwReset(d);
  for (size_t i = 0; i + 1 < in.size(); i += 3) {
    for (int half = 0; half < 2; half++) {
      ULONG c = half == 0 ? ((ULONG)in[i] << 4) | (in[i + 1] >> 4) : ((ULONG)(in[i + 1] & 15) << 8) | in[i + 2];
      if (c == 0) return;
      USHORT n = LzwChooseNew(d);
      ULONG x = c;
      while (x > LZW_LITERALS) x = d->e[x].parent;
      d->last_byte[d->cur.pending] = (BYTE)(x - 1);
      LzwAttach(d, (USHORT)c, n);
    }
  }
}

// Every assigned entry's links, count and last byte, and the cursor. The
// pending entry's last byte is not known yet; entry 0's leaf links are
// never used.
void ExpectSameDictionary(const LzwDict& got, const LzwDict& want, const char* what) {
  EXPECT_EQ(got.cur.head, want.cur.head) << what;
  EXPECT_EQ(got.cur.tail, want.cur.tail) << what;
  ASSERT_EQ(got.cur.last_code, want.cur.last_code) << what;
  EXPECT_EQ(got.cur.pending, want.cur.pending) << what;
  EXPECT_EQ(got.e[0].parent, want.e[0].parent) << what;
  EXPECT_EQ(got.e[0].child_count, want.e[0].child_count) << what;
  int differ = 0;
  for (ULONG k = 1; k <= want.cur.last_code; k++) {
    const LzwLinks& a = got.e[k];
    const LzwLinks& b = want.e[k];
    int same = a.parent == b.parent && a.child_count == b.child_count && a.leaf_next == b.leaf_next &&
               a.leaf_prev == b.leaf_prev && (k == want.cur.pending || got.last_byte[k] == want.last_byte[k]);
    if (!same && differ++ < 3) ADD_FAILURE() << what << ": entry " << k << " differs";
  }
  EXPECT_EQ(differ, 0) << what;
}

TEST(DecodeInLine, LeavesTheDictionaryThePlainStepsBuild) {
  // Data of nearly only literal codes and data with few of them, the run of
  // one byte that empties the leaf list, and damaged streams of both that
  // still decode; each with the short path for literals chosen piece by
  // piece and taken for every code.
  std::vector<RoundTripCase> cases;
  cases.push_back({"random", RandomBytes(600000, 21)});
  std::vector<uint8_t> mostly = RandomBytes(600000, 22);
  for (size_t at = 0; at + 64 < mostly.size(); at += 997) memcpy(&mostly[at + 32], &mostly[at], 24);
  cases.push_back({"random with short repeats", mostly});
  cases.push_back({"binary", BinaryLike(600000, 23)});
  std::vector<uint8_t> run(8 << 20, 0x41);
  std::vector<uint8_t> after = RandomBytes(600000, 24);
  run.insert(run.end(), after.begin(), after.end());
  cases.push_back({"run of one byte, then random", run});
  static LzwDict want;
  for (int force = 0; force < 2; force++) {
    g_decoder.literal_force = force;
    for (const RoundTripCase& rc : cases) {
      std::vector<uint8_t> good = encode(rc.data);
      std::mt19937 rng(25);
      for (int round = 0; round < 4; round++) {
        std::vector<uint8_t> in = good;
        if (round > 0) {
          for (int k = 0; k < 3; k++) in[rng() % in.size()] ^= (uint8_t)(1 + rng() % 255);
          std::vector<uint8_t> ref;
          size_t ref_used;
          if (!ReferenceDecode(in.data(), in.size(), &ref, &ref_used)) continue;
        }
        size_t used;
        std::string what = std::string(rc.name) + (force ? ", short path forced" : "") + ", round " +
                           std::to_string(round);
        ASSERT_EQ(DecodeInSteps(&g_decoder, &g_harness, in, 24576, &used), LZW_ENDED) << what;
        PlainDictionary(in, &want);
        ExpectSameDictionary(g_decoder.dict, want, what.c_str());
      }
    }
  }
  g_decoder.literal_force = 0;
}

INSTANTIATE_TEST_SUITE_P(Modes, Decode, ::testing::Values(0, 1), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, RoundTrip, ::testing::Values(0, 1), ModeName);

}  // namespace
