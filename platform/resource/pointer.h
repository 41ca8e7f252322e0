// Pointers and icons: an image with its mask and hot spot, kept in a handle
// table. This sits below the display, the graphics and the window manager,
// which all read images from it: WinLoadPointer makes them from the module's
// pointer resources (PNG: the alpha channel is the mask), the window manager
// makes the system pointers with pointer_create, and the display shows the
// current one.
#pragma once
#include <cstdint>
#include <vector>

#include "os2/types.h"

namespace os2 {

struct PointerImage {
  int m_width = 0;
  int m_height = 0;
  int m_hot_x = 0;  // hot spot, device pels from the top-left corner
  int m_hot_y = 0;
  // 0xAARRGGBB, row 0 on top; alpha 0 is transparent, anything else opaque.
  std::vector<uint32_t> m_pels;
};

// Registers a copy of the image; returns its handle (never 0 on success).
HPOINTER pointer_create(const PointerImage& image);
// The image of a handle, or null. The image stays valid until the handle is
// destroyed.
const PointerImage* pointer_image(HPOINTER pointer);
// Frees the handle; false for an unknown one.
bool pointer_destroy(HPOINTER pointer);

// Decodes PNG bytes into an image (hot spot at the centre). False on bad data.
bool pointer_from_png(const void* png, size_t size, PointerImage* image);

}  // namespace os2
