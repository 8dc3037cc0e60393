/*
 * Creates the process-wide size table on first use, with default boxes.
 */
#include "game/world/FishBoxTable.h"

namespace kelp {

FishBoxTable& FishBoxTable::Shared() {
    static FishBoxTable table;
    return table;
}

}  // namespace kelp
