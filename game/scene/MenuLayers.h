// The two menus over the sea: the skill menu on the right edge (RightMenuLayer, absent in PK
// games) and the top-left menu (TopLeftMenuLayer). The game logic calls them when an item drops,
// bombs are bought or refunded, the laser is fired and the beginner guide moves on. Today they keep
// the owned counts; their buttons, cooldowns and the guide come with the skill menu's issue.
#pragma once

#include "engine/scene/Layer.h"

#include <cstdint>
#include <map>

namespace kelp {

class RightMenuLayer : public engine::Layer {
public:
    static RightMenuLayer* create();

    void onRefreshItem(int itemId, int count);
    void onAddBomb(int skillId, int count);
    void onLaserFireSuc();
    void onGuideById() { ++guideSteps_; }
    // The back key: asks to leave the table; always handled.
    bool handleBackKey();

    int countOf(int itemId) const;
    int guideSteps() const { return guideSteps_; }
    int laserShots() const { return laserShots_; }

private:
    std::map<int, int> counts_;
    int guideSteps_ = 0;
    int laserShots_ = 0;
};

class TopLeftMenuLayer : public engine::Layer {
public:
    static TopLeftMenuLayer* create(int gameType);
    using engine::Layer::init;
    bool init(int gameType);

    void onRefreshDiamond() { ++diamondRefreshes_; }
    int diamondRefreshes() const { return diamondRefreshes_; }

private:
    int diamondRefreshes_ = 0;
};

}  // namespace kelp
