// File search: wildcards, attribute filters, hidden dotfiles, several
// entries per call.
#include <gtest/gtest.h>
#include <os2.h>

#include <set>
#include <string>

#include "host/find.h"
#include "scratch.h"

namespace {

// Gathers the names of a whole search into a set, so that the tests compare contents without
// depending on the order in which a directory is listed. Each call asks for one entry, and a code
// other than NO_ERROR ends the loop: a search that fails at once gives an empty set, just like one
// without a match.
std::set<std::string> find_all(const char* pattern, ULONG attr) {
  std::set<std::string> names;
  FILEFINDBUF3 fb;
  HDIR hd = HDIR_CREATE;
  ULONG count = 1;
  APIRET rc = DosFindFirst(pattern, &hd, attr, &fb, sizeof fb, &count, FIL_STANDARD);
  while (rc == NO_ERROR) {
    names.insert(fb.achName);
    // The count goes in as the room for entries and comes back as the number delivered, so it is
    // set again before each call.
    count = 1;
    rc = DosFindNext(hd, &fb, sizeof fb, &count);
  }
  // A value still equal to HDIR_CREATE means that no search was opened, so there is no handle to
  // give back.
  if (hd != HDIR_CREATE) DosFindClose(hd);
  return names;
}

}  // namespace

// A pattern is not matched letter by letter: "*.*" also takes names without a dot, and a final dot
// in "abc." stands for no extension, which is why "*." turns "a.b" down.
TEST(Wildcards, ThePlatformsRules) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "readme", true},   {"*.*", "a.b.c", true},   {"*", "x.y", true},
      {"*.TXT", "a.txt", true},  {"*.txt", "a.txt2", false}, {"a?c", "abc", true},
      {"a?c", "ac", false},      {"abc.*", "abc", true},   {"abc.", "abc", true},
      {"*.", "a.b", false},      {"README", "readme", true}, {"*a*b", "xaxxb", true},
  };
  for (const Case& c : cases) EXPECT_EQ(os2::wildcard_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST(Find, AttributeFiltersAndHiddenDotfiles) {
  ScratchDrives s;
  s.put("plain.txt");
  s.put("noext");
  s.put(".dot");
  s.put("sys.bin");
  s.dir("sub");
  FILESTATUS3 fs = {};
  fs.attrFile = FILE_SYSTEM;
  ASSERT_EQ(DosSetPathInfo("C:\\sys.bin", FIL_STANDARD, &fs, sizeof fs, 0), (APIRET)NO_ERROR);
  // A plain search leaves out the directory, the file marked system above and ".dot", which counts
  // as hidden through its leading dot.
  EXPECT_EQ(find_all("C:\\*.*", FILE_NORMAL), (std::set<std::string>{"plain.txt", "noext"}));
  EXPECT_EQ(find_all("C:\\*", FILE_NORMAL | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY),
            (std::set<std::string>{"plain.txt", "noext", ".dot", "sys.bin", "sub"}));
  EXPECT_EQ(find_all("C:\\*", MUST_HAVE_DIRECTORY), (std::set<std::string>{"sub"}));
  // A subdirectory lists "." and ".." even when empty; the listing of the root above has neither.
  EXPECT_EQ(find_all("C:\\sub\\*", FILE_DIRECTORY), (std::set<std::string>{".", ".."}));
  EXPECT_EQ(find_all("C:\\*", FILE_SYSTEM | MUST_HAVE_SYSTEM), (std::set<std::string>{"sys.bin"}));
  // The result carries the spelling stored on the host, not the one in the pattern.
  EXPECT_EQ(find_all("C:\\PLAIN.TXT", FILE_NORMAL), (std::set<std::string>{"plain.txt"}));
}

TEST(Find, ErrorsAndSeveralEntriesPerCall) {
  ScratchDrives s;
  for (const char* n : {"a1", "a2", "a3"}) s.put(n);
  FILEFINDBUF3 fb[4];
  HDIR hd = HDIR_CREATE;
  ULONG count = 1;
  EXPECT_EQ(DosFindFirst("C:\\zz*", &hd, FILE_NORMAL, fb, sizeof fb, &count, FIL_STANDARD),
            (APIRET)ERROR_NO_MORE_FILES);
  count = 1;
  EXPECT_EQ(DosFindFirst("C:\\nodir\\*", &hd, FILE_NORMAL, fb, sizeof fb, &count, FIL_STANDARD),
            (APIRET)ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosFindNext(12345, fb, sizeof fb, &count), (APIRET)ERROR_INVALID_HANDLE);
  // Room for more entries than exist is no error: three files match, so the count comes back as 3.
  count = 10;
  hd = HDIR_CREATE;
  ASSERT_EQ(DosFindFirst("C:\\a*", &hd, FILE_NORMAL, fb, sizeof fb, &count, FIL_STANDARD), (APIRET)NO_ERROR);
  EXPECT_EQ(count, 3u);
  std::set<std::string> names;
  // Entries have different lengths, so fb[i] would not find them. The walk goes by bytes, adding
  // each entry's own offset to reach the next one, and an offset of 0 marks the last.
  const char* p = (const char*)fb;
  for (ULONG i = 0; i < count; ++i) {
    const FILEFINDBUF3* e = (const FILEFINDBUF3*)p;
    names.insert(e->achName);
    // ScratchDrives::put writes the single byte "x" unless told otherwise.
    EXPECT_EQ(e->cbFile, 1u);
    if (i + 1 < count) {
      EXPECT_NE(e->oNextEntryOffset, 0u);
      EXPECT_EQ(e->oNextEntryOffset % 4, 0u);
    } else {
      EXPECT_EQ(e->oNextEntryOffset, 0u);
    }
    p += e->oNextEntryOffset;
  }
  EXPECT_EQ(names, (std::set<std::string>{"a1", "a2", "a3"}));
  EXPECT_EQ(DosFindClose(hd), (APIRET)NO_ERROR);
  EXPECT_EQ(DosFindClose(hd), (APIRET)ERROR_INVALID_HANDLE);
  count = 1;
  hd = HDIR_CREATE;
  // Twenty bytes cannot hold even the fixed fields, as cchName alone lies at offset 28 of the
  // record.
  EXPECT_EQ(DosFindFirst("C:\\a*", &hd, FILE_NORMAL, fb, 20, &count, FIL_STANDARD), (APIRET)ERROR_BUFFER_OVERFLOW);
}
