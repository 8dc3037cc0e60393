// CFishNode: a fish on screen. It is a CFish (path, movement, hit tests) and a node of the fish
// layer: a body playing the kind's swimming animation, an effect sprite for its death, the group
// and ring decorations, lock markers per chair and the bomb-target marker. Every frame it moves
// along its path and is drawn at its whole-unit world position; caught, it plays its death, pays
// out through the reward display and clears its group or the table.
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/CatchRecords.h"
#include "game/world/Fish.h"

#include <array>
#include <cstdint>

namespace engine {
class Sprite;
}

namespace kelp {

class CBomb;
class CBullet;

// Fish kinds with a meaning of their own.
inline constexpr int kFirstBossKind = 19;
inline constexpr int kLastBossKind = 23;
inline constexpr int kScreenClearKind = 31;  // clears the table when it dies
inline constexpr int kMapFishKind = 30;
inline constexpr int kCardFishKind = 32;
inline constexpr int kLampFishKind = 37;
inline bool IsBossKind(int kind) { return kind >= kFirstBossKind && kind <= kLastBossKind; }

// The screen point of a world point (y down) at whole units, as fish are drawn.
engine::Vec2 FishScreenPoint(float worldX, float worldY);

class CFishNode : public CFish, public engine::Node {
public:
    static constexpr int kChairs = 4;
    static constexpr int kBombMarkerTag = 1111;
    static constexpr int kGroupRingTag = 100;

    static CFishNode* create();
    bool init() override;

    // Builds the sprites, copies the path and starts moving; once, after the spawn's fields.
    void onStartSwing();
    void update(float dt) override;

    void onLocked(int chair);
    void unLocked(int chair);
    void OnBombLock();
    void setFishVisible(bool visible);
    // Net-hit flash (magenta) and laser-hit flash (grey), 0.2 s each.
    void onStartColorBlend();
    void onStartWhiteBlend();

    void CatchFish(const CMD_S_CATCH_FISH& record);
    void CatchLightFish(const CMD_S_CATCH_FISH& record);
    bool IsDead() const { return GetStatus() == FISH_STATUS_DEAD; }
    void onRemove();

    bool NetHitTest(CBullet* bullet) override;
    bool BulletHitTest(CBullet* bullet) override;
    bool BombHitTest(CBomb* bomb) override;

    int32_t getSpecial() const { return special_; }
    void setSpecial(int32_t special) { special_ = special; }
    int32_t getSpecialGroup() const { return specialGroup_; }
    void setSpecialGroup(int32_t leader) { specialGroup_ = leader; }
    bool isLocked() const { return locked_; }
    int32_t getRing() const { return ring_; }
    void setRing(int32_t ring) { ring_ = ring; }

    engine::Sprite* body() const { return body_; }
    engine::Sprite* effect() const { return effect_; }
    engine::Sprite* bombMarker() const { return bombMarker_; }
    engine::Sprite* lockMarker(int chair) const { return chair >= 0 && chair < kChairs ? lockMarkers_[chair] : nullptr; }
    // The death animation's name and scale and how many times it plays, by the fish's kind and group.
    struct Death {
        const char* animation;  // "dfish_%d" stands for the kind's own
        float scale;
        int times;
    };
    Death deathOf() const;

private:
    // The box of the fish's kind where the fish is now, built once per pose: the collision pass
    // tests every flying bullet against it. With its corners' bounds, widened past rounding, for a
    // quick miss (not for a box flattened to a line or a point, which its test accepts far away).
    struct PoseBox {
        float x = 0, y = 0, rotation = 0;
        FishBox size{0, 0};
        BoundingBox box;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool quickMiss = false;
        bool built = false;
    };
    const PoseBox& poseBox();

    void placeOnScreen();
    void releaseLocks();
    void CatchFishPlaySound();
    void onDeathEnd();
    void showRewards(const CMD_S_CATCH_FISH& record);

    engine::Sprite* body_ = nullptr;
    engine::Sprite* effect_ = nullptr;
    engine::Sprite* bombMarker_ = nullptr;
    std::array<engine::Sprite*, kChairs> lockMarkers_{};
    int32_t special_ = 0;       // 3, 4: a member of a group of kind 27 or 28; 5: of the electric group
    int32_t specialGroup_ = 0;  // the group's leader id
    bool locked_ = false;
    int32_t ring_ = 0;
    engine::Sprite* lamp_ = nullptr;
    PoseBox poseBox_;
};

}  // namespace kelp
