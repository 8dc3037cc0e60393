/*
 * Turns an integer value into the fill of a progress bar and the position of a thumb, and turns
 * touches back into that value. Each loader replaces one child picture and calls layout(), which
 * takes the size from the bar and ends in showPercent(), so pictures may be loaded in any order.
 * Touches go through slideTo(), which calls the listener only when the rounded value changes.
 */
#include "engine/ui/Slider.h"

#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

#include <algorithm>
#include <cmath>

namespace engine {

Slider* Slider::create() { return createAutoreleased<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& progress, const std::string& thumb,
                       PictureSource source) {
    Slider* slider = create();
    if (!slider) return nullptr;
    slider->loadBarTexture(bar, source);
    slider->loadProgressBarTexture(progress, source);
    slider->loadThumbTexture(thumb, source);
    return slider;
}

bool Slider::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void Slider::loadBarTexture(const std::string& name, PictureSource source) {
    if (bar_) removeChild(bar_);
    bar_ = makePicture(name, source);
    if (bar_) addChild(bar_, -2);
    layout();
}

void Slider::loadProgressBarTexture(const std::string& name, PictureSource source) {
    if (progress_) removeChild(progress_);
    // The removed timer may be gone by now, so the pointer must not outlive it when no new picture
    // is made.
    progress_ = nullptr;
    if (Sprite* picture = makePicture(name, source)) {
        progress_ = ProgressTimer::create(picture);
        progress_->setType(ProgressTimer::Type::Bar);
        progress_->setMidpoint({0, 0.5f});
        // Only the width changes with the percentage; the height stays full.
        progress_->setBarChangeRate({1, 0});
        addChild(progress_, -1);
    }
    layout();
}

void Slider::loadThumbTexture(const std::string& name, PictureSource source) {
    if (thumb_) removeChild(thumb_);
    thumb_ = makePicture(name, source);
    if (thumb_) addChild(thumb_, 1);
    layout();
}

// Without a bar the size is zero: the thumb sits at the origin and slideTo() ignores touches.
void Slider::layout() {
    const Size size = bar_ ? bar_->getContentSize() : Size();
    setContentSize(size);
    const Vec2 centre(size.width / 2, size.height / 2);
    if (bar_) {
        bar_->setAnchorPoint({0.5f, 0.5f});
        bar_->setPosition(centre);
    }
    if (progress_) {
        progress_->setAnchorPoint({0.5f, 0.5f});
        progress_->setPosition(centre);
    }
    if (thumb_) thumb_->setAnchorPoint({0.5f, 0.5f});
    showPercent();
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, maxPercent_);
    showPercent();
}

void Slider::setMaxPercent(int maxPercent) {
    // At least 1, because showPercent() divides by it. A value of 80 drops to 50 when the maximum
    // becomes 50, while 30 stays and its fill grows from 30% to 60%.
    maxPercent_ = std::max(1, maxPercent);
    setPercent(percent_);
}

void Slider::showPercent() {
    const float fraction = static_cast<float>(percent_) / static_cast<float>(maxPercent_);
    if (progress_) progress_->setPercentage(fraction * 100);
    if (thumb_) thumb_->setPosition(getContentSize().width * fraction, getContentSize().height / 2);
}

bool Slider::hitTest(const Vec2& worldPoint) const {
    if (Widget::hitTest(worldPoint)) return true;
    if (!thumb_ || !isVisibleInTree()) return false;
    const Size& size = thumb_->getContentSize();
    if (!Rect(0, 0, size.width, size.height).containsPoint(thumb_->convertToNodeSpace(worldPoint))) return false;
    return isInsideClippingParents(worldPoint);
}

bool Slider::onTouchBegan(const Vec2& worldPoint) {
    Widget::onTouchBegan(worldPoint);
    slideTo(worldPoint);
    return true;
}

void Slider::onTouchMoved(const Vec2& worldPoint) {
    Widget::onTouchMoved(worldPoint);
    slideTo(worldPoint);
}

// Rounds to the nearest step: with a width of 200 and a maximum of 100, x = 51 gives 25.5 and so
// 26, and x = 250 is clamped to 100.
void Slider::slideTo(const Vec2& worldPoint) {
    const float width = getContentSize().width;
    if (!(width > 0)) return;
    const float x = convertToNodeSpace(worldPoint).x;
    const int percent = std::clamp(static_cast<int>(std::lround(x / width * maxPercent_)), 0, maxPercent_);
    if (percent == percent_) return;
    setPercent(percent);
    if (eventCallback_) {
        // The listener may release the slider or set another listener, so both the slider and the
        // running callback are held until it returns.
        RefPtr<Slider> keep(this);
        EventCallback callback = eventCallback_;
        callback(this, SliderEventType::PercentChanged);
    }
}

}  // namespace engine
