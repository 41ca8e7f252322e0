// The one place where PM's lower-left origin becomes the display's top-left
// origin. Every conversion of a vertical coordinate between the two goes
// through pm_to_device_y; the rectangle form is built on it.
#pragma once
#include "os2/types.h"
#include "display/surface.h"

namespace os2 {

// The device row of PM row y_pm in an area height pels high (PM row 0 is the
// bottom row, device row 0 the top row). The flip is its own inverse.
inline LONG pm_to_device_y(LONG height, LONG y_pm) { return height - 1 - y_pm; }

// A PM rectangle (xLeft/yBottom inclusive, xRight/yTop exclusive, as
// WinFillRect takes it) in an area height pels high, as a device rectangle.
inline DeviceRect pm_rect_to_device(LONG height, const RECTL& rect_pm) {
  DeviceRect r;
  r.m_left = rect_pm.xLeft;
  r.m_right = rect_pm.xRight;
  r.m_top = pm_to_device_y(height, rect_pm.yTop - 1);
  r.m_bottom = pm_to_device_y(height, rect_pm.yBottom) + 1;
  return r;
}

// The reverse of pm_rect_to_device.
inline RECTL device_rect_to_pm(LONG height, const DeviceRect& r) {
  RECTL rect_pm;
  rect_pm.xLeft = r.m_left;
  rect_pm.xRight = r.m_right;
  rect_pm.yTop = pm_to_device_y(height, r.m_top) + 1;
  rect_pm.yBottom = pm_to_device_y(height, r.m_bottom - 1);
  return rect_pm;
}

}  // namespace os2
