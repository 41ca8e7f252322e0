// Fonts: FreeType faces of DejaVu Sans found through fontconfig, rendered
// monochrome (no antialiasing, so drawn pels are exact and stable) and
// cached per byte of the process code page.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace os2 {

struct Glyph {
  int m_width = 0;    // bitmap size in pels
  int m_height = 0;
  int m_left = 0;     // pels from the pen position to the bitmap's left edge
  int m_top = 0;      // pels from the baseline up to the bitmap's top row
  int m_advance = 0;  // pen advance in pels
  std::vector<uint8_t> m_bits;  // m_width * m_height, 1 = ink
};

struct TextMetrics {
  int m_ascent = 0;          // pels above the baseline
  int m_descent = 0;         // pels below the baseline
  int m_height = 0;          // ascent + descent: one line (max baseline extent)
  int m_external_leading = 0;
  int m_ave_char_width = 0;
  int m_max_char_width = 0;
};

enum class FaceKind { sans, sans_bold, mono, mono_bold };

struct Font {
  FaceKind m_kind = FaceKind::sans;
  int m_point_size = 0;
  int m_pixel_size = 0;
  std::string m_face_name;  // the name asked for ("Helv"), for font metrics
  TextMetrics m_metrics;
  void* m_face = nullptr;   // FT_Face, null when no font file could be loaded
  std::unique_ptr<Glyph> m_glyphs[256];
};

// Fonts without a presentation space (dialog units, control layout).
// font_from_name_size returns null for malformed text; fonts are cached and
// live until process end.
Font* font_from_name_size(const char* font_name_size);
Font* font_system();  // the system font, "9.System Proportional"

// The font's line metrics, and the advance width in pels of len bytes of
// process-code-page text.
void font_metrics(Font* font, TextMetrics* metrics);
int font_text_width(Font* font, const char* text, int len);

// A glyph of one code page byte; never null (a missing character gives an
// empty glyph with the font's average advance). Glyphs never change once
// made.
const Glyph* font_glyph(Font* font, unsigned char byte);

// Parses "size.name": size in points (1..200), then a dot, then a face name
// that may be empty. False for anything else.
bool parse_font_name_size(const char* text, int* points, std::string* name);

// Pels of a point size at 96 dpi.
int points_to_pels(int points);

}  // namespace os2
