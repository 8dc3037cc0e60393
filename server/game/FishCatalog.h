// The fish kinds as the development server's tables use them: hit boxes and multiples read from
// the fish kinds table (the one the art generator draws from), and the part each kind plays in
// the sea (small schools, single fish, big and special fish, bosses, group marks).
#pragma once

#include "game/protocol/FishRecords.h"
#include "game/world/FishKinds.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kelp::server::game {

enum class FishRole {
    Small,      // schools on the small paths
    Medium,     // single fish and pairs on the big paths
    Large,      // big fish on the huge paths
    Special,    // fish with a table-wide effect, on the special paths
    Boss,       // kinds 19–23, now and then, on the huge paths
    GroupMark,  // kinds 27, 28 and 36: announce a group and never swim themselves
};

class FishCatalog {
public:
    static constexpr int kKinds = 42;
    static constexpr uint16_t kTripleMark = kGroupKindTriple;  // a group of three
    static constexpr uint16_t kQuadMark = kGroupKindQuad;      // a group of four
    static constexpr uint16_t kOrbMark = kGroupKindElectric;   // one fish carrying the mark
    static constexpr uint16_t kRingKind = 38;    // its catch takes the fish listed with it

    // From the table's kinds; false with a reason unless it holds exactly the game's 42 kinds.
    bool assign(std::vector<FishKind> kinds, std::string* error);
    bool load(const std::string& path, std::string* error);

    const FishKind& kind(int k) const { return kinds_.at(static_cast<size_t>(k)); }
    int32_t multiple(int k) const { return kind(k).multiple; }
    const std::vector<uint16_t>& kindsOf(FishRole role) const { return byRole_[static_cast<size_t>(role)]; }
    static FishRole roleOf(int k);
    // Members of each group a mark announces.
    static int groupSize(uint16_t mark);

private:
    std::vector<FishKind> kinds_;
    std::vector<uint16_t> byRole_[6];
};

}  // namespace kelp::server::game
