// Animate: plays a frame animation on a sprite. Each frame shows from its start time (its delay
// units so far × the unit's length) until the next one; the whole runs the animation's loops
// (0: for ever) and ends on the last frame, or on the sprite's original frame when the animation
// asks for it back. Targets that are not sprites are left alone.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"
#include "engine/resources/Animation.h"

#include <vector>

namespace engine {

class Animate : public ActionInterval {
public:
    // Null for a null animation (a name missing from the cache gives no action).
    static Animate* create(Animation* animation);
    explicit Animate(Animation* animation);

    Animate* clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    void update(float t) override;
    void advanceTo(double time) override;
    bool isDone() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // The frame shown last (index into the animation's frames), −1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    void showFrameAt(double timeInLoop, bool atEnd);

    RefPtr<Animation> animation_;
    std::vector<double> frameStarts_;  // seconds into one loop
    double loopDuration_ = 0;
    bool endless_ = false;
    int currentFrame_ = -1;
    RefPtr<SpriteFrame> originalFrame_;
};

}  // namespace engine
