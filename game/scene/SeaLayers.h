// The plain layers of the game scene: the fish layer (every fish node), the bullet layer (every
// bullet, and bomb shells at z 100), the water effect over the background and the broadcast layer
// of the plaza's announcements, whose contents are placed here and filled elsewhere.
#pragma once

#include "engine/scene/Layer.h"

namespace kelp {

class FishLayer : public engine::Layer {
public:
    static FishLayer* create();
};

class BulletLayer : public engine::Layer {
public:
    static constexpr int kBombShellZ = 100;
    static BulletLayer* create();
};

class CWater : public engine::Node {
public:
    static CWater* create();
};

class BroadcastLayer : public engine::Layer {
public:
    static constexpr const char* kName = "BROACAST_NAME";
    static BroadcastLayer* create();
};

}  // namespace kelp
