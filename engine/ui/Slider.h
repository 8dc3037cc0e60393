// Slider: a horizontal bar with a filled part and a thumb (volume settings). The value is a
// whole percentage from 0 to the maximum (100 by default); a touch on the bar or the thumb moves
// the thumb to the touch and drags it, and every change of the value is reported.
#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <functional>
#include <string>

namespace engine {

class ProgressTimer;
class Sprite;

enum class SliderEventType { PercentChanged };

class Slider : public Widget {
public:
    using EventCallback = std::function<void(Ref* sender, SliderEventType type)>;

    static Slider* create();
    static Slider* create(const std::string& bar, const std::string& progress, const std::string& thumb,
                          PictureSource source = PictureSource::SpriteFrame);
    bool init() override;

    // The bar gives the slider its size; the filled part grows from its left edge.
    void loadBarTexture(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    void loadProgressBarTexture(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    void loadThumbTexture(const std::string& name, PictureSource source = PictureSource::SpriteFrame);

    // Clamped to 0 … the maximum; the listener is not called.
    void setPercent(int percent);
    int getPercent() const { return percent_; }
    void setMaxPercent(int maxPercent);
    int getMaxPercent() const { return maxPercent_; }

    // Called when a touch changes the value.
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    // The bar, or the thumb where it sticks out of the bar.
    bool hitTest(const Vec2& worldPoint) const override;

    Sprite* getBar() const { return bar_; }
    ProgressTimer* getProgressBar() const { return progress_; }
    Sprite* getThumb() const { return thumb_; }

protected:
    bool onTouchBegan(const Vec2& worldPoint) override;
    void onTouchMoved(const Vec2& worldPoint) override;

private:
    void layout();
    void showPercent();
    void slideTo(const Vec2& worldPoint);

    Sprite* bar_ = nullptr;  // children
    ProgressTimer* progress_ = nullptr;
    Sprite* thumb_ = nullptr;
    int percent_ = 0;
    int maxPercent_ = 100;
    EventCallback eventCallback_;
};

}  // namespace engine
