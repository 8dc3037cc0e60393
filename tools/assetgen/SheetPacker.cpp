#include "tools/assetgen/SheetPacker.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen {

namespace {

// Shelf placement at a given width; returns the used height or -1 when a rect is too wide.
int placeAt(std::vector<PackRect>& rects, const std::vector<size_t>& order, int width, int padding) {
    int x = padding, y = padding, shelf = 0;
    for (size_t i : order) {
        PackRect& r = rects[i];
        if (r.width + 2 * padding > width) return -1;
        if (x + r.width + padding > width) {
            y += shelf + padding;
            x = padding;
            shelf = 0;
        }
        r.x = x;
        r.y = y;
        x += r.width + padding;
        shelf = std::max(shelf, r.height);
    }
    return y + shelf + padding;
}

}  // namespace

PackResult packShelves(std::vector<PackRect>& rects, int padding, int maxSide) {
    PackResult result;
    if (rects.empty()) {
        result.width = result.height = 4;
        result.ok = true;
        return result;
    }
    std::vector<size_t> order(rects.size());
    std::iota(order.begin(), order.end(), 0);
    // Tallest first, then widest, then by input order, so the result is the same every run.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (rects[a].height != rects[b].height) return rects[a].height > rects[b].height;
        return rects[a].width > rects[b].width;
    });
    double area = 0;
    int widest = 0;
    for (auto& r : rects) {
        area += double(r.width + padding) * (r.height + padding);
        widest = std::max(widest, r.width + 2 * padding);
    }
    int width = 64;
    while (width < widest || double(width) * width < area * 1.15) width *= 2;
    // Try the square-ish width first, then wider ones when the result is too tall.
    for (; width <= maxSide; width *= 2) {
        int used = placeAt(rects, order, width, padding);
        if (used < 0) continue;
        int height = (used + 3) / 4 * 4;
        if (height <= maxSide && height <= width * 2) {
            result.width = width;
            result.height = height;
            result.ok = true;
            return result;
        }
    }
    return result;
}

}  // namespace assetgen
