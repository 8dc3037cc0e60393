// The controller's frame: the tide's sweep, the screen shake, the registry sweep and the collision
// pass that nets bullets and reports the fish under each net.
#include "game/logic/ClientKernelSink.h"

#include "game/scene/BulletNode.h"
#include "game/scene/FishNode.h"
#include "game/scene/GameScene.h"
#include "game/scene/SceneManagerEx.h"

#include <algorithm>
#include <cstdlib>

namespace kelp {

namespace {
constexpr float kShakeStep = 1.0f / 30.0f;
constexpr int kShakeSteps = 20;
constexpr float kTideSpeedUp = 10.0f;

// 10 … 14 units, either way with equal chance.
float shakeOffset() {
    const long r = lrand48();
    const float jump = 10.0f + static_cast<float>(lrand48() % 5);
    return (r % 2 == 0) ? jump : -jump;
}
}  // namespace

void ClientKernelSink::OnUpdate(float dt) {
    if (IClientKernel::get() == nullptr || scene_ == nullptr) return;
    const bool switching = sceneManager_ && sceneManager_->isSwitching();
    tideRunning_ = switching;
    updateCanFire();
    if (switching && (!fish_.empty() || !bullets_.empty())) {
        // The tide sweeps the old sea away: fish rush off along their paths, bullets go.
        clearList_.clear();
        for (auto& [id, fish] : fish_) {
            fish->SetPaused(false);
            fish->SetSpeed(fish->GetSpeed() * kTideSpeedUp);
        }
        onClearBullet();
        fish_.Clear();
        screenClears_.clear();
    }
    UpdateShakeScreen(dt);
    scene_->OnShakePreen(shake_.x, shake_.y);

    for (auto it = fish_.begin(); it != fish_.end();) {
        CFishNode* fish = it->second;
        if (!fish->EndPath() && !fish->IsDead()) {
            ++it;
            continue;
        }
        it = fish_.entities().erase(it);
        fish->onRemove();
    }
    CheckCasting();
}

void ClientKernelSink::updateCanFire() { canFire_ = !tideRunning_ && cannonAllowed_ && contestOpen_; }

void ClientKernelSink::ShakeScreen() { shake_ = Shake{true, 0, -1.0f, 0.0f, 0.0f}; }

void ClientKernelSink::UpdateShakeScreen(float dt) {
    if (!shake_.running) return;
    if (shake_.time < 0)
        shake_.time = 0;
    else
        shake_.time += dt;
    while (shake_.time >= kShakeStep) {
        shake_.time -= kShakeStep;
        if (++shake_.step >= kShakeSteps) {
            shake_.running = false;
            shake_.x = shake_.y = 0.0f;
            return;
        }
        shake_.x = shakeOffset();
        shake_.y = shakeOffset();
    }
}

void ClientKernelSink::CheckCasting() {
    for (uint32_t id : clearList_) fish_.DeleteEntity(id);
    clearList_.clear();
    removedBullets_.clear();
    if (bullets_.empty()) return;

    // The fish in id order, and the grid over them once a bullet is in flight.
    bool built = false;
    for (auto& [bulletId, flying] : bullets_) {
        CBulletNode* const bullet = flying;  // a name the hit test below can capture
        if (!bullet->isFlying()) continue;
        if (!built) {
            passFish_.clear();
            passNodes_.clear();
            for (auto& [fishId, fish] : fish_) {
                passFish_.push_back(fish);
                passNodes_.push_back(fish);
            }
            if (!referenceCollision_) grid_.Build(passFish_);
            built = true;
        }
        auto hits = [&](int i) {
            CFishNode* fish = passNodes_[static_cast<size_t>(i)];
            return fish->GetStatus() != FISH_STATUS_DYING && fish->BulletHitTest(bullet);
        };
        int hit = -1;
        if (referenceCollision_) {
            for (int i = 0; i < static_cast<int>(passNodes_.size()) && hit < 0; ++i)
                if (hits(i)) hit = i;
        } else {
            hit = grid_.FirstHit(bullet->GetX(), bullet->GetY(), hits);
        }
        if (hit < 0) continue;

        bullet->CaseNetEx();
        removedBullets_.push_back(bulletId);
        CMD_C_CATCH_FISH request;
        request.dwBulletID = bulletId;
        int found = 0;
        int32_t leader = 0;
        bool grouped = false;
        collectNetCandidates(bullet->GetX(), bullet->GetY(), bullet->GetNetRadius());
        for (int index : netCandidates_) {
            CFishNode* fish = passNodes_[static_cast<size_t>(index)];
            if (found == kCatchRequestFish) break;
            if (!fish->NetHitTest(bullet)) continue;
            const int special = fish->getSpecial();
            if (fish->GetGroup() != -1 && special >= 3 && special <= 5) {
                // A group is caught through its leader.
                leader = fish->getSpecialGroup();
                grouped = true;
                request.dwFishIDs[found++] = static_cast<uint32_t>(leader);
            } else {
                request.dwFishIDs[found++] = fish->GetId();
            }
        }
        if (grouped)
            for (CFishNode* fish : passNodes_)
                if (fish->getSpecialGroup() == leader) fish->onStartColorBlend();
        // Every bullet nets on every screen; only its shooter's reports it (the server knows a
        // bullet by its shooter and refuses it from anyone else).
        if (bullet->GetChairID() == GetMeChairID()) Send(request);
    }
    for (uint32_t id : removedBullets_) bullets_.DeleteEntity(id);
}

// The fish a net at (px, py) can cover, in id order: a covered fish has a corner within the radius
// or holds the point, so its box meets the square of the radius around the point, and the grid
// lists it in a cell under one of the square's nine probe points (cells are wider than a net).
// Probes off the grid list every fish. Without the grid (or for a net wider than a cell), all fish.
void ClientKernelSink::collectNetCandidates(float px, float py, float radius) {
    netCandidates_.clear();
    const int count = static_cast<int>(passNodes_.size());
    if (referenceCollision_ || !(radius >= 0.0f && radius <= FishCollisionGrid::kCell)) {
        for (int i = 0; i < count; ++i) netCandidates_.push_back(i);
        return;
    }
    if (netStamps_.size() < passNodes_.size()) netStamps_.resize(passNodes_.size(), 0);
    if (++netStamp_ == 0) {  // the stamps wrapped: start them afresh
        std::fill(netStamps_.begin(), netStamps_.end(), 0u);
        netStamp_ = 1;
    }
    for (float dy : {-radius, 0.0f, radius})
        for (float dx : {-radius, 0.0f, radius})
            grid_.FirstHit(px + dx, py + dy, [this](int i) {
                uint32_t& stamp = netStamps_[static_cast<size_t>(i)];
                if (stamp != netStamp_) {
                    stamp = netStamp_;
                    netCandidates_.push_back(i);
                }
                return false;
            });
    std::sort(netCandidates_.begin(), netCandidates_.end());
}

}  // namespace kelp
