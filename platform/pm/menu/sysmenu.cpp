// The system menu's standard items.
#include "pm/menu/sysmenu.h"

namespace os2 {

void build_system_menu(HWND sysmenu) {
  HWND frame = WinQueryWindow(sysmenu, QW_PARENT);
  // Created with style 0 and the id SC_SYSMENU, so its own WM_CREATE does not build a system menu
  // again. Owned by the button menu, it passes its notifications on to the frame.
  HWND pulldown = WinCreateWindow(frame, WC_MENU, "", 0, 0, 0, 0, 0, sysmenu, HWND_TOP, SC_SYSMENU,
                                  nullptr, nullptr);
  if (!pulldown) return;
  struct Row {
    USHORT id;
    const char* text;
  };
  static const Row rows[] = {
      {SC_RESTORE, "~Restore\tAlt+F5"},   {SC_MOVE, "~Move\tAlt+F7"},
      {SC_SIZE, "~Size\tAlt+F8"},         {SC_MINIMIZE, "Mi~nimize\tAlt+F9"},
      {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {SC_HIDE, "~Hide\tAlt+F11"},
      {0, nullptr},                       {SC_CLOSE, "~Close\tAlt+F4"},
  };
  for (const Row& row : rows) {
    MENUITEM item{static_cast<SHORT>(MIT_END), 0, 0, row.id, 0, 0};
    // The row without text becomes the separator. The others carry MIS_SYSCOMMAND, which makes
    // choosing them post WM_SYSCOMMAND.
    item.afStyle = row.text ? (MIS_TEXT | MIS_SYSCOMMAND) : MIS_SEPARATOR;
    WinSendMsg(pulldown, MM_INSERTITEM, MPFROMP(&item), MPFROMP(const_cast<char*>(row.text)));
  }
  // Ties the pull-down to the button: a press on this item opens it.
  MENUITEM button{static_cast<SHORT>(MIT_END), MIS_BITMAP | MIS_SUBMENU, 0, SC_SYSMENU, pulldown, 0};
  WinSendMsg(sysmenu, MM_INSERTITEM, MPFROMP(&button), 0);
}

}  // namespace os2
