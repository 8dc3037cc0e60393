#include "game/world/CollisionGrid.h"

#include <algorithm>
#include <cmath>

#include "game/world/Fish.h"

namespace kelp {
int FishCollisionGrid::Column(float x) {
    return std::clamp(static_cast<int>(std::floor(x / kCell)), 0, kColumns - 1);
}

int FishCollisionGrid::Row(float y) {
    return std::clamp(static_cast<int>(std::floor(y / kCell)), 0, kRows - 1);
}

void FishCollisionGrid::Build(const std::vector<const CFish*>& fish) {
    constexpr int kCells = kColumns * kRows;
    fishCount_ = static_cast<int>(fish.size());
    everywhere_.clear();
    cellFish_.clear();
    cellStart_.assign(kCells + 1, 0);

    // Cell ranges of each fish (−1 in c0: in no cell), then a counting sort into cells, which keeps
    // every cell's list in build order.
    std::vector<CellRange>& ranges = ranges_;
    ranges.assign(fish.size(), CellRange{-1, -1, -1, -1});
    for (size_t i = 0; i < fish.size(); ++i) {
        const BoundingBox box = fish[i]->HitBox();
        float minX = box.corners[0].x, maxX = minX, minY = box.corners[0].y, maxY = minY;
        bool finite = true;
        for (const SPoint& c : box.corners) {
            finite = finite && std::isfinite(c.x) && std::isfinite(c.y);
            minX = std::min(minX, c.x);
            maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y);
            maxY = std::max(maxY, c.y);
        }
        // A half size of 0 flattens the box to a segment or a point, which the point test accepts
        // far beyond; NaN corners accept every point. Such fish are tried everywhere.
        const FishBox size = fish[i]->HitBoxSize();
        if (!finite || size.width / 2 == 0 || size.height / 2 == 0) {
            everywhere_.push_back(static_cast<int>(i));
            continue;
        }
        // The point test rounds in single precision: widen the box well beyond its rounding error.
        const float margin = 1.0f + 1e-4f * (maxX - minX + maxY - minY + std::fabs(minX) + std::fabs(minY));
        minX -= margin;
        maxX += margin;
        minY -= margin;
        maxY += margin;
        if (maxX < 0.0f || minX > kWidth || maxY < 0.0f || minY > kHeight) continue;  // never reached
        const CellRange r{Column(minX), Column(maxX), Row(minY), Row(maxY)};
        if (r.c0 == 0 && r.r0 == 0 && r.c1 == kColumns - 1 && r.r1 == kRows - 1) {
            everywhere_.push_back(static_cast<int>(i));
            continue;
        }
        ranges[i] = r;
        for (int row = r.r0; row <= r.r1; ++row)
            for (int col = r.c0; col <= r.c1; ++col) ++cellStart_[row * kColumns + col + 1];
    }
    for (int cell = 0; cell < kCells; ++cell) cellStart_[cell + 1] += cellStart_[cell];
    // Grown with room to spare: the entries of a sea change a little every frame.
    const size_t entries = static_cast<size_t>(cellStart_[kCells]);
    if (cellFish_.capacity() < entries) cellFish_.reserve(entries + entries / 2);
    cellFish_.resize(entries);
    std::vector<int>& fill = fill_;
    fill.assign(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < ranges.size(); ++i) {
        const CellRange& r = ranges[i];
        if (r.c0 < 0) continue;
        for (int row = r.r0; row <= r.r1; ++row)
            for (int col = r.c0; col <= r.c1; ++col)
                cellFish_[static_cast<size_t>(fill[row * kColumns + col]++)] = static_cast<int>(i);
    }
}

void FishCollisionGrid::Candidates(float px, float py, std::vector<int>& out) const {
    out.clear();
    FirstHit(px, py, [&out](int index) {
        out.push_back(index);
        return false;
    });
}

}  // namespace kelp
