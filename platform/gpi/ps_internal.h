// How the window manager and the controls reach the graphics layer from
// inside: presentation spaces for windows (WinGetPS, WinBeginPaint), fonts
// chosen by presentation parameter, and text measuring.
//
// A window presentation space draws into the surface of the window's
// top-level window. Its PM coordinates are relative to the window's lower
// left corner; drawing is clipped to the window's rectangle and to the clip
// rectangles given (the update region, minus clipped children/siblings).
#pragma once
#include <vector>

#include "display/font.h"
#include "display/surface.h"
#include "os2/types.h"

namespace os2 {

// Makes a presentation space on the surface for a window that occupies
// window_on_surface (device pels of that surface). clips: device rectangles
// of the surface the drawing may touch (union); an empty list means the whole
// window. The space starts with the platform's defaults (CLR_NEUTRAL on
// CLR_BACKGROUND, FM_OVERPAINT, BM_LEAVEALONE, the system font, position
// (0,0)). Returns 0 when the surface is null.
HPS create_window_ps(Surface* surface, const DeviceRect& window_on_surface,
                     const std::vector<DeviceRect>& clips = {});
// Frees a space made by create_window_ps; false for another handle.
bool destroy_window_ps(HPS hps);
// Moves an existing window space (the window moved or its clip changed)
// without resetting its attributes.
bool set_window_ps_area(HPS hps, const DeviceRect& window_on_surface,
                        const std::vector<DeviceRect>& clips = {});
// The window rectangle of a window space, in device pels of its surface.
bool window_ps_area(HPS hps, Surface** surface, DeviceRect* window_on_surface);

// Selects a font into the space by presentation parameter text
// "size.name" ("8.Helv", "10.Ms Sans Serif", "16." = size only). Every face
// maps to DejaVu Sans (names with "Courier" or "Mono" to DejaVu Sans Mono,
// with "Bold" to the bold face); sizes are points at 96 dpi. Null, "" or a
// size without a face name ("16.") picks the system font. False when the text is malformed (the font is unchanged).
bool ps_set_font(HPS hps, const char* font_name_size);

// The font selected into a space (fonts without a space: display/font.h).
Font* ps_font(HPS hps);

// The system colour table behind WinQuerySysColor: RGB of a SYSCLR_* index;
// -1 for an unknown index.
LONG sys_color_rgb(LONG sysclr);

}  // namespace os2
