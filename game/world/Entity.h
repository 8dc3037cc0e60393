// The base of every moving object at a fishing table (fish, bullet, bomb shell): id, kind, world
// position, rotation, speed factor, pause flag and group. Creation times come from a replaceable
// millisecond clock so that tests and the server can run on their own time.
#pragma once

#include <cstdint>
#include <functional>

namespace kelp {

using EntityClock = std::function<uint32_t()>;

// Installs the clock entities read at construction (an empty function restores the process clock);
// returns the previous one.
EntityClock SetEntityClock(EntityClock clock);

class CEntity {
public:
    CEntity();
    virtual ~CEntity() = default;
    virtual void OnUpdate(float dt);

    uint32_t GetId() const { return id_; }
    void SetId(uint32_t id) { id_ = id; }
    uint16_t GetKind() const { return kind_; }
    void SetKind(uint16_t kind) { kind_ = kind; }
    uint32_t GetCreated() const { return created_; }

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    void SetPosition(float x, float y) {
        x_ = x;
        y_ = y;
    }
    float GetRotation() const { return rotation_; }
    void SetRotation(float rotation) { rotation_ = rotation; }
    float GetSpeed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    bool IsPaused() const { return paused_; }
    void SetPaused(bool paused) { paused_ = paused; }
    int32_t GetGroup() const { return group_; }
    void SetGroup(int32_t group) { group_ = group; }

protected:
    uint32_t id_ = 0;
    uint16_t kind_ = 0;
    uint32_t created_ = 0;
    uint32_t reserved_[2] = {0, 0};  // carried for the displayed classes; no role here
    float x_ = 0.0f;
    float y_ = 0.0f;
    float rotation_ = 0.0f;  // fish: degrees; bullet, bomb: radians; clockwise on screen
    float speed_ = 1.0f;
    bool paused_ = false;
    int32_t group_ = 0;
};

}  // namespace kelp
