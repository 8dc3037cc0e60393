/*
 * Moves a fish along a shared path and tests points against its oriented box. CaclutePath has to
 * run after the path type and index are set; until then the fish holds the empty path and its
 * first unpaused update ends it. Each update turns time into distance, uses up the start delay and
 * asks the path walk for a pose, from which HitBox is later built.
 */
#include "game/world/Fish.h"

#include "game/world/Bomb.h"
#include "game/world/Bullet.h"
#include "game/world/MathAide.h"
#include "game/world/PathManager.h"

namespace kelp {

CFish::CFish() : path_(CPathManager::EmptyPath()) {}

void CFish::CaclutePath() { CaclutePath(*CPathManager::GetInstance()); }

void CFish::CaclutePath(const CPathManager& store) {
    path_ = store.GetSharedPaths(pathType_, pathIndex_);
    pathLength_ = path_->totalLength;
    // The cursor belongs to the old path. Distance travelled and delay are left as they are.
    cursor_.Reset();
    // A path the store does not hold is the empty one: such a fish ends at once.
    atEnd_ = path_->points.empty();
}

void CFish::OnUpdate(float dt) {
    // Returning before the distance grows also freezes the start delay.
    if (paused_) return;
    if (path_->points.empty()) {
        atEnd_ = true;
        return;
    }
    travelled_ += dt * speed_ * 100.0f;
    if (delay_ > 0.0f) {
        // Held back (off screen where it was spawned) for delay × 120 travel units.
        if (travelled_ < delay_ * 120.0f) return;
        // The overshoot is carried onto the path: with delay 0.5, reaching 63 units leaves 3 after
        // the 60 held back.
        travelled_ = static_cast<float>(static_cast<double>(travelled_) - static_cast<double>(delay_) * 120.0);
        delay_ = 0.0f;
    }
    const PathPose pose = referenceWalk_ ? WalkFromStart(*path_, offset_, pathLength_, travelled_)
                                         : cursor_.Walk(*path_, offset_, pathLength_, travelled_);
    if (pose.atEnd) atEnd_ = true;
    x_ = pose.position.x;
    y_ = pose.position.y;
    // Undoes the stored 90 − heading: a stored angle of 90 gives rotation 0, facing right.
    rotation_ = 90.0f - pose.angle;
}

bool CFish::EndPath() { return atEnd_; }

FishBox CFish::HitBoxSize() const { return (boxes_ ? *boxes_ : FishBoxTable::Shared()).Get(kind_); }

BoundingBox CFish::HitBox() const {
    const FishBox size = HitBoxSize();
    BoundingBox box;
    box.CreateBoundingBox(size.width, size.height, x_, y_, rotation_);
    return box;
}

bool CFish::BulletHitTest(CBullet* bullet) {
    if (!bullet || !IsLive()) return false;
    return HitBox().ComputeCollision(bullet->GetX(), bullet->GetY());
}

bool CFish::BombHitTest(CBomb* bomb) {
    if (!bomb || !IsLive()) return false;
    return HitBox().ComputeCollision(bomb->GetX(), bomb->GetY());
}

bool CFish::NetHitTest(CBullet* bullet) {
    if (!bullet || !IsLive()) return false;
    const BoundingBox box = HitBox();
    for (const SPoint& corner : box.corners) {
        if (CMathAide::CalcDistance(corner.x, corner.y, bullet->GetX(), bullet->GetY()) < bullet->GetNetRadius())
            return true;
    }
    // Catches a net centred inside a box whose corners are all out of its reach.
    return box.ComputeCollision(bullet->GetX(), bullet->GetY());
}

bool CFish::PosHitTest(SPoint point) { return HitBox().ComputeCollision(point.x, point.y); }

}  // namespace kelp
