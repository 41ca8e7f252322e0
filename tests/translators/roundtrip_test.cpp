// Conversions both ways: the bundled samples give the files the separate
// sample writer made (tests/translators/golden) and come back byte for byte;
// synthetic files of many sizes do the same; progress arrives in steps that
// add up to twice the source's size.
#include <sys/stat.h>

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
  for (const Generated& g : kFiles) {
    SCOPED_TRACE("edition " + std::to_string(g.edition) + ", " + std::to_string(g.bytes) + " bytes");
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
