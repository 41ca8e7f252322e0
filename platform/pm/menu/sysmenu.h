// The system menu of a frame: its pull-down with the system commands.
#pragma once
#include <os2.h>

namespace os2 {

// Fills a new FID_SYSMENU title-button menu: one item (SC_SYSMENU) whose
// submenu, a pull-down child of the frame, holds Restore, Move, Size,
// Minimize, Maximize, Hide, a separator and Close.
void build_system_menu(HWND sysmenu);

void menu_open_pulldown(HWND pulldown, LONG x, LONG top, USHORT parent_item, bool by_pointer);
bool menu_is_open(HWND pulldown);

}  // namespace os2
