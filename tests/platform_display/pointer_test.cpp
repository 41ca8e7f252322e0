// Pointer images: the handle table, PNG decoding with the alpha mask, system
// images, and drawing a pointer into a presentation space.
#include <gtest/gtest.h>

#include <os2.h>

#include "display/surface.h"
#include "gpi/ps_internal.h"
#include "pm/resource/system_pointers.h"

namespace {

// A 2 x 2 RGBA PNG: red opaque, green transparent / blue opaque, white opaque.
const unsigned char k_png[] = {
    0x89,0x50,0x4e,0x47,0x0d,0x0a,0x1a,0x0a,0x00,0x00,0x00,0x0d,0x49,0x48,0x44,0x52,0x00,0x00,0x00,
    0x02,0x00,0x00,0x00,0x02,0x08,0x06,0x00,0x00,0x00,0x72,0xb6,0x0d,0x24,0x00,0x00,0x00,0x13,0x49,
    0x44,0x41,0x54,0x78,0x9c,0x63,0xf8,0xcf,0xc0,0xf0,0x1f,0x08,0x41,0xe0,0x3f,0x18,0x00,0x00,0x3f,
    0xd2,0x08,0xf8,0x65,0x89,0xa5,0xdd,0x00,0x00,0x00,0x00,0x49,0x45,0x4e,0x44,0xae,0x42,0x60,0x82};

TEST(Pointers, PngDecodesWithMask) {
  os2::PointerImage image;
  // Pels come out in row order from the top left, with alpha in the top byte and then red, green
  // and blue.
  ASSERT_TRUE(os2::pointer_from_png(k_png, sizeof k_png, &image));
  ASSERT_EQ(image.m_width, 2);
  ASSERT_EQ(image.m_height, 2);
  EXPECT_EQ(image.m_pels[0], 0xFFFF0000u);
  // Only alpha is compared here, as the colour under a transparent pel is never seen.
  EXPECT_EQ(image.m_pels[1] >> 24, 0u);
  EXPECT_EQ(image.m_pels[2], 0xFF0000FFu);
  EXPECT_EQ(image.m_pels[3], 0xFFFFFFFFu);
  unsigned char broken[sizeof k_png];
  std::copy(k_png, k_png + sizeof k_png, broken);
  // Three kinds of bad input follow: one damaged byte, a file cut off after 20 bytes, and text
  // that is no PNG. Each must be refused.
  broken[40] ^= 0xFF;
  EXPECT_FALSE(os2::pointer_from_png(broken, sizeof broken, &image));
  EXPECT_FALSE(os2::pointer_from_png(k_png, 20, &image));
  EXPECT_FALSE(os2::pointer_from_png("not a png", 9, &image));
}

TEST(Pointers, HandlesAndDrawing) {
  os2::PointerImage image;
  ASSERT_TRUE(os2::pointer_from_png(k_png, sizeof k_png, &image));
  HPOINTER h = os2::pointer_create(image);
  // Zero is the value of no handle, so a created pointer must not get it.
  ASSERT_NE(h, 0u);
  os2::Surface* s = os2::surface_create(4, 4, 0xCCCCCC);
  HPS ps = os2::create_window_ps(s, os2::DeviceRect{0, 0, 4, 4});
  // The position is that of the image's lower-left corner. In a space 4 pels high the device row
  // is 3 minus the PM row, so the bottom image row at PM row 1 is read back from device row 2.
  EXPECT_TRUE(WinDrawPointer(ps, 1, 1, h, DP_NORMAL));
  // The image's top row lands on PM row 2, i.e. device row 1.
  EXPECT_EQ(os2::surface_pel(s, 1, 1), 0xFF0000u);
  EXPECT_EQ(os2::surface_pel(s, 2, 1), 0xCCCCCCu);  // transparent
  EXPECT_EQ(os2::surface_pel(s, 1, 2), 0x0000FFu);
  EXPECT_EQ(os2::surface_pel(s, 2, 2), 0xFFFFFFu);
  os2::destroy_window_ps(ps);
  os2::surface_destroy(s);
  EXPECT_TRUE(WinDestroyPointer(h));
  // The first destroy takes the handle out of the table, so a second one fails and a lookup finds
  // no image.
  EXPECT_FALSE(WinDestroyPointer(h));
  EXPECT_EQ(os2::pointer_image(h), nullptr);
}

TEST(Pointers, SystemImages) {
  for (LONG id : {SPTR_ARROW, SPTR_WAIT, SPTR_TEXT, SPTR_APPICON, SPTR_ICONINFORMATION,
                  SPTR_ICONQUESTION, SPTR_ICONERROR, SPTR_ICONWARNING}) {
    os2::PointerImage image;
    ASSERT_TRUE(os2::pointer_system_image(id, &image)) << id;
    EXPECT_EQ(image.m_width, 32);
    int opaque = 0;
    // Counts the pels that are not fully transparent. More than 20 are required, which catches an
    // image that decodes without error but would be invisible.
    for (uint32_t p : image.m_pels) opaque += (p >> 24) != 0;
    EXPECT_GT(opaque, 20) << id;
  }
  os2::PointerImage image;
  // An unknown id is reported as a failure and gets no default image.
  EXPECT_FALSE(os2::pointer_system_image(999, &image));
}

}  // namespace
