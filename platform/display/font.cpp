// Font lookup and glyph rendering. All FreeType calls happen under one lock;
// a face is opened once per kind and size and kept until the process ends.
#include "display/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cctype>
#include <cstring>
#include <map>

#include "display/charmap.h"

namespace os2 {
namespace {

// Turns a "size.name" text into one of four faces at a pixel size, and bytes of the process code
// page into monochrome glyphs. A request is parsed, its name reduced to a FaceKind, and
// font_locked finds or creates the cached Font; font_glyph then renders each byte on first use.
// Functions ending in _locked expect the caller to hold the library mutex, which the public
// functions take themselves. Fonts are never removed, so their pointers stay valid. A Font without
// a face still has estimated metrics and blank glyphs, so text layout goes on.
constexpr int k_system_points = 9;
constexpr const char* k_system_name = "System Proportional";

struct FontLibrary {
  std::mutex m_lock;
  FT_Library m_ft = nullptr;
  // Remembers a failed FreeType start so that it is not tried again for each new font.
  bool m_ft_failed = false;
  std::map<std::pair<int, int>, std::unique_ptr<Font>> m_fonts;  // (kind, pixel size)
  // Indexed by the FaceKind value, so the enum's order must match the pattern and fallback tables
  // in look_up_font_files.
  std::string m_files[4];
  bool m_files_looked_up[4] = {};
};

FontLibrary& library() {
  // Never freed, so Font pointers stay usable while static destructors run.
  static FontLibrary* lib = new FontLibrary;
  return *lib;
}

bool contains_nocase(const std::string& text, const char* word) {
  std::string a, b(word);
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char c : text) a += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return a.find(b) != std::string::npos;
}

// Looks for words anywhere in the name: "Courier Bold" gives mono_bold, "System Monospaced" gives
// mono, and a name with none of the words, such as "Helv", gives sans.
FaceKind kind_of(const std::string& name) {
  bool mono = contains_nocase(name, "courier") || contains_nocase(name, "mono");
  bool bold = contains_nocase(name, "bold");
  if (mono) return bold ? FaceKind::mono_bold : FaceKind::mono;
  return bold ? FaceKind::sans_bold : FaceKind::sans;
}

// The font files of the four kinds, through fontconfig (a configuration of
// our own, freed after the lookup); the usual Debian paths for whatever
// fontconfig does not find.
void look_up_font_files(FontLibrary& lib) {
  static const char* const patterns[4] = {"DejaVu Sans:style=Book", "DejaVu Sans:style=Bold",
                                          "DejaVu Sans Mono:style=Book",
                                          "DejaVu Sans Mono:style=Bold"};
  static const char* const fallbacks[4] = {
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf"};
  FcConfig* config = FcInitLoadConfigAndFonts();
  for (int k = 0; k < 4; ++k) {
    // All four kinds are resolved in one pass, so the fontconfig setup is loaded only once.
    lib.m_files_looked_up[k] = true;
    FcPattern* pattern = config ? FcNameParse(reinterpret_cast<const FcChar8*>(patterns[k])) : nullptr;
    if (pattern) {
      // Fontconfig expects both substitutions to be applied before FcFontMatch.
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result;
      FcPattern* match = FcFontMatch(config, pattern, &result);
      FcChar8* file = nullptr;
      FcChar8* family = nullptr;
      // FcFontMatch returns the nearest font it has, even from another family, so the family name
      // is checked. The file string belongs to match and must be copied before match is destroyed.
      if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
          FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
          std::strncmp(reinterpret_cast<const char*>(family), "DejaVu", 6) == 0)
        lib.m_files[k] = reinterpret_cast<const char*>(file);
      if (match) FcPatternDestroy(match);
      FcPatternDestroy(pattern);
    }
    // The path is not tested here; if the file is missing, FT_New_Face fails and the font has no
    // face.
    if (lib.m_files[k].empty()) lib.m_files[k] = fallbacks[k];
  }
  if (config) FcConfigDestroy(config);
}

const std::string& font_file(FontLibrary& lib, FaceKind kind) {
  int k = static_cast<int>(kind);
  if (!lib.m_files_looked_up[k]) look_up_font_files(lib);
  return lib.m_files[k];
}

int glyph_advance_locked(FT_Face face, uint32_t code) {
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return 0;
  // FreeType advances are in 64ths of a pel. Adding 32 rounds to the nearest pel: 480 (7.5 pels)
  // becomes 512 >> 6 = 8.
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

void fill_metrics_locked(Font* font) {
  TextMetrics& m = font->m_metrics;
  FT_Face face = static_cast<FT_Face>(font->m_face);
  // Estimates for a font without a face: 12 pels give ascent 9, descent 3, average width 6 and
  // maximum width 12.
  if (!face) {
    m.m_ascent = font->m_pixel_size * 4 / 5;
    m.m_descent = font->m_pixel_size - m.m_ascent;
    m.m_ave_char_width = font->m_pixel_size / 2;
    m.m_max_char_width = font->m_pixel_size;
  } else {
    // Ascent and descent are rounded up so that no part of a pel is lost: 717 (about 11.2 pels)
    // gives 12. FreeType's descender is negative below the baseline, hence the sign change.
    m.m_ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6);
    m.m_descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6);
    int total = 0;
    for (char c = 'a'; c <= 'z'; ++c) total += glyph_advance_locked(face, c);
    for (char c = 'A'; c <= 'Z'; ++c) total += glyph_advance_locked(face, c);
    // Adding half of the 52 letters rounds to nearest: a total of 338 (6.5 each) gives 7.
    m.m_ave_char_width = (total + 26) / 52;
    m.m_max_char_width = static_cast<int>((face->size->metrics.max_advance + 63) >> 6);
  }
  m.m_height = m.m_ascent + m.m_descent;
  m.m_external_leading = 0;
}

Font* font_locked(FontLibrary& lib, FaceKind kind, int points, const std::string& name) {
  int pels = points_to_pels(points);
  auto key = std::make_pair(static_cast<int>(kind), pels);
  auto found = lib.m_fonts.find(key);
  if (found != lib.m_fonts.end()) return found->second.get();
  auto font = std::make_unique<Font>();
  font->m_kind = kind;
  font->m_point_size = points;
  font->m_pixel_size = pels;
  font->m_face_name = name;
  if (!lib.m_ft && !lib.m_ft_failed && FT_Init_FreeType(&lib.m_ft) != 0) lib.m_ft_failed = true;
  if (lib.m_ft) {
    FT_Face face = nullptr;
    if (FT_New_Face(lib.m_ft, font_file(lib, kind).c_str(), 0, &face) == 0) {
      // Width 0 tells FreeType to use the height for both. If sizing fails, the face is released
      // and the Font is cached without one, so it is not tried again.
      if (FT_Set_Pixel_Sizes(face, 0, pels) == 0)
        font->m_face = face;
      else
        FT_Done_Face(face);
    }
  }
  // Must come before the Font is handed out, because font_metrics reads the metrics without the
  // lock.
  fill_metrics_locked(font.get());
  Font* result = font.get();
  lib.m_fonts.emplace(key, std::move(font));
  return result;
}

}  // namespace

// Adding 36, half of 72, rounds to nearest: 8 points are 10.67 pels and give 11, 9 points give
// exactly 12.
int points_to_pels(int points) { return (points * 96 + 36) / 72; }

bool parse_font_name_size(const char* text, int* points, std::string* name) {
  if (!text) return false;
  const char* p = text;
  int value = 0;
  if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
  while (std::isdigit(static_cast<unsigned char>(*p))) {
    value = value * 10 + (*p - '0');
    // Checked after each digit, so a long run of digits is refused before value can overflow.
    if (value > 200) return false;
    ++p;
  }
  // Refuses "8" (no dot) and "0.Helv" (size zero). The outputs are written only on success, and
  // the name is everything after the first dot.
  if (*p != '.' || value < 1) return false;
  *points = value;
  *name = p + 1;
  return true;
}

Font* font_from_name_size(const char* font_name_size) {
  int points;
  std::string name;
  if (!parse_font_name_size(font_name_size, &points, &name)) return nullptr;
  // A size without a face name names no face: text keeps the system font,
  // so it looks like the rest of the window.
  if (name.empty()) return font_system();
  // The lock is taken only after the font_system call above, which takes the same mutex itself.
  FontLibrary& lib = library();
  std::lock_guard<std::mutex> hold(lib.m_lock);
  return font_locked(lib, kind_of(name), points, name.empty() ? k_system_name : name);
}

Font* font_system() {
  FontLibrary& lib = library();
  std::lock_guard<std::mutex> hold(lib.m_lock);
  return font_locked(lib, FaceKind::sans, k_system_points, k_system_name);
}

void font_metrics(Font* font, TextMetrics* metrics) {
  if (!font) font = font_system();
  *metrics = font->m_metrics;
}

// Needs a non-null font, unlike font_metrics and font_text_width. The lock also covers the face's
// glyph slot, which every load overwrites, so the pels are copied out before it is released.
const Glyph* font_glyph(Font* font, unsigned char byte) {
  FontLibrary& lib = library();
  std::lock_guard<std::mutex> hold(lib.m_lock);
  if (font->m_glyphs[byte]) return font->m_glyphs[byte].get();
  auto glyph = std::make_unique<Glyph>();
  FT_Face face = static_cast<FT_Face>(font->m_face);
  uint32_t code = codepage_to_unicode(process_codepage(), byte);
  bool drawn = false;
  // Index 0 means the face lacks the character; skipping it keeps FreeType's missing-character
  // shape from being drawn.
  if (face && code >= 0x20 && FT_Get_Char_Index(face, code) != 0 &&
      FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
    FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph->m_width = static_cast<int>(bitmap.width);
    glyph->m_height = static_cast<int>(bitmap.rows);
    glyph->m_left = slot->bitmap_left;
    glyph->m_top = slot->bitmap_top;
    glyph->m_advance = static_cast<int>((slot->advance.x + 32) >> 6);
    glyph->m_bits.assign(static_cast<size_t>(glyph->m_width) * glyph->m_height, 0);
    for (int y = 0; y < glyph->m_height; ++y) {
      // Rows are pitch bytes apart, which can be more than the pels need.
      const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
      for (int x = 0; x < glyph->m_width; ++x) {
        // Monochrome rows pack eight pels to a byte, leftmost in the highest bit: x = 10 is byte
        // 1, bit 5. Other bitmaps are read as one byte per pel, with ink from 128 up.
        bool ink = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? (row[x >> 3] >> (7 - (x & 7))) & 1
                                                           : row[x] >= 128;
        glyph->m_bits[static_cast<size_t>(y) * glyph->m_width + x] = ink ? 1 : 0;
      }
    }
    drawn = true;
  }
  // Control characters take no room; other characters that could not be drawn leave an
  // average-width gap.
  if (!drawn) glyph->m_advance = code < 0x20 ? 0 : font->m_metrics.m_ave_char_width;
  font->m_glyphs[byte] = std::move(glyph);
  return font->m_glyphs[byte].get();
}

int font_text_width(Font* font, const char* text, int len) {
  if (!font) font = font_system();
  int width = 0;
  // font_glyph locks for each byte, so this loop must run without the lock. Measuring a byte for
  // the first time also renders and caches it.
  for (int i = 0; i < len; ++i) width += font_glyph(font, static_cast<unsigned char>(text[i]))->m_advance;
  return width;
}

}  // namespace os2
