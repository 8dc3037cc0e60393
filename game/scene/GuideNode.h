// GuideNode: the beginner guide's pointer over the whole game screen. It darkens everything but a
// hole at a skill button, shows a blinking finger and the step's text, and lets only a touch on
// the hole through (to the button below), which closes it; every other touch is swallowed.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

namespace kelp {

class GuideNode : public engine::Layer {
public:
    static constexpr int kZOrder = 5000;
    // The pointer after the bomb button's: the bomb panel, this far to its left.
    static constexpr int kBombPanelStep = 6;
    static constexpr float kBombPanelOffset = 230.0f;

    // A pointer for the step at the point (screen coordinates), on the running scene; null
    // without one.
    static GuideNode* showByType(int step, float x, float y);
    static GuideNode* create(int step, float x, float y);
    using engine::Layer::init;
    bool init(int step, float x, float y);
    void onEnter() override;

    int step() const { return step_; }
    engine::Vec2 point() const { return {x_, y_}; }
    engine::Sprite* finger() const { return finger_; }
    engine::Label* text() const { return text_; }

private:
    // Whether a touch at the point (screen coordinates) lands on the hole.
    bool onHole(const engine::Vec2& p) const;

    int step_ = 0;
    float x_ = 0, y_ = 0;
    engine::Sprite* finger_ = nullptr;
    engine::Label* text_ = nullptr;
};

}  // namespace kelp
