#pragma once
// The open cells of a grid as few rectangles: runs of open cells along each
// row, where a run that repeats one of the row above grows that rectangle.
// Shared by the drawing's rectangle arithmetic and the GL device's clear
// texel blocks.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace plat {

struct CellRect {
    size_t col = 0, row = 0, cols = 0, rows = 0;
};

// `open(col, row)` tells whether a cell is open.
template <class Open>
std::vector<CellRect> openCellRects(size_t across, size_t down, Open open) {
    std::vector<CellRect> out;
    std::vector<size_t> above;  // rectangles of `out` that reach the row just done
    for (size_t row = 0; row < down; ++row) {
        std::vector<size_t> next;
        for (size_t col = 0; col < across;) {
            if (!open(col, row)) {
                ++col;
                continue;
            }
            size_t end = col;
            while (end < across && open(end, row)) ++end;
            auto same = std::find_if(above.begin(), above.end(),
                                     [&](size_t k) { return out[k].col == col && out[k].cols == end - col; });
            if (same != above.end()) {
                ++out[*same].rows;
                next.push_back(*same);
            } else {
                next.push_back(out.size());
                out.push_back({col, row, end - col, 1});
            }
            col = end;
        }
        above.swap(next);
    }
    return out;
}

}  // namespace plat
