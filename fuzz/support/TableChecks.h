// What must hold of the fishing game's controller after every step of a client fuzzer: its
// registries hold only nodes of its own scene's layers, each under its own id, and nothing at all
// without a scene.
#pragma once

#include <cstdlib>

#include "game/logic/ClientKernelSink.h"
#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/SeaLayers.h"

namespace fuzzsupport {

inline void checkTableRegistries() {
    kelp::ClientKernelSink* game = kelp::ClientKernelSink::GetInstance();
    kelp::GameScene* scene = game->GetGameScene();
    if (scene == nullptr) {
        if (!game->GetFishManagerMap().empty() || !game->GetBulletManagerMap().empty()) std::abort();
        return;
    }
    for (auto& [id, fish] : game->GetFishManagerMap())
        if (fish->GetId() != id || fish->getParent() != scene->getFishLayer()) std::abort();
    for (auto& [id, bullet] : game->GetBulletManagerMap())
        if (bullet->GetId() != id || bullet->getParent() != scene->getBulletLayer()) std::abort();
}

}  // namespace fuzzsupport
