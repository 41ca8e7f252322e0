// The pointer and icon table and PNG decoding for pointer resources.
#include "resource/pointer.h"

#include <png.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include <os2.h>

namespace os2 {
namespace {

// Keeps images under numeric handles and turns PNG bytes into such images. pointer_from_png checks
// the signature, has decode_rgba unpack the data to four bytes per pixel, then packs each pixel
// into one 32-bit value; it registers nothing, so the caller passes the result to pointer_create
// for a handle. The table's lock guards lookups and changes of the map, not the use of an image
// that pointer_image has returned.
constexpr ULONG k_pointer_kind = 0x54000000;

struct PointerTable {
  std::mutex m_lock;
  // pointer_image returns the address held here after dropping the lock; adding or erasing other
  // entries does not move the image.
  std::map<HPOINTER, std::unique_ptr<PointerImage>> m_images;
  ULONG m_next = 1;
};

PointerTable& table() {
  static PointerTable* t = new PointerTable;
  return *t;
}

struct MemoryReader {
  const unsigned char* m_data;
  size_t m_size;
  size_t m_at;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  MemoryReader* r = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // m_at never passes m_size, so the subtraction cannot wrap. With 100 bytes and m_at at 96, a
  // request for 8 exceeds the 4 left and ends the decoding.
  if (length > r->m_size - r->m_at) png_error(png, "truncated");
  std::memcpy(out, r->m_data + r->m_at, length);
  r->m_at += length;
}

// Bounds the pixel buffer to 1024 * 1024 * 4 bytes, 4 MiB.
constexpr png_uint_32 k_max_side = 1024;

// Bad data is an ordinary failure here: no message on standard error.
void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; the buffers live in the caller, so no
// C++ object is skipped when it jumps.
bool decode_rgba(MemoryReader* reader, png_uint_32* width, png_uint_32* height,
                 std::vector<unsigned char>* rgba, std::vector<png_bytep>* rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // Every later png_error lands here with a nonzero result. png and info get their values before
  // setjmp and keep them until the clean-up, so they are still usable after the jump.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_set_read_fn(png, reader, read_from_memory);
  png_read_info(png, info);
  *width = png_get_image_width(png, info);
  *height = png_get_image_height(png, info);
  // The size comes from the data, so it is checked before the buffers are sized by it.
  if (*width == 0 || *height == 0 || *width > k_max_side || *height > k_max_side)
    png_error(png, "size");
  // These steps bring palette, grey and 16-bit images to 8-bit RGBA; an image without alpha gets
  // 0xFF, fully opaque. They must precede png_read_update_info, which works out the new row size.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != *width * 4) png_error(png, "format");
  rgba->resize(static_cast<size_t>(*width) * *height * 4);
  rows->resize(*height);
  // The row pointers are taken after the resize and hold only while rgba is not resized again.
  for (png_uint_32 y = 0; y < *height; ++y) (*rows)[y] = rgba->data() + static_cast<size_t>(y) * *width * 4;
  png_read_image(png, rows->data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

HPOINTER pointer_create(const PointerImage& image) {
  if (image.m_width <= 0 || image.m_height <= 0 ||
      image.m_pels.size() != static_cast<size_t>(image.m_width) * image.m_height)
    return 0;
  PointerTable& t = table();
  std::lock_guard<std::mutex> hold(t.m_lock);
  HPOINTER handle;
  do {
    // The counter fills the low 24 bits: 1 gives 0x54000001. After 0x00FFFFFF it restarts at 1,
    // and the loop passes over handles still in use.
    handle = k_pointer_kind | (t.m_next++ & 0x00FFFFFF);
    if ((t.m_next & 0x00FFFFFF) == 0) t.m_next = 1;
  } while (t.m_images.count(handle) != 0);
  t.m_images[handle] = std::make_unique<PointerImage>(image);
  return handle;
}

const PointerImage* pointer_image(HPOINTER pointer) {
  PointerTable& t = table();
  std::lock_guard<std::mutex> hold(t.m_lock);
  auto it = t.m_images.find(pointer);
  return it == t.m_images.end() ? nullptr : it->second.get();
}

bool pointer_destroy(HPOINTER pointer) {
  PointerTable& t = table();
  std::lock_guard<std::mutex> hold(t.m_lock);
  return t.m_images.erase(pointer) == 1;
}

bool pointer_from_png(const void* png, size_t size, PointerImage* image) {
  if (!png || size < 8 || png_sig_cmp(static_cast<png_const_bytep>(png), 0, 8) != 0) return false;
  MemoryReader reader{static_cast<const unsigned char*>(png), size, 0};
  png_uint_32 width = 0, height = 0;
  std::vector<unsigned char> rgba;
  std::vector<png_bytep> rows;
  if (!decode_rgba(&reader, &width, &height, &rgba, &rows)) return false;
  image->m_width = static_cast<int>(width);
  image->m_height = static_cast<int>(height);
  image->m_hot_x = image->m_width / 2;
  image->m_hot_y = image->m_height / 2;
  image->m_pels.resize(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < image->m_pels.size(); ++i) {
    const unsigned char* p = &rgba[i * 4];
    // Alpha 127 becomes 0 and 128 becomes 0xFF; the bytes 10 20 30 80 in hex give 0xFF102030.
    uint32_t alpha = p[3] >= 128 ? 0xFF000000u : 0;  // the mask: opaque or transparent
    image->m_pels[i] = alpha | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
  }
  return true;
}

}  // namespace os2
