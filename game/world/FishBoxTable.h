// Hit-box sizes by fish kind (42 kinds). The game configuration from the room server fills the
// process-wide table; until then, and for any kind outside the table, a box is 1600 × 900 and covers
// the whole play area.
#pragma once

#include <array>
#include <cstdint>

namespace kelp {

struct FishBox {
    int32_t width = 1600;
    int32_t height = 900;
};

class FishBoxTable {
public:
    static constexpr int kKinds = 42;
    static constexpr FishBox kDefaultBox{1600, 900};

    // The table the hit tests read unless a fish names another.
    static FishBoxTable& Shared();

    // Kinds of 42 or more never read past the table: they get the default box.
    FishBox Get(uint32_t kind) const { return kind < kKinds ? boxes_[kind] : kDefaultBox; }
    void Set(uint32_t kind, FishBox box) {
        if (kind < kKinds) boxes_[kind] = box;
    }
    void Reset() { boxes_.fill(kDefaultBox); }

private:
    std::array<FishBox, kKinds> boxes_ = MakeDefault();
    static constexpr std::array<FishBox, kKinds> MakeDefault() {
        std::array<FishBox, kKinds> boxes{};
        boxes.fill(kDefaultBox);
        return boxes;
    }
};

}  // namespace kelp
