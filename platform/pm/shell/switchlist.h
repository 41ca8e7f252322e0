// The switch list inside the layer: which entry's title the display shows.
#pragma once
#include <os2.h>

namespace os2 {

// Called by frames when a top-level window becomes active: chain is the
// active window followed by its owners. The first of them that has a
// switch-list entry gives the display's title; with none the title stays.
void switch_list_activated(const HWND* chain, ULONG count);

}  // namespace os2
