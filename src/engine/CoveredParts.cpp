#include "engine/CoveredParts.h"

#include <algorithm>
#include <cmath>

#include "platform/CellRuns.h"

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

std::vector<PixelRect> subtractRects(const PixelRect& area, const std::vector<PixelRect>& holes) {
    std::vector<PixelRect> out;
    if (area.empty()) return out;
    // A grid over every edge inside the area; each cell is wholly inside or
    // wholly outside every hole.
    std::vector<int> xs{area.left, area.right}, ys{area.top, area.bottom};
    std::vector<PixelRect> inside;
    for (const PixelRect& h : holes) {
        PixelRect c = intersect(h, area);
        if (c.empty()) continue;
        inside.push_back(c);
        xs.push_back(c.left), xs.push_back(c.right);
        ys.push_back(c.top), ys.push_back(c.bottom);
    }
    if (inside.empty()) return {area};
    for (std::vector<int>* v : {&xs, &ys}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    const size_t nx = xs.size() - 1, ny = ys.size() - 1;
    std::vector<char> covered(nx * ny, 0);
    const auto index = [](const std::vector<int>& v, int at) {
        return static_cast<size_t>(std::lower_bound(v.begin(), v.end(), at) - v.begin());
    };
    for (const PixelRect& c : inside)
        for (size_t j = index(ys, c.top); j < index(ys, c.bottom); ++j)
            for (size_t i = index(xs, c.left); i < index(xs, c.right); ++i) covered[j * nx + i] = 1;
    const auto open = [&](size_t i, size_t j) { return !covered[j * nx + i]; };
    for (const plat::CellRect& c : plat::openCellRects(nx, ny, open))
        out.push_back({xs[c.col], ys[c.row], xs[c.col + c.cols], ys[c.row + c.rows]});
    return out;
}

PixelRect surelyCovered(const CoverEdges& e) {
    // Pixel i has its centre at i + 0.5. A centre on an edge, or a hair
    // from it, is left out: rounding must not decide what counts.
    constexpr float kMargin = 1.0f / 64.0f;  // the rasterizer snaps to 1/256
    const auto first = [](float edge) { return static_cast<int>(std::ceil(edge + kMargin - 0.5f)); };
    const auto last = [](float edge) { return static_cast<int>(std::floor(edge - kMargin - 0.5f)); };
    return {first(e.left + e.insetLeft), first(e.top + e.insetTop), last(e.right - e.insetRight) + 1,
            last(e.bottom - e.insetBottom) + 1};
}

double areaInside(const float (&corners)[4][2], const PixelRect& r) {
    if (r.empty()) return 0.0;
    struct Point {
        double x, y;
    };
    // Each cut by a side adds at most one corner: 4 + 4.
    struct Polygon {
        Point at[8];
        size_t size = 0;
    } poly;
    for (const auto& c : corners) poly.at[poly.size++] = {c[0], c[1]};
    // Cut by each side of the rectangle in turn: `inside(p)` >= 0 keeps.
    const auto cut = [&poly](auto inside) {
        Polygon out;
        for (size_t i = 0; i < poly.size; ++i) {
            const Point a = poly.at[i], b = poly.at[(i + 1) % poly.size];
            const double da = inside(a), db = inside(b);
            if (da >= 0) out.at[out.size++] = a;
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                out.at[out.size++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
            }
        }
        poly = out;
    };
    cut([&](Point p) { return p.x - r.left; });
    cut([&](Point p) { return r.right - p.x; });
    cut([&](Point p) { return p.y - r.top; });
    cut([&](Point p) { return r.bottom - p.y; });
    double twice = 0.0;
    for (size_t i = 0; i < poly.size; ++i) {
        const Point a = poly.at[i], b = poly.at[(i + 1) % poly.size];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2.0;
}
