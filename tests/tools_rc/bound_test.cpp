// A program built in the same tree is bound into this test as a raw
// resource through os2_add_resources(... DEPENDS <target>): the bytes match
// the program file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <os2.h>

TEST(BoundProgram, ResourceBytesAreTheBuiltProgram) {
  std::ifstream in(PAYLOAD_FILE, std::ios::binary);
  ASSERT_TRUE(in) << PAYLOAD_FILE;
  std::vector<char> want((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(want.size(), 4u);
  EXPECT_EQ(std::memcmp(want.data(), "\x7f" "ELF", 4), 0);
  ULONG size = 0;
  ASSERT_EQ(DosQueryResourceSize(NULLHANDLE, 300, 5801, &size), 0u);
  ASSERT_EQ(size, want.size());
  PVOID data = nullptr;
  ASSERT_EQ(DosGetResource(NULLHANDLE, 300, 5801, &data), 0u);
  EXPECT_EQ(std::memcmp(data, want.data(), want.size()), 0);
}
