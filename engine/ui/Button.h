// Button: a widget with a normal, a pressed and a disabled picture (the last two optional: the
// normal one stands in). Its size is the normal picture's. While a touch that began on it is
// down and over it, it shows the pressed picture and, when zooming is on, grows the picture a
// little (the touch area stays); releasing over it reports Ended and a click, releasing elsewhere
// Canceled. A disabled button shows its disabled picture and takes no touches.
#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Sprite;

class Button : public Widget {
public:
    enum class State { Normal, Pressed, Disabled };

    // How long the picture takes to grow or shrink back.
    static constexpr float kZoomDuration = 0.05f;

    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                          PictureSource source = PictureSource::SpriteFrame);
    bool init() override;

    // An empty name removes that picture.
    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      PictureSource source = PictureSource::SpriteFrame);
    void loadTextureNormal(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    void loadTexturePressed(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    void loadTextureDisabled(const std::string& name, PictureSource source = PictureSource::SpriteFrame);

    // Zoom while pressed; off by default.
    void setPressedActionEnabled(bool enabled) { zoomOnPress_ = enabled; }
    bool isPressedActionEnabled() const { return zoomOnPress_; }
    // The pressed picture is drawn at 1 + this scale (0.1 by default).
    void setZoomScale(float scale) { zoomScale_ = scale; }
    float getZoomScale() const { return zoomScale_; }

    State getState() const;
    // The picture shown now (null when that state has none and neither has the normal one).
    Sprite* getShownPicture() const;
    Sprite* getNormalPicture() const { return normal_; }
    Sprite* getPressedPicture() const { return pressed_; }
    Sprite* getDisabledPicture() const { return disabled_; }
    // The node holding the pictures; it is the one that zooms.
    Node* getPictureHolder() const { return holder_; }

protected:
    void onPressStateChanged() override;

private:
    void replacePicture(Sprite*& slot, const std::string& name, PictureSource source);
    void layout();

    Node* holder_ = nullptr;
    Sprite* normal_ = nullptr;  // children of the holder
    Sprite* pressed_ = nullptr;
    Sprite* disabled_ = nullptr;
    bool zoomOnPress_ = false;
    float zoomScale_ = 0.1f;
};

}  // namespace engine
