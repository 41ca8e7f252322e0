// Conversions both ways: the bundled samples give the files the separate
// sample writer made (tests/translators/golden) and come back byte for byte;
// synthetic files of many sizes do the same; progress arrives in steps that
// add up to twice the source's size.
#include <sys/stat.h>

#include <optional>
#include <thread>

#include "codepage.h"
#include "fixture.h"
#include "samplegen.h"

namespace {

const USHORT kGdwToGdo = 0x0201, kGdoToGdw = 0x0102, kDkwToDko = 0x1211, kDkoToDkw = 0x1112;

std::string SourceDir() { return getenv("OS2_SOURCE_DIR"); }

struct SampleCase {
  const char* sample;   // in samples/convdesk
  const char* target;   // its counterpart, in tests/translators/golden
  int lib;
  USHORT there, back;
};

const SampleCase kSamples[] = {
    {"budget.gdw", "budget.gdo", GW, kGdwToGdo, kGdoToGdw},
    {"sales 1994.gdw", "sales 1994.gdo", GW, kGdwToGdo, kGdoToGdw},
    {"forecast.gdo", "forecast.gdw", GW, kGdoToGdw, kGdwToGdo},
    {"roadmap.dkw", "roadmap.dko", DK, kDkwToDko, kDkoToDkw},
    {"keynote.dko", "keynote.dkw", DK, kDkoToDkw, kDkwToDko},
};

TEST_F(TranslatorLibraryTest, SamplesTranslateToTheirCounterpartsAndBack) {
  for (const SampleCase& c : kSamples) {
    SCOPED_TRACE(c.sample);
    std::string original = ReadHostFile(SourceDir() + "/samples/convdesk/" + c.sample);
    std::string expected = ReadHostFile(SourceDir() + "/tests/translators/golden/" + c.target);
    ASSERT_FALSE(original.empty());
    Put(std::string("in/") + c.sample, original);
    g_progress = ProgressLog();
    ASSERT_EQ(Call(c.lib, c.there, std::string("C:\\in\\") + c.sample, std::string("C:\\out\\") + c.target), 0u);
    EXPECT_EQ(Get(std::string("out/") + c.target), expected);
    EXPECT_EQ(g_progress.Units, 2 * (long long)original.size());
    ASSERT_EQ(Call(c.lib, c.back, std::string("C:\\out\\") + c.target, "C:\\out\\back"), 0u);
    EXPECT_EQ(Get("out/back"), original);
  }
}

struct Generated {
  int edition;
  unsigned long long bytes;
  unsigned seed;
};

TEST_F(TranslatorLibraryTest, GeneratedFilesComeBackByteForByte) {
  const Generated kFiles[] = {
      {0x01, 0, 1},       {0x02, 0, 2},       {0x11, 0, 3},        {0x12, 0, 4},       {0x01, 300, 5},
      {0x12, 5000, 6},    {0x01, 70000, 7},   {0x02, 200000, 8},   {0x11, 1 << 20, 9}, {0x12, 3 << 20, 10},
      {0x01, 5 << 20, 11}, {0x02, 65536, 12},
  };
  // On one processor as well: a large file is then written without the
  // library's writer thread.
  for (bool one_processor : {false, true})
  for (const Generated& g : kFiles) {
    SCOPED_TRACE("edition " + std::to_string(g.edition) + ", " + std::to_string(g.bytes) + " bytes" +
                 (one_processor ? ", one processor" : ""));
    std::optional<OneProcessor> pinned;
    if (one_processor) pinned.emplace();
    std::string error;
    ASSERT_TRUE(WriteSampleFile(Host("in/src"), g.edition, g.bytes, g.seed, &error)) << error;
    std::string original = Get("in/src");
    bool windows = g.edition == 0x01 || g.edition == 0x11;
    int lib = g.edition < 0x10 ? GW : DK;
    USHORT there = g.edition < 0x10 ? (windows ? kGdwToGdo : kGdoToGdw) : (windows ? kDkwToDko : kDkoToDkw);
    USHORT back = (USHORT)((there >> 8) | (there << 8));
    g_progress = ProgressLog();
    ASSERT_EQ(Call(lib, there, "C:\\in\\src", "C:\\out\\mid"), 0u);
    std::string middle = Get("out/mid");
    EXPECT_EQ(middle.size(), original.size());
    EXPECT_EQ(middle[4], (char)(windows ? g.edition + 1 : g.edition - 1));
    EXPECT_EQ(middle.substr(5, 7), original.substr(5, 7)) << "version, flags and count are kept";
    EXPECT_EQ(g_progress.Units, 2 * (long long)original.size());
    if (original.size() > 12) {
      EXPECT_GE(g_progress.Reports, 2);
    }
    // A step is at least 1/40 of the file: a large file takes a few dozen reports.
    if (original.size() > (1 << 20)) {
      EXPECT_LE(g_progress.Reports, 90);
      EXPECT_LT(g_progress.Largest, (long long)original.size());
    }
    ASSERT_EQ(Call(lib, back, "C:\\out\\mid", "C:\\out\\back"), 0u);
    EXPECT_TRUE(Get("out/back") == original);
  }
}

// The text of every byte value crosses over to the other code page and back,
// the characters both code pages have as themselves.
TEST_F(TranslatorLibraryTest, TextIsMappedBetweenTheCodePages) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += (char)b;
  Put("in/all.gdw", Container("GRDW", 0x01, {std::string("\x01\x00\x02\x00", 4) + all}));
  ASSERT_EQ(Call(GW, kGdwToGdo, "C:\\in\\all.gdw", "C:\\out\\all.gdo"), 0u);
  std::string os2 = Get("out/all.gdo");
  ASSERT_EQ(os2.size(), 12u + 4 + 4 + 256);
  EXPECT_EQ(os2.substr(16, 4), std::string("\x02\x00\x01\x00", 4)) << "column before row";
  std::string text = os2.substr(20);
  EXPECT_EQ(text.substr(0, 128), all.substr(0, 128));
  EXPECT_EQ((unsigned char)text[0xE9], 0x82) << "e acute";
  EXPECT_EQ((unsigned char)text[0xFC], 0x81) << "u diaeresis";
  EXPECT_EQ((unsigned char)text[0xA3], 0x9C) << "pound sign";
  EXPECT_EQ((unsigned char)text[0x83], 0x9F) << "f hook";
  std::string sorted = text;
  std::sort(sorted.begin(), sorted.end());
  std::string values = all;
  std::sort(values.begin(), values.end());
  EXPECT_EQ(sorted, values) << "one to one";
}

struct Product {
  int lib;
  const char* signature;
  int win, os2;
  std::string win_fields, os2_fields;  // the same fixed fields in each edition's order
};

const Product kProducts[] = {
    {GW, "GRDW", 0x01, 0x02, std::string("\x01\x02\x03\x04", 4), std::string("\x03\x04\x01\x02", 4)},
    {DK, "DKST", 0x11, 0x12, std::string("\x05\x06\x07", 3), std::string("\x06\x07\x05", 3)},
};

// A file of records with these texts in one edition, each text mapped
// through `map` byte by byte, or as it is without one.
std::string TextFile(const Product& p, bool windows, const std::vector<std::string>& texts, const UCHAR* map) {
  const std::string& fields = windows ? p.win_fields : p.os2_fields;
  std::string file = Container(p.signature, windows ? p.win : p.os2, {});
  SetULong(&file, 8, (ULONG)texts.size());
  size_t bytes = 0;
  for (const std::string& text : texts) bytes += 4 + fields.size() + text.size();
  file.reserve(file.size() + bytes);
  std::string length(4, 0);
  if (windows)
    for (const std::string& text : texts) {
      SetULong(&length, 0, (ULONG)(fields.size() + text.size()));
      file += length;
    }
  for (const std::string& text : texts) {
    SetULong(&length, 0, (ULONG)(fields.size() + text.size()));
    if (!windows) file += length;
    file += fields;
    size_t at = file.size();
    file += text;
    if (map)
      for (size_t k = at; k < file.size(); ++k) file[k] = (char)map[(UCHAR)file[k]];
  }
  return file;
}

// Converts a file of records with these texts both ways; the result must be
// the records with their fields moved and every text byte mapped through the
// table on its own.
void ExpectTextsConverted(TranslatorLibraryTest* t, const Product& p, const std::vector<std::string>& texts) {
  for (bool to_os2 : {true, false}) {
    SCOPED_TRACE(std::string(p.signature) + (to_os2 ? " to OS/2" : " to Windows"));
    t->Put("in/s", TextFile(p, to_os2, texts, nullptr));
    USHORT code = (USHORT)(to_os2 ? p.os2 << 8 | p.win : p.win << 8 | p.os2);
    ASSERT_EQ(t->Call(p.lib, code, "C:\\in\\s", "C:\\out\\t"), 0u);
    std::string expected = TextFile(p, !to_os2, texts, to_os2 ? Cp1252To850 : Cp850To1252);
    std::string got = t->Get("out/t");
    ASSERT_EQ(got.size(), expected.size());
    if (got != expected) {
      size_t first = 0;
      while (got[first] == expected[first]) ++first;
      ADD_FAILURE() << "first difference at byte " << first;
    }
  }
}

// Texts with bytes above 0x7F at every position, of every length up to a few
// of the copy's blocks and some longer, come out as the table maps them one
// by one: one such byte at each position in turn, all of them, every other
// one.
TEST_F(TranslatorLibraryTest, TextIsMappedWhereverItsHighBytesStand) {
  std::vector<std::string> texts;
  for (size_t length = 0; length <= 150; ++length) {
    std::string low(length, 'a');
    for (size_t k = 0; k < length; ++k) low[k] = (char)('a' + (k + length) % 26);
    for (size_t at = 0; at < length; ++at) {
      std::string one = low;
      one[at] = (char)(0x80 + (at * 37 + length) % 128);
      texts.push_back(one);
    }
  }
  for (size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 127, 128, 129, 255, 256, 257, 1000, 4092}) {
    std::string all(length, 0), every_other(length, 'e');
    for (size_t k = 0; k < length; ++k) {
      all[k] = (char)(0x80 + (k * 13 + length) % 128);
      if (k % 2 == 0) every_other[k] = all[k];
    }
    texts.push_back(all);
    texts.push_back(every_other);
  }
  for (const Product& p : kProducts) ExpectTextsConverted(this, p, texts);
}

// Records cut by the ends of the pieces the library reads and writes, at
// every offset: each record takes 61 bytes, 65 with its length in front, and
// both are prime to every power of two, so the ends of the pieces (whatever
// their size, counted from the file's start or from the first record) fall
// at each offset of a record in turn, in its length, its fields and its text
// alike. 17 MiB: more than 65 pieces of 256 KiB.
TEST_F(TranslatorLibraryTest, RecordsCutByTheReadsAndWritesAtEveryOffset) {
  for (const Product& p : kProducts) {
    std::vector<std::string> texts;
    for (size_t r = 0; r < (17u << 20) / 65; ++r) {
      std::string text(61 - p.win_fields.size(), 0);
      for (size_t k = 0; k < text.size(); ++k)
        text[k] = (char)((r + k) % 5 == 0 ? 0x80 + (r * 7 + k) % 128 : 'a' + (r + k) % 26);
      texts.push_back(text);
    }
    ExpectTextsConverted(this, p, texts);
  }
}

// Two calls at once on two threads: one has the buffers kept between calls
// and the writer thread, the other makes do with its own buffers and
// writes as it goes; both files come out right, whichever got what.
TEST_F(TranslatorLibraryTest, TwoCallsAtOnceBothComeOutRight) {
  std::string original[2];
  for (int k = 0; k < 2; ++k) {
    std::string error;
    std::string name = "in/s" + std::to_string(k);
    ASSERT_TRUE(WriteSampleFile(Host(name), 0x01, 3 << 20, 20 + k, &error)) << error;
    original[k] = Get(name);
  }
  ULONG result[2] = {99, 99};
  std::thread other([&] {
    char reserved[TRANSLATOR_RESERVED_SIZE] = "";
    result[1] = m_entry[GW](NULLHANDLE, "C:\\in\\s1", "C:\\out\\t1", kGdwToGdo, reserved);
  });
  char reserved[TRANSLATOR_RESERVED_SIZE] = "";
  result[0] = m_entry[GW](NULLHANDLE, "C:\\in\\s0", "C:\\out\\t0", kGdwToGdo, reserved);
  other.join();
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE("file " + std::to_string(k));
    EXPECT_EQ(result[k] & 0xFFFF, 0u);
    std::string there = "C:\\out\\t" + std::to_string(k);
    ASSERT_EQ(Call(GW, kGdoToGdw, there, "C:\\out\\back"), 0u);
    EXPECT_TRUE(Get("out/back") == original[k]);
  }
}

// A Deckster slide's layout byte moves behind its duration.
TEST_F(TranslatorLibraryTest, SlideFieldsMoveAroundTheirDuration) {
  Put("in/s.dkw", Container("DKST", 0x11, {std::string("\x07\x34\x12Hi", 5)}));
  ASSERT_EQ(Call(DK, kDkwToDko, "C:\\in\\s.dkw", "C:\\out\\s.dko"), 0u);
  EXPECT_EQ(Get("out/s.dko"), Container("DKST", 0x12, {std::string("\x34\x12\x07Hi", 5)}));
}

// A target that exists is replaced whole, not written over in part.
TEST_F(TranslatorLibraryTest, AnExistingTargetIsReplaced) {
  Put("in/s.gdw", Container("GRDW", 0x01, {std::string("\x01\x00\x01\x00x", 5)}));
  Put("out/t.gdo", std::string(10000, 'z'));
  ASSERT_EQ(Call(GW, kGdwToGdo, "C:\\in\\s.gdw", "C:\\out\\t.gdo"), 0u);
  EXPECT_EQ(Get("out/t.gdo"), Container("GRDW", 0x02, {std::string("\x01\x00\x01\x00x", 5)}));
}

// Each library exports its own entry point and nothing of its inner working.
TEST_F(TranslatorLibraryTest, EachLibraryExportsItsEntryOnly) {
  PFN pfn = nullptr;
  EXPECT_EQ(DosQueryProcAddr(m_module[GW], 0, "DKS_Translate", &pfn), (APIRET)ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(DosQueryProcAddr(m_module[DK], 0, "Translate", &pfn), (APIRET)ERROR_PROC_NOT_FOUND);
  for (const char* inner : {"_Z11ConvertFilejPKcS0_PK14_PRODUCTFORMATj", "_Z11InAvailableP9_INSTREAM",
                            "_Z11ProgressAddP9_PROGRESSy", "Cp1252To850", "Cp850To1252"})
    for (HMODULE m : m_module) EXPECT_EQ(DosQueryProcAddr(m, 0, inner, &pfn), (APIRET)ERROR_PROC_NOT_FOUND) << inner;
}

}  // namespace
