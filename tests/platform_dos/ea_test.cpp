// Extended attributes: set and query lists, enumeration, flags, the probe of
// a single empty "@", drives without EAs, and all-or-nothing application.
#include <gtest/gtest.h>
#include <os2.h>
#include <sys/xattr.h>

#include <algorithm>
#include <random>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "host/ealist.h"
#include "scratch.h"

namespace {

// Exercises extended attributes through the Dos calls on two scratch drives, C: which holds them
// and D: which does not. TestEa is the plain form of one attribute: make_list packs such entries
// into the binary list, set_eas applies that list to a path, and get_ea reads one attribute back
// by name. Tests can so compare names, flags and values without handling the layout. Some also
// look at the host's xattrs directly or hand damaged lists to the calls, to see that a refused
// list leaves nothing behind.
struct TestEa {
  std::string name;
  BYTE flags;
  std::string value;
};

// Builds an FEA2LIST in buf.
FEA2LIST* make_list(std::vector<char>& buf, const std::vector<TestEa>& eas) {
  // Nothing below checks bounds, so names and values together must stay within the 70000 spare
  // bytes; 16 per entry covers header, null and padding. The returned list points into buf, which
  // must outlive its use and not be refilled meanwhile.
  buf.assign(8 + eas.size() * 16 + 70000, 0);
  // The first entry starts right after the four bytes of cbList.
  ULONG off = 4;
  for (size_t i = 0; i < eas.size(); ++i) {
    const TestEa& e = eas[i];
    ULONG size = 8 + (ULONG)e.name.size() + 1 + (ULONG)e.value.size();
    // Entries start on multiples of four, and zero marks the last one. A five-letter name with an
    // 8-byte value takes 8 + 5 + 1 + 8 = 22 bytes, so the next entry follows at 24.
    ULONG step = i + 1 < eas.size() ? (size + 3) & ~3u : 0;
    FEA2* f = (FEA2*)&buf[off];
    f->oNextEntryOffset = step;
    f->fEA = e.flags;
    f->cbName = (BYTE)e.name.size();
    f->cbValue = (USHORT)e.value.size();
    // The name's null is stored but not counted in cbName. The value follows directly and is
    // copied by length, as it may contain nulls.
    memcpy(f->szName, e.name.c_str(), e.name.size() + 1);
    memcpy(f->szName + e.name.size() + 1, e.value.data(), e.value.size());
    // The last entry adds its bare size, so cbList has no padding at its end.
    off += step ? step : size;
  }
  ((FEA2LIST*)buf.data())->cbList = off;
  return (FEA2LIST*)buf.data();
}

APIRET set_eas(const char* path, const std::vector<TestEa>& eas) {
  std::vector<char> buf;
  EAOP2 op = {nullptr, make_list(buf, eas), 0};
  // In a set call, the level named for querying the EA size is the one that writes the list. The
  // first member of op stays null because only a query needs a list of names.
  return DosSetPathInfo(path, FIL_QUERYEASIZE, &op, sizeof op, 0);
}

APIRET get_ea(const char* path, const char* name, TestEa* out) {
  char gbuf[300] = {};
  GEA2LIST* g = (GEA2LIST*)gbuf;
  g->list[0].oNextEntryOffset = 0;
  g->list[0].cbName = (BYTE)strlen(name);
  strcpy(g->list[0].szName, name);
  // Four bytes for cbList, five for the entry's offset and name length, then the name and its
  // null. A 255-byte name needs 265 of the 300 bytes.
  g->cbList = 4 + 5 + (ULONG)strlen(name) + 1;
  std::vector<char> fbuf(70000);
  FEA2LIST* f = (FEA2LIST*)fbuf.data();
  // On entry cbList tells the call how much room the answer may take.
  f->cbList = (ULONG)fbuf.size();
  EAOP2 op = {g, f, 0};
  APIRET rc = DosQueryPathInfo(path, FIL_QUERYEASFROMLIST, &op, sizeof op);
  if (rc) return rc;
  out->name.assign(f->list[0].szName, f->list[0].cbName);
  out->flags = f->list[0].fEA;
  out->value.assign(f->list[0].szName + f->list[0].cbName + 1, f->list[0].cbValue);
  return NO_ERROR;
}

}  // namespace

TEST(Eas, ListsRoundTripWithTheirFlagsAndDosAttribIsNoEa) {
  ScratchDrives s;
  s.put("f.txt");
  // The explicit length keeps the nulls inside and at the end, which a plain C string would cut
  // off.
  const std::string icon("\xF9\xFF\x03\x00\x01\x02\x00", 7);
  ASSERT_EQ(set_eas("C:\\f.txt", {{".TYPE", FEA_NEEDEA, std::string("\xFD\xFF\x04\x00Text", 8)}, {".ICON", 0, icon}}),
            (APIRET)NO_ERROR);
  FILESTATUS3 fs = {};
  fs.attrFile = FILE_HIDDEN;
  ASSERT_EQ(DosSetPathInfo("C:\\f.txt", FIL_STANDARD, &fs, sizeof fs, 0), (APIRET)NO_ERROR);
  TestEa got;
  // Stored as .TYPE and asked for as .type: names are matched without regard to case.
  ASSERT_EQ(get_ea("C:\\f.txt", ".type", &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.flags, FEA_NEEDEA);
  EXPECT_EQ(got.value, std::string("\xFD\xFF\x04\x00Text", 8));
  ASSERT_EQ(get_ea("C:\\f.txt", ".ICON", &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.flags, 0);
  EXPECT_EQ(got.value, icon);
  // A missing attribute is no error. The query succeeds with an empty value, so callers have to
  // look at the size.
  ASSERT_EQ(get_ea("C:\\f.txt", "MISSING", &got), (APIRET)NO_ERROR);
  EXPECT_EQ(got.value.size(), 0u);
  char v[64];
  // The host name is "user." followed by the EA name, hence the two dots. The size equals the
  // icon's 7 bytes, so the flags are not stored in the value.
  EXPECT_EQ(getxattr((s.c() + "/f.txt").c_str(), "user..ICON", v, sizeof v), (ssize_t)icon.size());

  char ebuf[512];
  // The largest count asks for as many entries as the buffer holds; the call puts the number
  // returned in its place.
  ULONG count = (ULONG)-1;
  ASSERT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_PATH, (PVOID) "C:\\f.txt", 1, ebuf, sizeof ebuf, &count,
                             ENUMEA_LEVEL_NO_VALUE),
            (APIRET)NO_ERROR);
  ASSERT_EQ(count, 2u);
  std::vector<std::string> names;
  const char* p = ebuf;
  for (ULONG i = 0; i < count; ++i) {
    const DENA2* d = (const DENA2*)p;
    // Name, a "!" if flags are set, and the value length make one string per entry. Sorting them
    // keeps the check independent of the enumeration order.
    names.push_back(std::string(d->szName, d->cbName) + (d->fEA ? "!" : "") + std::to_string(d->cbValue));
    p += d->oNextEntryOffset;
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".ICON7", ".TYPE!8"}));
  // Entry numbers start at 1, so 3 lies just past the two attributes. That is a success with a
  // count of zero.
  count = 1;
  ASSERT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_PATH, (PVOID) "C:\\f.txt", 3, ebuf, sizeof ebuf, &count,
                             ENUMEA_LEVEL_NO_VALUE),
            (APIRET)NO_ERROR);
  EXPECT_EQ(count, 0u);

  FILESTATUS4 f4;
  ASSERT_EQ(DosQueryPathInfo("C:\\f.txt", FIL_QUERYEASIZE, &f4, sizeof f4), (APIRET)NO_ERROR);
  // 4 for cbList, 22 rounded up to 24 for .TYPE, and 21 for .ICON as the unpadded last entry: 49
  // bytes. The hidden attribute set above must add nothing.
  EXPECT_EQ(f4.cbList, 4u + ((8 + 5 + 1 + 8 + 3) & ~3u) + 8 + 5 + 1 + 7);
  // An empty value removes the attribute and its flag.
  ASSERT_EQ(set_eas("C:\\f.txt", {{".type", 0, ""}}), (APIRET)NO_ERROR);
  ASSERT_EQ(DosQueryPathInfo("C:\\f.txt", FIL_QUERYEASIZE, &f4, sizeof f4), (APIRET)NO_ERROR);
  EXPECT_EQ(f4.cbList, 4u + 8 + 5 + 1 + 7);
}

TEST(Eas, TheSupportProbeAndDrivesWithoutEas) {
  ScratchDrives s;
  std::vector<char> buf;
  // The same list serves a file on each drive and a directory. Even this single empty entry must
  // make a create on D: fail as a whole.
  EAOP2 op = {nullptr, make_list(buf, {{"@", 0, ""}}), 0};
  HFILE h;
  ULONG act;
  const ULONG flags = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
  const ULONG mode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE | OPEN_FLAGS_SEQUENTIAL | OPEN_FLAGS_NO_CACHE;
  ASSERT_EQ(DosOpen("C:\\probe.txt", &h, &act, 0, FILE_NORMAL, flags, mode, &op), (APIRET)NO_ERROR);
  DosClose(h);
  EXPECT_EQ(DosOpen("D:\\probe.txt", &h, &act, 0, FILE_NORMAL, flags, mode, &op), (APIRET)ERROR_EAS_NOT_SUPPORTED);
  struct stat st;
  EXPECT_NE(stat((s.d() + "/probe.txt").c_str(), &st), 0) << "a refused create leaves no file";
  // Without a list the same create works on D:, so it is the list that was refused and not the
  // drive.
  ASSERT_EQ(DosOpen("D:\\plain.txt", &h, &act, 0, FILE_NORMAL, flags, mode, nullptr), (APIRET)NO_ERROR);
  DosClose(h);
  EXPECT_EQ(set_eas("D:\\plain.txt", {{"X", 0, "1"}}), (APIRET)ERROR_EAS_NOT_SUPPORTED);
  EXPECT_EQ(DosCreateDir("D:\\dir", &op), (APIRET)ERROR_EAS_NOT_SUPPORTED);
  EXPECT_NE(stat((s.d() + "/dir").c_str(), &st), 0);
}

TEST(Eas, AListTheHostCannotHoldIsNotHalfApplied) {
  ScratchDrives s;
  s.put("big.txt");
  // SMALL comes first and would fit alone, so it is what would stay behind if entries were applied
  // one by one until HUGE failed.
  APIRET rc = set_eas("C:\\big.txt", {{"SMALL", 0, "ok"}, {"HUGE", 0, std::string(65000, 'x')}});
  if (rc == NO_ERROR) GTEST_SKIP() << "this file system holds 65000-byte xattrs";
  EXPECT_EQ(rc, (APIRET)ERROR_EAS_DIDNT_FIT);
  char v[8];
  EXPECT_LT(getxattr((s.c() + "/big.txt").c_str(), "user.SMALL", v, sizeof v), 0);
}

TEST(Eas, MalformedListsAreRefusedWithTheOffendingEntry) {
  ScratchDrives s;
  s.put("m.txt");
  std::vector<char> buf;
  FEA2LIST* list = make_list(buf, {{"A", 0, "1"}, {"B", 0, "2"}});
  ((FEA2*)((char*)list + 4))->oNextEntryOffset = 1000;
  EAOP2 op = {nullptr, list, 0};
  EXPECT_EQ(DosSetPathInfo("C:\\m.txt", FIL_QUERYEASIZE, &op, sizeof op, 0), (APIRET)ERROR_EA_LIST_INCONSISTENT);
  // oError is a byte offset from the start of the list. The first entry sits at 4, and its step of
  // 1000 leads far past the 27 bytes that cbList gives.
  EXPECT_EQ(op.oError, 4u);
  list = make_list(buf, {{"A", 0, "1"}});
  // An empty name has an error code of its own, apart from that for a broken chain.
  list->list[0].cbName = 0;
  op = {nullptr, list, 0};
  EXPECT_EQ(DosSetPathInfo("C:\\m.txt", FIL_QUERYEASIZE, &op, sizeof op, 0), (APIRET)ERROR_INVALID_EA_NAME);
  char v[8];
  EXPECT_LT(getxattr((s.c() + "/m.txt").c_str(), "user.A", v, sizeof v), 0);
}

TEST(Eas, ByHandleAsTheRestoreDoesItAndInListings) {
  ScratchDrives s;
  HFILE h;
  ULONG act;
  ASSERT_EQ(DosOpen("C:\\r.dat", &h, &act, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                    OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYREADWRITE, nullptr),
            (APIRET)NO_ERROR);
  std::vector<char> buf;
  // The literal is split because a hex escape takes in all hex digits that follow, and "abc" would
  // become part of it.
  EAOP2 op = {nullptr, make_list(buf, {{".LONGNAME", 0, std::string("\xFD\xFF\x03\x00" "abc", 7)}}), 0};
  ASSERT_EQ(DosSetFileInfo(h, FIL_QUERYEASIZE, &op, sizeof op), (APIRET)NO_ERROR);
  FILESTATUS3 fs = {};
  // Years count from 1980, so 10 stands for 1990.
  fs.fdateLastWrite.year = 10;
  fs.fdateLastWrite.month = 6;
  fs.fdateLastWrite.day = 15;
  ASSERT_EQ(DosSetFileInfo(h, FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  FILESTATUS4 f4;
  ASSERT_EQ(DosQueryFileInfo(h, FIL_QUERYEASIZE, &f4, sizeof f4), (APIRET)NO_ERROR);
  EXPECT_EQ(f4.cbList, 4u + 8 + 9 + 1 + 7);
  char ebuf[64];
  ULONG count = 1;
  // With this reference type the call takes the address of the handle, not the handle itself.
  ASSERT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_FHANDLE, &h, 1, ebuf, sizeof ebuf, &count, ENUMEA_LEVEL_NO_VALUE),
            (APIRET)NO_ERROR);
  EXPECT_EQ(count, 1u);
  EXPECT_STREQ(((DENA2*)ebuf)->szName, ".LONGNAME");
  DosClose(h);
  HFILE ro;
  ASSERT_EQ(DosOpen("C:\\r.dat", &ro, &act, 0, 0, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE,
                    nullptr),
            (APIRET)NO_ERROR);
  // The same call that worked through the write handle is denied on one opened for reading only.
  EXPECT_EQ(DosSetFileInfo(ro, FIL_STANDARD, &fs, sizeof fs), (APIRET)ERROR_ACCESS_DENIED);
  DosClose(ro);
  FILEFINDBUF4 fb;
  HDIR hd = HDIR_CREATE;
  count = 1;
  ASSERT_EQ(DosFindFirst("C:\\r.dat", &hd, FILE_NORMAL, &fb, sizeof fb, &count, FIL_QUERYEASIZE), (APIRET)NO_ERROR);
  // The listing reports the same 29 bytes as the query by handle above.
  EXPECT_EQ(fb.cbList, 4u + 8 + 9 + 1 + 7);
  EXPECT_STREQ(fb.achName, "r.dat");
  EXPECT_EQ(fb.fdateLastWrite.year, 10);
  DosFindClose(hd);
  // A drive without EAs lists none, even where the host keeps xattrs.
  std::ofstream(s.d() + "/x.dat") << "x";
  // Written straight to the host, past the platform's calls. D: must still report 4, the size of a
  // list that holds only its cbList.
  setxattr((s.d() + "/x.dat").c_str(), "user.HOST", "1", 1, 0);
  ASSERT_EQ(DosQueryPathInfo("D:\\x.dat", FIL_QUERYEASIZE, &f4, sizeof f4), (APIRET)NO_ERROR);
  EXPECT_EQ(f4.cbList, 4u);
}

TEST(Eas, RandomListsNeverReadOutsideTheirLength) {
  // A fixed seed makes a failing round repeatable.
  std::mt19937 rng(1234);
  for (int round = 0; round < 2000; ++round) {
    size_t size = 4 + rng() % 60;
    std::vector<unsigned char> bytes(size);
    // About a quarter of the bytes are forced to zero, so that zero offsets and zero name lengths
    // turn up often.
    for (auto& b : bytes) b = (unsigned char)(rng() % 4 == 0 ? 0 : rng());
    ULONG cb = (ULONG)size;
    // The true length goes into cbList, so the parser gets as far as the entries. The vector has
    // just that many bytes, which lets a memory checker notice a read beyond them.
    memcpy(bytes.data(), &cb, 4);
    std::vector<os2::Ea> out;
    ULONG bad = 0;
    APIRET rc = os2::parse_fea2list((FEA2LIST*)bytes.data(), cb, &out, &bad);
    if (rc == NO_ERROR) {
      EXPECT_EQ(bad, 0u);
    } else {
      EXPECT_TRUE(rc == ERROR_EA_LIST_INCONSISTENT || rc == ERROR_INVALID_EA_NAME) << rc;
      // The reported offset must lie within the list, even when the damage is a step leading out
      // of it.
      EXPECT_LT(bad, cb);
    }
  }
}

// EA names are kept exactly, whatever they are: the platform's own xattr
// names, the escape character, 255-byte names, bytes 0x80 to 0xFE. None of
// them touches the platform's records (attributes and EA flags).
TEST(Eas, EveryValidNameRoundTripsWithoutTouchingThePlatformsRecords) {
  ScratchDrives s;
  s.put("n.txt");
  std::string high;
  for (int b = 0x80; b <= 0xFE; ++b) high += (char)b;
  // The name of 250 letters and three \xE9 has 253 bytes, but 256 once each \xE9 takes two in
  // UTF-8. That is over the 255 bytes Linux allows an xattr name, so it cannot be stored as it
  // stands.
  const std::vector<TestEa> eas = {
      {"DOSEAFLAGS", 0, "not the flags"},
      {"DOSATTRIB", FEA_NEEDEA, "0x7"},
      {"%LEADING", 0, "escape char"},
      {std::string(255, 'N'), FEA_NEEDEA, "long name"},
      {std::string(250, 'L') + "\xE9\xE9\xE9", 0, "long once in UTF-8"},
      {high, 0, "high bytes"},
  };
  FILESTATUS3 fs = {};
  fs.attrFile = FILE_HIDDEN;
  ASSERT_EQ(DosSetPathInfo("C:\\n.txt", FIL_STANDARD, &fs, sizeof fs, 0), (APIRET)NO_ERROR);
  ASSERT_EQ(set_eas("C:\\n.txt", eas), (APIRET)NO_ERROR);
  // Setting another name later must add to the attributes already there; the loop below expects
  // them all unchanged, flags included.
  ASSERT_EQ(set_eas("C:\\n.txt", {{"Plain", FEA_NEEDEA, "p"}}), (APIRET)NO_ERROR);
  for (const TestEa& want : eas) {
    TestEa got;
    ASSERT_EQ(get_ea("C:\\n.txt", want.name.c_str(), &got), (APIRET)NO_ERROR) << want.name;
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.flags, want.flags) << want.name;
    EXPECT_EQ(got.value, want.value) << want.name;
  }
  TestEa plain;
  ASSERT_EQ(get_ea("C:\\n.txt", "Plain", &plain), (APIRET)NO_ERROR);
  EXPECT_EQ(plain.flags, FEA_NEEDEA);
  ASSERT_EQ(DosQueryPathInfo("C:\\n.txt", FIL_STANDARD, &fs, sizeof fs), (APIRET)NO_ERROR);
  // The EA named DOSATTRIB holds 0x7. Had it reached the attribute record, FILE_SYSTEM, which is
  // 0x4, would show up beside FILE_HIDDEN.
  EXPECT_EQ(fs.attrFile & (FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED), (ULONG)FILE_HIDDEN);
  // Enumeration lists each of them once, and nothing of the platform's own.
  ULONG count = (ULONG)-1;
  std::vector<char> buf(70000);
  ASSERT_EQ(DosEnumAttribute(ENUMEA_REFTYPE_PATH, (PVOID) "C:\\n.txt", 1, buf.data(), (ULONG)buf.size(), &count,
                             ENUMEA_LEVEL_NO_VALUE),
            (APIRET)NO_ERROR);
  // The six names from the table and Plain make seven.
  EXPECT_EQ(count, (ULONG)eas.size() + 1);
}
