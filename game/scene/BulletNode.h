// The bullets on screen: CBulletNode is a CBullet and a node of the bullet layer, flying and
// bouncing every frame until the collision pass nets it; NetNode is the net it opens where it hits
// (two, three or four nets by the barrels of the cannon that fired it); CBombBulletNode is a bomb
// shell homing on its target fish, which blasts on contact or at the edge and reports the target.
#pragma once

#include "engine/scene/Node.h"
#include "game/world/Bomb.h"
#include "game/world/Bullet.h"

#include <cstdint>

namespace engine {
class Sprite;
}

namespace kelp {

// The screen point of a bullet's or shell's world point (y down), not snapped.
engine::Vec2 BulletScreenPoint(float worldX, float worldY);

class NetNode : public engine::Node {
public:
    static constexpr int kNets = 4;
    static NetNode* create();
    bool init() override;
    // Every shown net takes "net_%d.png" of the cannon type; 3 barrels: a triangle, 4: a square,
    // any other count: two side by side.
    void setNodeFrame(int cannonType, int barrels);
};

class CBulletNode : public CBullet, public engine::Node {
public:
    enum State { kFlying = 1, kNetted = 2 };

    static CBulletNode* create();
    bool init() override;

    // After id, chair, kind (the cannon type), barrels, multiple, position, rotation and speed.
    void onStartFlying();
    void update(float dt) override;
    // Opens the net once: the bullet stops and hides, the net springs open, then the node goes.
    void CaseNetEx();
    void CaseNet() { CaseNetEx(); }
    void onRemove();
    bool isFlying() const { return state_ == kFlying; }
    bool CanRemove() const { return state_ != kFlying; }

    void setBarrelCount(int barrels) { barrels_ = barrels; }
    int getBarrelCount() const { return barrels_; }
    engine::Sprite* bulletSprite() const { return sprite_; }
    NetNode* net() const { return net_; }

private:
    void placeOnScreen();

    engine::Sprite* sprite_ = nullptr;
    State state_ = kFlying;
    NetNode* net_ = nullptr;
    int barrels_ = 2;
};

class CBombBulletNode : public CBomb, public engine::Node {
public:
    enum State { kFlying = 1, kExploded = 2 };

    static CBombBulletNode* create();
    bool init() override;

    // After id, position, rotation and speed.
    void onStartFlying(int skillId, uint32_t targetFishId, int chair);
    void update(float dt) override;
    // Explodes once: the blast plays, then the bomb state of the owner ends and the node goes.
    void CaseNet();
    bool isFlying() const { return state_ == kFlying; }
    bool CanRemove() const { return state_ != kFlying; }

    int getOwnerChair() const { return owner_; }
    int getSkillId() const { return skill_; }

private:
    void placeOnScreen();
    void onBlastEnd();

    engine::Sprite* shell_ = nullptr;
    State state_ = kFlying;
    int owner_ = -1;
    int skill_ = 0;
};

}  // namespace kelp
