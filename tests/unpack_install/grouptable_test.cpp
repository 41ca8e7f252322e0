// The packer's group-table mode: the bytes of the table it writes, where the
// images go, and the errors of a wrong description.
#include "install_fixture.h"

namespace {

class GroupTable : public InstallFixture {};

std::vector<unsigned char> bytes_of(const std::string& s) { return std::vector<unsigned char>(s.begin(), s.end()); }

TEST_F(GroupTable, TableLayout) {
  write(root / "src/a", "a");
  write(root / "src/b", "b");
  make_table(
      "# a comment\n"
      "title  Product X\n"
      "\n"
      "group 7 0\n"
      "group 1 7 \\DIR\\SUB\n"
      "file 0 A.TXT src/a plain\n"
      "file 2 B.DLL src/b\n");
  std::vector<unsigned char> t = bytes_of(read(root / "TABLE.BIN"));
  // A 144-byte head, 77 bytes per group and 14 per file: 144 + 154 + 28 = 326.
  ASSERT_EQ(144u + 2 * 77 + 2 * 14, t.size());
  EXPECT_EQ("Product X", std::string(reinterpret_cast<const char*>(t.data())));
  const size_t records = 144 + 2 * 77;
  const unsigned char* g7 = t.data() + 144;
  EXPECT_EQ(7, g7[0]);
  EXPECT_EQ(0, g7[1]);
  // Bytes 2 and 3 hold, low byte first, the offset of the group's first file record: 144 + 154 =
  // 298.
  EXPECT_EQ(records, size_t(g7[2] | g7[3] << 8));  // also the end of the entry area
  EXPECT_EQ(0, g7[4]);
  EXPECT_EQ(0, g7[13]);
  const unsigned char* g1 = t.data() + 144 + 77;
  EXPECT_EQ(1, g1[0]);
  EXPECT_EQ(7, g1[1]);
  // The same offset as group 7, which has no files and so takes no room among the records.
  EXPECT_EQ(records, size_t(g1[2] | g1[3] << 8));
  // The number of files in the group; it is 0 for group 7 above.
  EXPECT_EQ(2, g1[4]);
  EXPECT_EQ(std::vector<unsigned char>(8, 0), std::vector<unsigned char>(g1 + 5, g1 + 13));
  EXPECT_EQ("\\DIR\\SUB", std::string(reinterpret_cast<const char*>(g1 + 13)));
  // A file record is one byte for the diskette and 13 for the name with its NUL, so the second
  // record starts 14 bytes on.
  EXPECT_EQ(0, t[records]);
  EXPECT_EQ("A.TXT", std::string(reinterpret_cast<const char*>(t.data() + records + 1)));
  EXPECT_EQ(2, t[records + 14]);
  EXPECT_EQ("B.DLL", std::string(reinterpret_cast<const char*>(t.data() + records + 15)));

  EXPECT_EQ("a", read(root / "IMG/DISK_0/A.TXT"));  // a plain image is a copy
  std::string packed = read(root / "IMG/DISK_2/B.DLL");
  ASSERT_GE(packed.size(), 4u);
  // The signature 0x96A5 and the version word 0xFFFE, both low byte first.
  EXPECT_EQ(std::string("\xA5\x96\xFE\xFF", 4), packed.substr(0, 4));  // a 2.0 packed file

  // With both flags set, the image lies directly in IMG, with no DISK_3 directory for its diskette
  // number.
  make_table("title Flat\ngroup 1 0\nfile 3 A.TXT src/a plain\n", true, true);
  EXPECT_EQ("a", read(root / "IMG/A.TXT"));
}

TEST_F(GroupTable, WrongDescriptionsAreRefused) {
  write(root / "src/a", "a");
  // Each description breaks one rule, and message is a part of the error text that must be
  // reported. The last title has 64 characters, one more than allowed.
  struct Case {
    const char* description;
    const char* message;
  } cases[] = {
      {"title T\nfile 0 A.TXT src/a\n", "a file before the first group"},
      {"title T\ngroup 256 0\n", "codes are 0 to 255"},
      {"title T\ngroup 1 x\n", "codes are 0 to 255"},
      {"title T\ngroup 1 0\nfile 0 A_LONG_NAME.TXT src/a\n", "1 to 12 characters"},
      {"title T\ngroup 1 0\nfile 0 ..\\A.TXT src/a\n", "holds no path"},
      {"title T\ngroup 1 0\nfile 300 A.TXT src/a\n", "diskette 0 to 255"},
      {"title T\ngroup 1 0\nfile 0 A.TXT src/a zipped\n", "unknown words"},
      {"title T\ngroup 1 0\nfile 0 A.TXT src/missing\n", "src/missing"},
      {"title T\nbogus 1\n", "unknown line"},
      {"title T\n", "no group"},
      {"title 0123456789012345678901234567890123456789012345678901234567890123\ngroup 1 0\n", "63 characters"},
  };
  for (const Case& c : cases) {
    write(root / "desc.txt", c.description);
    // Runs the packer itself, as the exit code and error text are what is checked.
    ChildProcess pack({PACK_PATH_, "--group-table", (root / "desc.txt").string(), (root / "T.BIN").string(),
                       (root / "IMG").string()},
                      {});
    ChildResult r = pack.wait();
    EXPECT_TRUE(r.exited) << c.description;
    EXPECT_EQ(1, r.code) << c.description;
    EXPECT_TRUE(contains(r.err, c.message)) << c.description << "\n" << r.err;
  }
  // Leaving out the table and image arguments is a usage error with exit code 2, distinct from the
  // 1 for a wrong description.
  ChildProcess usage({PACK_PATH_, "--group-table", (root / "desc.txt").string()}, {});
  EXPECT_EQ(2, usage.wait().code);
}

}  // namespace
