// Screenshots: the composited desktop written as an 8-bit RGB PNG.
#include <png.h>

#include <cstdio>
#include <vector>

#include "display/display.h"
#include "display/display_internal.h"
#include "host/trace.h"
#include "os2/errors.h"

namespace os2 {
namespace {

// Takes a snapshot of the desktop, repacks its 32-bit pels as three-byte RGB rows and writes them
// to a host file through libpng. capture_png owns the buffers and the file, while write_rows makes
// the libpng calls and reports failure as false. A file that could not be written in full is
// removed again, so a failed capture leaves no partial PNG behind.
struct FileCloser {
  FILE* m_file;
  ~FileCloser() {
    if (m_file) std::fclose(m_file);
  }
};

// libpng reports errors by longjmp; this keeps the jump inside one small
// function that owns no C++ objects.
bool write_rows(FILE* file, int width, int height, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp yields 0 at first; a libpng error in a call below returns here with a non-zero value,
  // so both structs are freed in one place.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

ULONG capture_png(const char* host_path) {
  if (!host_path || !*host_path) return ERROR_INVALID_PARAMETER;
  std::vector<uint32_t> frame = display_snapshot();
  const int width = display_width();
  const int height = display_height();
  std::vector<png_byte> rgb(static_cast<size_t>(width) * height * 3);
  std::vector<png_bytep> rows(height);
  for (int y = 0; y < height; ++y) {
    // The row pointers point into rgb, so rgb must keep its size until the file is written.
    rows[y] = rgb.data() + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x) {
      uint32_t pel = frame[static_cast<size_t>(y) * width + x];
      // The casts keep the low byte: pel 0x00123456 is stored as 0x12, 0x34, 0x56.
      rows[y][x * 3] = static_cast<png_byte>(pel >> 16);
      rows[y][x * 3 + 1] = static_cast<png_byte>(pel >> 8);
      rows[y][x * 3 + 2] = static_cast<png_byte>(pel);
    }
  }
  FileCloser file{std::fopen(host_path, "wb")};
  if (!file.m_file) return ERROR_OPEN_FAILED;
  bool written = write_rows(file.m_file, width, height, rows.data());
  // Closed by hand because buffered data may fail to reach the disk only now; clearing the pointer
  // keeps FileCloser from closing it twice.
  int closed = std::fclose(file.m_file);
  file.m_file = nullptr;
  if (!written || closed != 0) {
    std::remove(host_path);
    return ERROR_WRITE_FAULT;
  }
  OS2_TRACE("capture_png %s", host_path);
  return 0;
}

}  // namespace os2
