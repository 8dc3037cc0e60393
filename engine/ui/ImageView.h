// ImageView: a widget showing one picture, sized to it. It takes no touches unless asked
// (setTouchEnabled), and then swallows those that land on it — a panel background that keeps
// taps from reaching the screen below.
#pragma once

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

#include <string>

namespace engine {

class Sprite;

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& name, PictureSource source = PictureSource::SpriteFrame);

    // Shows another picture (an empty name: none) and takes its size.
    void loadTexture(const std::string& name, PictureSource source = PictureSource::SpriteFrame);
    Sprite* getPicture() const { return picture_; }

private:
    Sprite* picture_ = nullptr;  // a child
};

}  // namespace engine
