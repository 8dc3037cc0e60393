// Broad phase of the collision pass: a uniform grid over the 1280 × 720 area, rebuilt every frame
// from the fish in registry (id) order. A query walks, in that same order, only the fish whose box
// can hold the point, so the first fish a hit test accepts is the one the plain loop over every
// fish would find.
#pragma once

#include <cstdint>
#include <vector>

namespace kelp {

class CFish;

class FishCollisionGrid {
public:
    static constexpr float kWidth = 1280.0f;
    static constexpr float kHeight = 720.0f;
    static constexpr float kCell = 64.0f;
    static constexpr int kColumns = 20;
    static constexpr int kRows = 12;

    // Records the boxes of these fish, in this order, at their current positions.
    void Build(const std::vector<const CFish*>& fish);

    // The first index (in build order) for which hit(index) is true, trying only fish whose box may
    // hold (px, py); −1 when there is none. `hit` must be false whenever the fish's box does not hold
    // the point (as for BulletHitTest, BombHitTest and PosHitTest).
    template <typename Hit>
    int FirstHit(float px, float py, Hit&& hit) const;

    // The indexes FirstHit would try for this point, ascending.
    void Candidates(float px, float py, std::vector<int>& out) const;

private:
    bool InGrid(float px, float py) const { return px >= 0.0f && px <= kWidth && py >= 0.0f && py <= kHeight; }
    static int Column(float x);
    static int Row(float y);

    struct CellRange {
        int c0, c1, r0, r1;  // c0 < 0: in no cell
    };

    int fishCount_ = 0;
    std::vector<int> cellStart_;  // kColumns × kRows + 1 offsets into cellFish_
    std::vector<int> cellFish_;
    std::vector<int> everywhere_;  // fish tried at every point: degenerate, huge or non-finite boxes
    // Scratch of Build, kept so that rebuilding every frame allocates nothing once sizes settle.
    std::vector<CellRange> ranges_;
    std::vector<int> fill_;
};

template <typename Hit>
int FishCollisionGrid::FirstHit(float px, float py, Hit&& hit) const {
    if (cellStart_.empty() || !InGrid(px, py)) {  // not built yet, or off the grid
        for (int i = 0; i < fishCount_; ++i)
            if (hit(i)) return i;
        return -1;
    }
    const int cell = Row(py) * kColumns + Column(px);
    const int* a = cellFish_.data() + cellStart_[cell];
    const int* aEnd = cellFish_.data() + cellStart_[cell + 1];
    const int* b = everywhere_.data();
    const int* bEnd = b + everywhere_.size();
    while (a != aEnd || b != bEnd) {
        const int next = (b == bEnd || (a != aEnd && *a < *b)) ? *a++ : *b++;
        if (hit(next)) return next;
    }
    return -1;
}

}  // namespace kelp
