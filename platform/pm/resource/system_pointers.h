// The window manager's built-in pointer images, drawn with the display's
// fonts, so they live above both.
#pragma once
#include "os2/types.h"
#include "resource/pointer.h"

namespace os2 {

// Built-in images for the system pointers and message box icons: SPTR_ARROW,
// SPTR_WAIT, SPTR_TEXT, SPTR_ICONINFORMATION, SPTR_ICONQUESTION,
// SPTR_ICONERROR, SPTR_ICONWARNING, SPTR_APPICON. False for other ids.
bool pointer_system_image(LONG sptr_id, PointerImage* image);

}  // namespace os2
