/*
 * Packs rectangles with packShelves and checks the positions it writes back into them, pair by
 * pair, and that it reports failure when they cannot fit.
 */
#include "tools/assetgen/SheetPacker.h"

#include <gtest/gtest.h>

namespace assetgen {
namespace {

// A gap of exactly pad is enough: with pad 2, a box at x 2 and 10 wide clears one at x 14.
bool overlap(const PackRect& a, const PackRect& b, int pad) {
    return a.x < b.x + b.width + pad && b.x < a.x + a.width + pad && a.y < b.y + b.height + pad && b.y < a.y + a.height + pad;
}

TEST(SheetPacker, PlacesEveryRectInsideWithoutOverlap) {
    std::vector<PackRect> rects;
    for (int i = 0; i < 60; ++i) rects.push_back({10 + (i * 37) % 120, 8 + (i * 53) % 90});
    rects.push_back({1280, 720});
    PackResult r = packShelves(rects, 2);
    ASSERT_TRUE(r.ok);
    for (size_t i = 0; i < rects.size(); ++i) {
        EXPECT_GE(rects[i].x, 2);
        EXPECT_GE(rects[i].y, 2);
        EXPECT_LE(rects[i].x + rects[i].width, r.width);
        EXPECT_LE(rects[i].y + rects[i].height, r.height);
        for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(overlap(rects[i], rects[j], 2)) << i << " " << j;
    }
}

TEST(SheetPacker, RefusesWhatCannotFit) {
    std::vector<PackRect> tooWide{{5000, 10}};
    EXPECT_FALSE(packShelves(tooWide, 2, 4096).ok);
    // Area alone rules these out: 40 * 1280 * 720 is 36,864,000, while 4096 * 4096 is 16,777,216.
    std::vector<PackRect> tooMany(40, PackRect{1280, 720});
    EXPECT_FALSE(packShelves(tooMany, 2, 4096).ok);
}

}  // namespace
}  // namespace assetgen
