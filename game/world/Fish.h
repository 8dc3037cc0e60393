// A fish: follows its path from the path store at 100 world units a second per unit of speed, after
// an optional start delay, and answers the hit tests of bullets, bomb shells, nets and points with
// its kind's oriented box. The fish shares the store's points and adds its offset as it reads them.
#pragma once

#include <cstdint>
#include <memory>

#include "game/world/BoundingBox.h"
#include "game/world/Entity.h"
#include "game/world/FishBoxTable.h"
#include "game/world/MovePath.h"
#include "game/world/PathWalk.h"

namespace kelp {

class CBomb;
class CBullet;
class CPathManager;

enum FISH_STATUS : int32_t {
    FISH_STATUS_LIVE = 1,   // swimming, can be hit
    FISH_STATUS_DYING = 2,  // caught, death animation running; ignored by the hit tests but PosHitTest
    FISH_STATUS_DEAD = 3,   // removed at the next registry sweep
};

class CFish : public CEntity {
public:
    CFish();

    void OnUpdate(float dt) override;
    virtual bool EndPath();
    virtual bool BulletHitTest(CBullet* bullet);
    virtual bool BombHitTest(CBomb* bomb);
    virtual bool NetHitTest(CBullet* bullet);
    virtual bool PosHitTest(SPoint point);

    // Takes the path named by path type and index from the store (the process-wide one by default).
    void CaclutePath();
    void CaclutePath(const CPathManager& store);

    void SetOffest(SPoint offset) { offset_ = offset; }
    SPoint GetOffest() const { return offset_; }
    void SetDelay(float delay) { delay_ = delay; }
    float GetDelay() const { return delay_; }
    void SetPathType(int32_t type) { pathType_ = type; }
    int32_t GetPathType() const { return pathType_; }
    void SetPathIndex(int32_t index) { pathIndex_ = index; }
    int32_t GetPathIndex() const { return pathIndex_; }
    void SetTravelled(float travelled) { travelled_ = travelled; }
    float GetTravelled() const { return travelled_; }
    void SetMultiple(int32_t multiple) { multiple_ = multiple; }
    int32_t GetMultiple() const { return multiple_; }
    void setStatus(FISH_STATUS status) { status_ = status; }
    FISH_STATUS GetStatus() const { return status_; }
    float GetPathLength() const { return pathLength_; }
    const MovePoints& GetPath() const { return *path_; }

    // The hit tests read this table (the shared one unless set; null restores it).
    void SetBoxTable(const FishBoxTable* table) { boxes_ = table; }
    // The width and height of the fish's kind.
    FishBox HitBoxSize() const;
    // The box of the fish's kind at its position and rotation, as every hit test builds it.
    BoundingBox HitBox() const;

    // Steps with the reference walk from the first segment (for comparisons; same results).
    void SetReferenceWalk(bool reference) { referenceWalk_ = reference; }

private:
    bool IsLive() const { return status_ == FISH_STATUS_LIVE; }

    int32_t pathIndex_ = 0;
    SPoint offset_;
    float delay_ = 0.0f;  // in units of 120 travel units
    int32_t pathType_ = 0;
    std::shared_ptr<const MovePoints> path_;
    float pathLength_ = 0.0f;
    float travelled_ = 0.0f;
    int32_t multiple_ = 0;
    FISH_STATUS status_ = FISH_STATUS_LIVE;
    bool atEnd_ = false;

    const FishBoxTable* boxes_ = nullptr;
    PathCursor cursor_;
    bool referenceWalk_ = false;
};

}  // namespace kelp
