// A set of pels as a list of non-overlapping rectangles (PM rectangles: the
// right and top edges are exclusive). Used for update regions and clipping.
#pragma once
#include <os2.h>

#include <vector>

namespace os2::wm {

bool rect_empty(const RECTL& r);
RECTL rect_intersect(const RECTL& a, const RECTL& b);
RECTL rect_offset(const RECTL& r, LONG dx, LONG dy);

struct Region {
  std::vector<RECTL> m_rects;

  bool empty() const { return m_rects.empty(); }
  void clear() { m_rects.clear(); }
  void add(const RECTL& r);
  void subtract(const RECTL& r);
  void subtract(const Region& other);
  void intersect(const RECTL& r);
  void offset(LONG dx, LONG dy);
  bool intersects(const RECTL& r) const;
  // The smallest rectangle holding the region (empty when the region is).
  RECTL bounds() const;
};

}  // namespace os2::wm
