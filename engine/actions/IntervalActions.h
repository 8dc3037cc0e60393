// Timed actions on one property of a node: move, jump, bezier, rotate, scale, fade, tint, blink
// and delay. "To" actions end exactly on the given value, "By" actions on start + change.
#pragma once

#include "engine/actions/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

#include <cstdint>

namespace engine {

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    static DelayTime* create(float duration) { return makeAction<DelayTime>(duration); }
    DelayTime* clone() const override { return makeAction<DelayTime>(duration_); }
};

// Moves by an offset. Other changes of the position made meanwhile add to it, so two moves at once
// combine.
class MoveBy : public ActionInterval {
public:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}
    static MoveBy* create(float duration, const Vec2& delta) { return makeAction<MoveBy>(duration, delta); }
    MoveBy* clone() const override { return makeAction<MoveBy>(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), end_(end) {}
    static MoveTo* create(float duration, const Vec2& end) { return makeAction<MoveTo>(duration, end); }
    MoveTo* clone() const override { return makeAction<MoveTo>(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
    Vec2 start_;
};

// Hops `jumps` times of `height` while moving by `delta`.
class JumpBy : public ActionInterval {
public:
    JumpBy(float duration, const Vec2& delta, float height, int jumps)
        : ActionInterval(duration), delta_(delta), height_(height), jumps_(jumps > 0 ? jumps : 1) {}
    static JumpBy* create(float duration, const Vec2& delta, float height, int jumps) {
        return makeAction<JumpBy>(duration, delta, height, jumps);
    }
    JumpBy* clone() const override { return makeAction<JumpBy>(duration_, delta_, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Vec2 delta_;
    float height_;
    int jumps_;
    Vec2 start_;
};

class JumpTo : public JumpBy {
public:
    JumpTo(float duration, const Vec2& end, float height, int jumps) : JumpBy(duration, {}, height, jumps), end_(end) {}
    static JumpTo* create(float duration, const Vec2& end, float height, int jumps) {
        return makeAction<JumpTo>(duration, end, height, jumps);
    }
    JumpTo* clone() const override { return makeAction<JumpTo>(duration_, end_, height_, jumps_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Vec2 end_;
};

// A cubic Bézier curve from the start through two control points to the end, all relative to the start.
class BezierBy : public ActionInterval {
public:
    struct Config {
        Vec2 control1, control2, end;
    };
    BezierBy(float duration, const Config& config) : ActionInterval(duration), config_(config) {}
    static BezierBy* create(float duration, const Config& config) { return makeAction<BezierBy>(duration, config); }
    BezierBy* clone() const override { return makeAction<BezierBy>(duration_, config_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    Config config_;
    Vec2 start_;
};

// The same with absolute points.
class BezierTo : public BezierBy {
public:
    BezierTo(float duration, const Config& config) : BezierBy(duration, config), absolute_(config) {}
    static BezierTo* create(float duration, const Config& config) { return makeAction<BezierTo>(duration, config); }
    BezierTo* clone() const override { return makeAction<BezierTo>(duration_, absolute_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Config absolute_;
};

// Turns the shorter way round to an angle (degrees, clockwise) and ends on exactly that angle.
class RotateTo : public ActionInterval {
public:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}
    static RotateTo* create(float duration, float degrees) { return makeAction<RotateTo>(duration, degrees); }
    RotateTo* clone() const override { return makeAction<RotateTo>(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float end_;
    float start_ = 0;
    float diff_ = 0;
};

class RotateBy : public ActionInterval {
public:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    static RotateBy* create(float duration, float degrees) { return makeAction<RotateBy>(duration, degrees); }
    RotateBy* clone() const override { return makeAction<RotateBy>(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_;
    float start_ = 0;
};

// Turns the node about its vertical axis by `degrees` (a coin spinning in place): seen face on,
// its width follows the cosine of the angle, mirrored while its back is turned. A whole number of
// turns ends on the width it started with.
class SpinYBy : public ActionInterval {
public:
    SpinYBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}
    static SpinYBy* create(float duration, float degrees) { return makeAction<SpinYBy>(duration, degrees); }
    SpinYBy* clone() const override { return makeAction<SpinYBy>(duration_, delta_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float delta_;
    float startScaleX_ = 1;
};

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float scale) : ScaleTo(duration, scale, scale) {}
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}
    static ScaleTo* create(float duration, float scale) { return makeAction<ScaleTo>(duration, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY) {
        return makeAction<ScaleTo>(duration, scaleX, scaleY);
    }
    ScaleTo* clone() const override { return makeAction<ScaleTo>(duration_, endX_, endY_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endX_, endY_;
    float startX_ = 1, startY_ = 1;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    ScaleBy(float duration, float scale) : ScaleBy(duration, scale, scale) {}
    ScaleBy(float duration, float factorX, float factorY) : ScaleTo(duration, factorX, factorY), factorX_(factorX), factorY_(factorY) {}
    static ScaleBy* create(float duration, float scale) { return makeAction<ScaleBy>(duration, scale); }
    static ScaleBy* create(float duration, float factorX, float factorY) {
        return makeAction<ScaleBy>(duration, factorX, factorY);
    }
    ScaleBy* clone() const override { return makeAction<ScaleBy>(duration_, factorX_, factorY_); }
    void startWithTarget(Node* target) override;

private:
    float factorX_, factorY_;
};

class FadeTo : public ActionInterval {
public:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), end_(opacity) {}
    static FadeTo* create(float duration, uint8_t opacity) { return makeAction<FadeTo>(duration, opacity); }
    FadeTo* clone() const override { return makeAction<FadeTo>(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    uint8_t end_;
    uint8_t start_ = 255;
};

// From the current opacity to 255.
class FadeIn : public FadeTo {
public:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
    static FadeIn* create(float duration) { return makeAction<FadeIn>(duration); }
    FadeIn* clone() const override { return makeAction<FadeIn>(duration_); }
};

// From the current opacity to 0.
class FadeOut : public FadeTo {
public:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
    static FadeOut* create(float duration) { return makeAction<FadeOut>(duration); }
    FadeOut* clone() const override { return makeAction<FadeOut>(duration_); }
};

class TintTo : public ActionInterval {
public:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), end_(color) {}
    TintTo(float duration, uint8_t r, uint8_t g, uint8_t b) : TintTo(duration, Color3B(r, g, b)) {}
    static TintTo* create(float duration, const Color3B& color) { return makeAction<TintTo>(duration, color); }
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b) { return makeAction<TintTo>(duration, r, g, b); }
    TintTo* clone() const override { return makeAction<TintTo>(duration_, end_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B end_;
    Color3B start_;
};

// Adds to each channel of the colour the node has when the action starts (clamped to 0 … 255).
class TintBy : public ActionInterval {
public:
    TintBy(float duration, int dr, int dg, int db) : ActionInterval(duration), dr_(dr), dg_(dg), db_(db) {}
    static TintBy* create(float duration, int dr, int dg, int db) { return makeAction<TintBy>(duration, dr, dg, db); }
    TintBy* clone() const override { return makeAction<TintBy>(duration_, dr_, dg_, db_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    int dr_, dg_, db_;
    Color3B start_;
};

// Hides and shows the node `times` times over the duration; the node ends as visible as it started.
class Blink : public ActionInterval {
public:
    Blink(float duration, int times) : ActionInterval(duration), times_(times > 0 ? times : 1) {}
    static Blink* create(float duration, int times) { return makeAction<Blink>(duration, times); }
    Blink* clone() const override { return makeAction<Blink>(duration_, times_); }
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    int times_;
    bool originalVisible_ = true;
};

}  // namespace engine
