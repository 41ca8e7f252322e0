// Rectangle-list regions. add() first removes what the new rectangle covers,
// so the list never overlaps and a pel belongs to at most one rectangle.
#include "pm/core/region.h"

#include <algorithm>

namespace os2::wm {

// Works on plain RECTL values, a region being only a list of them. The changes that take area away
// run each stored rectangle through rect_intersect, collect what is left in a new list and swap
// that in. Empty rectangles are turned away before they are stored, so an empty list means an
// empty region.
bool rect_empty(const RECTL& r) { return r.xRight <= r.xLeft || r.yTop <= r.yBottom; }

RECTL rect_intersect(const RECTL& a, const RECTL& b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
          std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
  // Rectangles that only touch share no pel: {0,0,10,10} and {10,0,20,10} give xLeft = xRight =
  // 10, which becomes all zeros here.
  if (rect_empty(r)) r = RECTL{0, 0, 0, 0};
  return r;
}

RECTL rect_offset(const RECTL& r, LONG dx, LONG dy) {
  return RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

// Pieces of a that lie outside b: at most four bands.
static void cut(const RECTL& a, const RECTL& b, std::vector<RECTL>& out) {
  RECTL in = rect_intersect(a, b);
  if (rect_empty(in)) {
    out.push_back(a);
    return;
  }
  // The upper and lower bands take the full width of a, the side bands only the height of in, so
  // the pieces never overlap. Cutting {3,3,6,6} out of {0,0,10,10} gives {0,6,10,10}, {0,0,10,3},
  // {0,3,3,6} and {6,3,10,6}. When b covers a, nothing is pushed.
  if (a.yTop > in.yTop) out.push_back(RECTL{a.xLeft, in.yTop, a.xRight, a.yTop});
  if (in.yBottom > a.yBottom) out.push_back(RECTL{a.xLeft, a.yBottom, a.xRight, in.yBottom});
  if (in.xLeft > a.xLeft) out.push_back(RECTL{a.xLeft, in.yBottom, in.xLeft, in.yTop});
  if (a.xRight > in.xRight) out.push_back(RECTL{in.xRight, in.yBottom, a.xRight, in.yTop});
}

void Region::add(const RECTL& r) {
  if (rect_empty(r)) return;
  subtract(r);
  m_rects.push_back(r);
}

void Region::subtract(const RECTL& r) {
  if (rect_empty(r) || m_rects.empty()) return;
  std::vector<RECTL> out;
  for (const RECTL& a : m_rects) cut(a, r, out);
  m_rects.swap(out);
}

void Region::subtract(const Region& other) {
  for (const RECTL& r : other.m_rects) subtract(r);
}

void Region::intersect(const RECTL& r) {
  std::vector<RECTL> out;
  for (const RECTL& a : m_rects) {
    RECTL in = rect_intersect(a, r);
    if (!rect_empty(in)) out.push_back(in);
  }
  m_rects.swap(out);
}

void Region::offset(LONG dx, LONG dy) {
  for (RECTL& a : m_rects) a = rect_offset(a, dx, dy);
}

bool Region::intersects(const RECTL& r) const {
  for (const RECTL& a : m_rects)
    if (!rect_empty(rect_intersect(a, r))) return true;
  return false;
}

RECTL Region::bounds() const {
  if (m_rects.empty()) return RECTL{0, 0, 0, 0};
  // Starts from a stored rectangle because zeros would pull in the origin: {5,5,8,8} alone would
  // give {0,0,8,8}.
  RECTL b = m_rects[0];
  for (const RECTL& a : m_rects) {
    b.xLeft = std::min(b.xLeft, a.xLeft);
    b.yBottom = std::min(b.yBottom, a.yBottom);
    b.xRight = std::max(b.xRight, a.xRight);
    b.yTop = std::max(b.yTop, a.yTop);
  }
  return b;
}

}  // namespace os2::wm
