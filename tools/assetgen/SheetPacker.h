// Places the frames of one sheet on a texture: shelves of frames sorted by height, a padding
// between frames so that filtering never bleeds a neighbour in.
#pragma once

#include <vector>

namespace assetgen {

struct PackRect {
    int width = 0, height = 0;  // in
    int x = 0, y = 0;           // out
};

struct PackResult {
    int width = 0, height = 0;  // texture size
    bool ok = false;            // false when the frames do not fit maxSide
};

// Packs rects in place. The texture width is a power of two chosen from the total area; the
// height is the rounded-up used height (a multiple of 4).
PackResult packShelves(std::vector<PackRect>& rects, int padding = 2, int maxSide = 4096);

}  // namespace assetgen
