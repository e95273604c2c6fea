#pragma once
// The parts of a large quad that later opaque quads hide wholly, left out so
// that a software renderer shades fewer pixels: rectangle arithmetic in
// back-buffer pixels.

#include <vector>

// Back-buffer pixels, top-left origin, right and bottom excluded.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    long long area() const { return empty() ? 0 : static_cast<long long>(right - left) * (bottom - top); }
};

PixelRect intersect(const PixelRect& a, const PixelRect& b);

// `area` less every hole, as disjoint rectangles.
std::vector<PixelRect> subtractRects(const PixelRect& area, const std::vector<PixelRect>& holes);

// A quad's edges in back-buffer pixels (fractional), and by how much each
// side must be trimmed before its pixels count as surely covered.
struct CoverEdges {
    float left = 0, top = 0, right = 0, bottom = 0;
    float insetLeft = 0, insetTop = 0, insetRight = 0, insetBottom = 0;
};

// The pixels whose centres lie inside the edges less the insets.
PixelRect surelyCovered(const CoverEdges& e);

// The area of a convex polygon (four corners in order, back-buffer pixels)
// inside a rectangle.
double areaInside(const float (&corners)[4][2], const PixelRect& r);
