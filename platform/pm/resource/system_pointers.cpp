// Built-in images of the system pointers and message box icons, drawn by
// program: 32 x 32 pels, shapes in plain colours, symbols from the bold face.
#include <cmath>

#include <os2.h>

#include "display/font.h"
#include "pm/resource/system_pointers.h"

namespace os2 {
namespace {

// Paints the built-in images pel by pixel position into a 32 x 32 PointerImage. The mouse pointers
// are drawn by functions that clear the image and set their own hot spot, while the message box
// icons are layered: blank, then a disc or triangle, then a character on top. All shapes are drawn
// through put, which relies on the size and buffer that blank sets up, so blank has to run first.
constexpr int k_size = 32;
constexpr uint32_t k_black = 0xFF000000;
constexpr uint32_t k_white = 0xFFFFFFFF;

void blank(PointerImage* image) {
  image->m_width = image->m_height = k_size;
  image->m_pels.assign(k_size * k_size, 0);
}

// Points outside the image are dropped, so a glyph that reaches past the edge cannot write beyond
// m_pels.
void put(PointerImage* image, int x, int y, uint32_t argb) {
  if (x >= 0 && y >= 0 && x < image->m_width && y < image->m_height)
    image->m_pels[static_cast<size_t>(y) * image->m_width + x] = argb;
}

// The classic arrow: white inside a black edge, tip at the top-left.
void arrow(PointerImage* image) {
  blank(image);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x <= y * 2 / 3; ++x)
      put(image, x, y, (x == 0 || x == y * 2 / 3 || y == 16) ? k_black : k_white);
  // The tail is four pels wide and moves right one pel every two rows, from x 4..7 at y 12 to x
  // 9..12 at y 22.
  for (int y = 12; y < 23; ++y)
    for (int x = 4 + (y - 12) / 2; x < 8 + (y - 12) / 2; ++x)
      put(image, x, y, (x == 4 + (y - 12) / 2 || x == 7 + (y - 12) / 2 || y == 22) ? k_black : k_white);
  image->m_hot_x = image->m_hot_y = 0;
}

void hourglass(PointerImage* image) {
  blank(image);
  for (int y = 4; y < 28; ++y) {
    // The walls narrow towards y 16: half is 10 at y 4 (x 6..26, as wide as the caps) and 1 at y
    // 16 (x 15..17).
    int half = std::abs(y - 16) * 9 / 12 + 1;
    for (int x = 16 - half; x <= 16 + half; ++x)
      put(image, x, y, (x == 16 - half || x == 16 + half) ? k_black : k_white);
  }
  for (int x = 6; x < 27; ++x) {
    put(image, x, 3, k_black);
    put(image, x, 28, k_black);
  }
  // The sand widens by one pel a row and stays inside the walls: at y 26 it spans x 9..23, with
  // the walls at 8 and 24.
  for (int y = 20; y < 27; ++y)
    for (int x = 16 - (y - 19); x <= 16 + (y - 19); ++x) put(image, x, y, 0xFF808080);
  image->m_hot_x = image->m_hot_y = 16;
}

void ibeam(PointerImage* image) {
  blank(image);
  for (int y = 6; y < 26; ++y) put(image, 16, y, k_black);
  for (int x = 12; x <= 20; ++x) {
    if (x != 16) {
      put(image, x, 5, k_black);
      put(image, x, 26, k_black);
    }
  }
  image->m_hot_x = image->m_hot_y = 16;
}

void disc(PointerImage* image, uint32_t fill) {
  for (int y = 0; y < k_size; ++y)
    for (int x = 0; x < k_size; ++x) {
      // 15.5 is the midpoint of pels 0..31, which keeps the disc symmetric on an even-sized image.
      double dx = x - 15.5, dy = y - 15.5, d = std::sqrt(dx * dx + dy * dy);
      if (d <= 15) put(image, x, y, d > 14 ? k_black : fill);
    }
}

void triangle(PointerImage* image, uint32_t fill) {
  for (int y = 2; y < 30; ++y) {
    int half = (y - 2) * 15 / 28;
    for (int x = 16 - half; x <= 16 + half; ++x)
      put(image, x, y, (x == 16 - half || x == 16 + half || y == 29) ? k_black : fill);
  }
}

// A symbol character centred on the image.
void symbol(PointerImage* image, unsigned char c, uint32_t argb, int shift_y) {
  Font* font = font_from_name_size("18.Helv Bold");
  // Without the font the icon keeps its plain shape and still counts as drawn.
  if (!font) return;
  const Glyph* g = font_glyph(font, c);
  const int baseline = 16 + font->m_metrics.m_ascent / 2 - 1 + shift_y;
  const int left = (k_size - g->m_advance) / 2;
  for (int gy = 0; gy < g->m_height; ++gy)
    for (int gx = 0; gx < g->m_width; ++gx)
      if (g->m_bits[static_cast<size_t>(gy) * g->m_width + gx])
        put(image, left + g->m_left + gx, baseline - g->m_top + gy, argb);
}

}  // namespace

bool pointer_system_image(LONG sptr_id, PointerImage* image) {
  switch (sptr_id) {
    case SPTR_ARROW: arrow(image); return true;
    case SPTR_TEXT: ibeam(image); return true;
    case SPTR_WAIT: hourglass(image); return true;
    case SPTR_APPICON:
      blank(image);
      for (int y = 4; y < 28; ++y)
        for (int x = 3; x < 29; ++x)
          put(image, x, y, (y == 4 || y == 27 || x == 3 || x == 28) ? k_black : y < 9 ? 0xFF000080 : k_white);
      break;
    case SPTR_ICONINFORMATION: blank(image); disc(image, 0xFF0000C0); symbol(image, 'i', k_white, 0); break;
    case SPTR_ICONQUESTION: blank(image); disc(image, 0xFF008000); symbol(image, '?', k_white, 0); break;
    case SPTR_ICONERROR: blank(image); disc(image, 0xFFC00000); symbol(image, 'X', k_white, 0); break;
    case SPTR_ICONWARNING: blank(image); triangle(image, 0xFFFFE000); symbol(image, '!', k_black, 3); break;
    default: return false;
  }
  // Only the icons get here; the mouse pointers return earlier, or the arrow's hot spot at its tip
  // would be overwritten.
  image->m_hot_x = image->m_hot_y = 16;
  return true;
}

}  // namespace os2
