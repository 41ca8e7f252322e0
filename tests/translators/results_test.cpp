// Every result the run's table knows, each reached by a real file or
// condition; a failed call leaves no target behind and leaves an existing one
// it could not open as it was.
#include <sys/resource.h>
#include <signal.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include "fixture.h"
#include "samplegen.h"

namespace {

// Calls both libraries with prepared files and paths, compares the result code and then looks at
// what is left on the disk. Most conditions are rows of kCases, each with a setup step that one
// test runs on a fresh scratch drive; a full disk, refused memory, cancelling and a call without a
// window have tests of their own, since they need process limits or the progress log. In the
// conversion codes the low byte is the source edition and the high byte the target's: 0x0201 reads
// edition 0x01 and writes 0x02.
const USHORT kGdwToGdo = 0x0201, kGdoToGdw = 0x0102, kDkwToDko = 0x1211, kDkoToDkw = 0x1112;

// The length 4 is needed because the literal holds zero bytes, at the first of which a plain
// conversion would stop. The fields count towards the cell's limit: 4092 bytes of text make 4096,
// which passes, and 4093 make 4097, which gives 51.
std::string Cell(const std::string& text) { return std::string("\x01\x00\x02\x00", 4) + text; }
// Three bytes of fields, so 65532 bytes of text reach the limit of 65535 and 65533 go over it.
std::string Slide(const std::string& text) { return std::string("\x01\x10\x00", 3) + text; }
// The same in the OS/2 editions' order of fields.
std::string Os2Cell(const std::string& text) { return std::string("\x02\x00\x01\x00", 4) + text; }
// The one-byte field moves from the front to the end and the two-byte field keeps its own byte
// order.
std::string Os2Slide(const std::string& text) { return std::string("\x10\x00\x01", 3) + text; }

// Holds the same cells as GoodGdo(), so each is the other's translation; the last test compares a
// real output with it.
std::string GoodGdw() { return Container("GRDW", 0x01, {Cell("a"), Cell("bc")}); }
std::string GoodGdo() { return Container("GRDW", 0x02, {Os2Cell("a"), Os2Cell("bc")}); }
std::string GoodDkw() { return Container("DKST", 0x11, {Slide("a"), Slide("bc")}); }
std::string GoodDko() { return Container("DKST", 0x12, {Os2Slide("a"), Os2Slide("bc")}); }

// Changes only the count in the header, so it no longer agrees with the records that follow.
std::string WithCount(std::string file, ULONG count) {
  SetULong(&file, 8, count);
  return file;
}

// The source is C:\in\s (written by the case unless it sets up its own), the
// target C:\out\t unless the case names another.
struct ResultCase {
  const char* what;
  int lib;
  USHORT code;
  ULONG expected;
  // Runs just before the call. It may write files, hold handles open or put other paths into
  // source and target; a step that does nothing leaves the case without a source file.
  std::function<void(TranslatorLibraryTest*, std::string* source, std::string* target)> setup;
};

// The lambda keeps its own copy of the bytes, because the table is built once at program start and
// its steps run much later.
auto File(std::string bytes) {
  return [bytes](TranslatorLibraryTest* t, std::string*, std::string*) { t->Put("in/s", bytes); };
}

// The expected code depends on the library and direction as well as on the condition. A malformed
// Windows source gives 41 and a malformed OS/2 source 42, while a read-only target is 26 from
// gwconv and 24 from dkconv.
const ResultCase kCases[] = {
    {"a code of the other library", GW, kDkwToDko, 99, File(GoodGdw())},
    {"a code of the other library", DK, kGdwToGdo, 99, File(GoodDkw())},
    {"no source file", GW, kGdwToGdo, 21, [](TranslatorLibraryTest*, std::string*, std::string*) {}},
    {"no source directory", GW, kGdwToGdo, 21,
     [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "C:\\none\\s"; }},
    {"no source drive", GW, kGdoToGdw, 21, [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "Q:\\s"; }},
    {"no source file", DK, kDkwToDko, 21, [](TranslatorLibraryTest*, std::string*, std::string*) {}},
    {"a source that is a directory", GW, kGdwToGdo, 22,
     [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "C:\\in"; }},
    {"a source that is a directory", DK, kDkoToDkw, 22,
     [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "C:\\in"; }},
    {"a source whose reading fails", GW, kGdwToGdo, 23,
     [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "P:\\mem"; }},
    {"a source whose reading fails", DK, kDkwToDko, 22,
     [](TranslatorLibraryTest*, std::string* s, std::string*) { *s = "P:\\mem"; }},
    {"a source another open denies reading", GW, kGdwToGdo, 24,
     [](TranslatorLibraryTest* t, std::string*, std::string*) {
       t->Put("in/s", GoodGdw());
       // The handle stays open during the call, so the library's own open runs into the denied
       // sharing.
       t->Hold("C:\\in\\s", OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE);
     }},
    {"a source another open denies reading", DK, kDkwToDko, 22,
     [](TranslatorLibraryTest* t, std::string*, std::string*) {
       t->Put("in/s", GoodDkw());
       // This holder only reads, yet it denies reading to others; dkconv answers 22, the code it
       // also gives for a directory.
       t->Hold("C:\\in\\s", OPEN_ACCESS_READONLY | OPEN_SHARE_DENYREAD);
     }},
    {"an empty source", GW, kGdwToGdo, 41, File("")},
    {"a header cut short", GW, kGdoToGdw, 42, File(GoodGdo().substr(0, 11))},
    {"a Deckster file", GW, kGdwToGdo, 41, File(GoodDkw())},
    {"a Gridwork file", DK, kDkoToDkw, 42, File(GoodGdo())},
    {"an OS/2 edition where Windows is expected", GW, kGdwToGdo, 41, File(GoodGdo())},
    {"a Windows edition where OS/2 is expected", GW, kGdoToGdw, 42, File(GoodGdw())},
    {"an OS/2 edition where Windows is expected", DK, kDkwToDko, 41, File(GoodDko())},
    {"a Windows edition where OS/2 is expected", DK, kDkoToDkw, 42, File(GoodDkw())},
    {"version 0", GW, kGdwToGdo, 41, File(Container("GRDW", 0x01, {Cell("a")}, 0))},
    {"version 3", DK, kDkoToDkw, 42, File(Container("DKST", 0x12, {Slide("a")}, 3))},
    {"the DOS edition", GW, kGdwToGdo, 43, File(Container("GRDW", 0x03, {Cell("a")}))},
    {"the DOS edition", GW, kGdoToGdw, 43, File(Container("GRDW", 0x03, {Cell("a")}))},
    {"the DOS formula edition", GW, kGdwToGdo, 44, File(Container("GRDW", 0x04, {Cell("a")}))},
    {"a DOS edition is no Deckster file", DK, kDkwToDko, 41, File(Container("GRDW", 0x03, {Cell("a")}))},
    {"the password flag", GW, kGdwToGdo, 91, File(Container("GRDW", 0x01, {Cell("a")}, 1, 0x0001))},
    {"the password flag", GW, kGdoToGdw, 91, File(Container("GRDW", 0x02, {Cell("a")}, 2, 0x8001))},
    {"the password flag", DK, kDkoToDkw, 91, File(Container("DKST", 0x12, {Slide("a")}, 1, 0x0001))},
    {"more records than lengths can be held for", GW, kGdwToGdo, 2, File(WithCount(GoodGdw(), 16777217))},
    {"more records than lengths can be held for", DK, kDkoToDkw, 2, File(WithCount(GoodDko(), 0xFFFFFFFF))},
    {"more records than the file holds", GW, kGdwToGdo, 41, File(WithCount(GoodGdw(), 3))},
    {"more records than the file holds", DK, kDkoToDkw, 42, File(WithCount(GoodDko(), 1000000))},
    {"fewer records than the file holds", GW, kGdoToGdw, 42, File(WithCount(GoodGdo(), 1))},
    {"a byte after the last record", GW, kGdwToGdo, 41, File(GoodGdw() + "x")},
    {"a byte after the last record", DK, kDkoToDkw, 42, File(GoodDko() + "x")},
    {"a cell over 4096 bytes", GW, kGdwToGdo, 51, File(Container("GRDW", 0x01, {Cell(std::string(4093, 'a'))}))},
    {"a cell over 4096 bytes", GW, kGdoToGdw, 51,
     File(Container("GRDW", 0x02, {Cell("a"), Cell(std::string(4093, 'a'))}))},
    {"a cell of 4096 bytes", GW, kGdwToGdo, 0, File(Container("GRDW", 0x01, {Cell(std::string(4092, 'a'))}))},
    {"a slide over 65535 bytes", DK, kDkwToDko, 51,
     File(Container("DKST", 0x11, {Slide(std::string(65533, 'a'))}))},
    {"a slide of 65535 bytes", DK, kDkoToDkw, 0, File(Container("DKST", 0x12, {Slide(std::string(65532, 'a'))}))},
    {"a record shorter than its fields", GW, kGdwToGdo, 41, File(Container("GRDW", 0x01, {"abc"}))},
    {"a record shorter than its fields", DK, kDkoToDkw, 42, File(Container("DKST", 0x12, {"ab"}))},
    {"a record running past the end", GW, kGdoToGdw, 42, File(GoodGdo().substr(0, GoodGdo().size() - 1))},
    {"a directory that says more than there is", DK, kDkwToDko, 41,
     File(GoodDkw().substr(0, GoodDkw().size() - 1))},
    {"no target directory", GW, kGdwToGdo, 27,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       // A good source is written first in the target cases, so that the result can come only from
       // the target.
       t->Put("in/s", GoodGdw());
       *d = "C:\\none\\t";
     }},
    {"no target drive", GW, kGdwToGdo, 27,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       t->Put("in/s", GoodGdw());
       *d = "Q:\\t";
     }},
    {"no target directory", DK, kDkwToDko, 23,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       t->Put("in/s", GoodDkw());
       *d = "C:\\none\\t";
     }},
    {"a target name the system refuses", GW, kGdwToGdo, 25,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       // 300 characters are more than the 255 bytes Linux file systems commonly allow for one
       // name, so the directory exists but the file cannot be created.
       t->Put("in/s", GoodGdw());
       *d = "C:\\out\\" + std::string(300, 'n');
     }},
    {"a target name the system refuses", DK, kDkwToDko, 23,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       t->Put("in/s", GoodDkw());
       *d = "C:\\out\\" + std::string(300, 'n');
     }},
    {"a target that is a directory", GW, kGdwToGdo, 26,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       t->Put("in/s", GoodGdw());
       *d = "C:\\out";
     }},
    {"a read-only target", GW, kGdwToGdo, 26,
     [](TranslatorLibraryTest* t, std::string*, std::string*) {
       t->Put("in/s", GoodGdw());
       // This text is what the test compares after the call. It is written before chmod(), as an
       // ordinary user could not write it afterwards.
       t->Put("out/t", "keep");
       chmod(t->Host("out/t").c_str(), 0444);
     }},
    {"a read-only target", DK, kDkwToDko, 24,
     [](TranslatorLibraryTest* t, std::string*, std::string*) {
       t->Put("in/s", GoodDkw());
       t->Put("out/t", "keep");
       chmod(t->Host("out/t").c_str(), 0444);
     }},
    {"a target another open denies writing", GW, kGdwToGdo, 28,
     [](TranslatorLibraryTest* t, std::string*, std::string*) {
       t->Put("in/s", GoodGdw());
       t->Put("out/t", "keep");
       // The holder itself only reads; it is its share mode that keeps the library from opening
       // the target for writing.
       t->Hold("C:\\out\\t", OPEN_ACCESS_READONLY | OPEN_SHARE_DENYWRITE);
     }},
    {"a target that is the source", GW, kGdwToGdo, 28,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       // The same file in capitals, as drive names are matched without regard to case. The result
       // is the 28 of a target that another open denies writing, and the source has to survive.
       t->Put("in/s", GoodGdw());
       *d = "C:\\IN\\S";
     }},
    {"a target that is the source", DK, kDkoToDkw, 24,
     [](TranslatorLibraryTest* t, std::string*, std::string* d) {
       // Here the path takes a detour through "..", so the two names differ as text but lead to
       // one file.
       t->Put("in/s", GoodDko());
       *d = "C:\\in\\..\\in\\s";
     }},
};

TEST_F(TranslatorLibraryTest, EveryResultByARealFileOrCondition) {
  for (const ResultCase& c : kCases) {
    SCOPED_TRACE(std::string(c.lib == GW ? "gwconv: " : "dkconv: ") + c.what);
    std::string source = "C:\\in\\s", target = "C:\\out\\t";
    // Makes sure there is a file for DosDelete to remove, so every case starts without a source
    // unless its setup writes one.
    Put("in/s", "");
    DosDelete("C:\\in\\s");
    c.setup(this, &source, &target);
    // Taken after the setup and before the call, so the checks below compare with exactly what the
    // library was given.
    std::string before_source = Exists("in/s") ? Get("in/s") : "";
    bool target_existed = Exists("out/t");
    std::string before_target = target_existed ? Get("out/t") : "";
    EXPECT_EQ(Call(c.lib, c.code, source, target), c.expected);
    // After a failure, a target that was there must have its old bytes and one that was not must
    // still be absent. For an expected 0 the target is not examined here.
    if (c.expected != 0 && target_existed) {
      EXPECT_EQ(Get("out/t"), before_target) << "a target it could not open is left as it was";
    } else if (c.expected != 0) {
      EXPECT_FALSE(Exists("out/t")) << "a failed call leaves no target";
    }
    if (Exists("in/s")) {
      EXPECT_EQ(Get("in/s"), before_source) << "the source is never changed";
    }
    // Each row gets a new scratch directory, so no target is carried over to the next one. The
    // SetUp() after the last row is matched by the TearDown() that gtest runs itself.
    TearDown();
    SetUp();
  }
}

// A write that fails for want of room: the file size limit of the process
// stands in for a full disk. On one processor too, where the library writes
// without its writer thread.
TEST_F(TranslatorLibraryTest, AFullDiskEndsWithTheWriteResultAndNoTarget) {
  for (bool one_processor : {false, true})
  for (int lib : {GW, DK}) {
    SCOPED_TRACE(std::string(lib == GW ? "gwconv" : "dkconv") + (one_processor ? ", one processor" : ""));
    // Destroyed at the end of each round, which gives the thread its processors back before the
    // next library is tried.
    std::optional<OneProcessor> pinned;
    if (one_processor) pinned.emplace();
    std::string error;
    // Written before the limit is set, for the limit would stop this file too: it asks for 1 MiB,
    // and the limit is 200000 bytes. The editions fit the codes passed below, 0x01 for gwconv and
    // 0x12 for dkconv.
    ASSERT_TRUE(WriteSampleFile(Host("in/s"), lib == GW ? 0x01 : 0x12, 1 << 20, 3, &error)) << error;
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the old value can be put back
    // without special rights.
    small.rlim_cur = 200000;
    // The default action of this signal ends the process. Ignored, it lets the write fail with an
    // error the library can report.
    signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ULONG result = Call(lib, lib == GW ? kGdwToGdo : kDkoToDkw, "C:\\in\\s", "C:\\out\\t");
    // Put back before the checks, so that neither their output nor the next sample file falls
    // under the limit.
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 31u);
    EXPECT_FALSE(Exists("out/t"));
  }
}

// Memory the system refuses: a file whose records are plausible for its size
// (a sparse one), in a process that may grow by only a little.
static unsigned long long AddressSpaceInUse() {
  std::string status = ReadHostFile("/proc/self/status");
  size_t at = status.find("VmSize:");
  // The 7 skips "VmSize:"; stoull() passes over the blanks and stops at the unit. The figure is in
  // KiB, hence the 1024. A status without that line gives 0, which the caller's ASSERT_GT turns
  // into a failure.
  return at == std::string::npos ? 0 : std::stoull(status.substr(at + 7)) * 1024;
}

TEST_F(TranslatorLibraryTest, MemoryTheSystemRefusesIsOutOfMemory) {
  for (int lib : {GW, DK}) {
    SCOPED_TRACE(lib == GW ? "gwconv" : "dkconv");
    // 8 Mi records want 32 MiB for their lengths.
    const ULONG count = 8u << 20;
    std::string header = lib == GW ? Container("GRDW", 0x01, {}) : Container("DKST", 0x12, {});
    SetULong(&header, 8, count);
    Put("in/s", header);
    // Makes the file 67108876 bytes long: the 12 of the header and 8 for each record, room for a
    // 4-byte length and 4 bytes of fields. The added part reads as zeros and takes no disk space.
    // Its zero lengths are too short for a record, hence the 41 or 42 at the end.
    ASSERT_EQ(truncate(Host("in/s").c_str(), 12 + (off_t)count * 8), 0);
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_AS, &old), 0);
    unsigned long long in_use = AddressSpaceInUse();
    ASSERT_GT(in_use, 0u);
    struct rlimit tight = old;
    // Leaves 16 MiB to grow, enough for small allocations but only half of the 32 MiB the lengths
    // want.
    tight.rlim_cur = in_use + (16u << 20);
    ASSERT_EQ(setrlimit(RLIMIT_AS, &tight), 0);
    ULONG result = Call(lib, lib == GW ? kGdwToGdo : kDkoToDkw, "C:\\in\\s", "C:\\out\\t");
    // Lifted at once, because the checks need memory themselves and the second call must run
    // without the limit.
    setrlimit(RLIMIT_AS, &old);
    EXPECT_EQ(result, 2u);
    EXPECT_FALSE(Exists("out/t"));
    // With room to grow the same file gets as far as its first record.
    EXPECT_EQ(Call(lib, lib == GW ? kGdwToGdo : kDkoToDkw, "C:\\in\\s", "C:\\out\\t"), lib == GW ? 41u : 42u);
  }
}

// Cancel: the library stops at the report answered 1, returns 1 and leaves
// no target; in the scan of an OS/2 source as well as in the copy.
TEST_F(TranslatorLibraryTest, CancelStopsAtTheAnsweredReport) {
  struct {
    int lib, edition;
    USHORT code;
    // The number of the report, counted from 1, that is the first to be answered 1.
    int cancel_at;
  } kRuns[] = {{GW, 0x01, kGdwToGdo, 1}, {GW, 0x01, kGdwToGdo, 5}, {GW, 0x02, kGdoToGdw, 3},
               {GW, 0x02, kGdoToGdw, 30}, {DK, 0x11, kDkwToDko, 10}, {DK, 0x12, kDkoToDkw, 2}};
  for (const auto& r : kRuns) {
    SCOPED_TRACE("edition " + std::to_string(r.edition) + ", cancel at report " + std::to_string(r.cancel_at));
    std::string error;
    ASSERT_TRUE(WriteSampleFile(Host("in/s"), r.edition, 4 << 20, 5, &error)) << error;
    // The log is global and still holds the previous run's counts. It is cleared first and
    // CancelAt set after, since clearing also resets CancelAt to 0, which means never.
    g_progress = ProgressLog();
    g_progress.CancelAt = r.cancel_at;
    EXPECT_EQ(Call(r.lib, r.code, "C:\\in\\s", "C:\\out\\t"), 1u);
    // An exact match shows both that the run was long enough to reach this report and that no
    // other followed it.
    EXPECT_EQ(g_progress.Reports, r.cancel_at);
    EXPECT_EQ(g_progress.ReportsAfterCancel, 0);
    // The bound is twice the requested size, 8388608, since an OS/2 source is scanned as well as
    // copied; a run cut short has to stay below it.
    EXPECT_LT(g_progress.Units, 2LL * (4 << 20));
    EXPECT_FALSE(Exists("out/t"));
  }
}

// The libraries work without a progress window too.
TEST_F(TranslatorLibraryTest, NoProgressWindowIsNoFailure) {
  Put("in/s", GoodGdw());
  char reserved[TRANSLATOR_RESERVED_SIZE] = "";
  // Goes to the entry point directly, because Call() would pass the test's own window. Only the
  // low 16 bits of the result are compared, as in Call().
  EXPECT_EQ(m_entry[GW](NULLHANDLE, "C:\\in\\s", "C:\\out\\t", kGdwToGdo, reserved) & 0xFFFF, 0u);
  EXPECT_EQ(Get("out/t"), GoodGdo());
}

}  // namespace
