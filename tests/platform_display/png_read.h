// Reads an RGB or RGBA PNG file back into 0x00RRGGBB pels for checks.
#pragma once
#include <png.h>

#include <cstdio>
#include <vector>

// Decodes a PNG with libpng's simplified API, first the header for the size and then the pixels as
// RGB, and packs them top row first. On failure it returns false and leaves the outputs untouched.
inline bool read_png_file(const char* path, int* width, int* height, std::vector<uint32_t>* pels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) return false;
  // Must be set before PNG_IMAGE_SIZE, which derives three bytes per pel from it; the packing loop
  // relies on that step.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pels->resize(static_cast<size_t>(*width) * *height);
  for (size_t i = 0; i < pels->size(); ++i)
    (*pels)[i] = (uint32_t(rgb[i * 3]) << 16) | (uint32_t(rgb[i * 3 + 1]) << 8) | rgb[i * 3 + 2];
  return true;
}
