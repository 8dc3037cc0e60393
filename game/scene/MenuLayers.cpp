#include "game/scene/MenuLayers.h"

namespace kelp {

RightMenuLayer* RightMenuLayer::create() { return engine::createAutoreleased<RightMenuLayer>(); }

void RightMenuLayer::onRefreshItem(int itemId, int count) { counts_[itemId] = count; }

void RightMenuLayer::onAddBomb(int skillId, int count) { counts_[skillId] += count; }

void RightMenuLayer::onLaserFireSuc() {
    ++laserShots_;
    auto it = counts_.find(1002);
    if (it != counts_.end() && it->second > 0) --it->second;
}

bool RightMenuLayer::handleBackKey() { return true; }

int RightMenuLayer::countOf(int itemId) const {
    const auto it = counts_.find(itemId);
    return it == counts_.end() ? 0 : it->second;
}

TopLeftMenuLayer* TopLeftMenuLayer::create(int gameType) { return engine::createAutoreleased<TopLeftMenuLayer>(gameType); }

bool TopLeftMenuLayer::init(int /*gameType*/) { return Layer::init(); }

}  // namespace kelp
