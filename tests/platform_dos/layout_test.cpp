// Record layouts that callers and files depend on byte for byte.
#include <gtest/gtest.h>
#include <os2.h>

#include <cstddef>

// Where a record ends in a name, the offset of the name or its length is checked, since that fixes
// the place of the fields before it.
TEST(Layout, RecordSizesAreThePlatforms) {
  EXPECT_EQ(sizeof(FDATE), 2u);
  EXPECT_EQ(sizeof(FTIME), 2u);
  EXPECT_EQ(sizeof(FILESTATUS3), 24u);
  EXPECT_EQ(sizeof(FILESTATUS4), 28u);
  EXPECT_EQ(offsetof(FILEFINDBUF3, cchName), 28u);
  EXPECT_EQ(offsetof(FILEFINDBUF4, cchName), 32u);
  EXPECT_EQ(offsetof(FEA2, szName), 8u);
  EXPECT_EQ(offsetof(GEA2, szName), 5u);
  EXPECT_EQ(sizeof(FEA), 4u);
  EXPECT_EQ(sizeof(FSALLOCATE), 18u);
  EXPECT_EQ(sizeof(BIOSPARAMETERBLOCK), 36u);
}

TEST(Layout, DateBitsAreThePlatforms) {
  FDATE d{};
  d.day = 31;
  d.month = 12;
  d.year = 19;
  USHORT raw;
  memcpy(&raw, &d, 2);
  // The day fills the low five bits, the month the next four and the year the rest: 9728 + 384 +
  // 31 = 10143.
  EXPECT_EQ(raw, (19 << 9) | (12 << 5) | 31);
  FTIME t{};
  t.hours = 23;
  t.minutes = 59;
  t.twosecs = 29;
  memcpy(&raw, &t, 2);
  EXPECT_EQ(raw, (23 << 11) | (59 << 5) | 29);
}
