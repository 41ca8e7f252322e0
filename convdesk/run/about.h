// The About dialog (template 500), opened from the main window's system menu.
#pragma once
#include <os2.h>

// Shows the About dialog modally, owned by owner. Returns the dialog result.
ULONG ShowAboutDialog(HWND owner);
