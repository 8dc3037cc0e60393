/*
 * Shows a single sprite as a child and takes its size. Loading removes the old sprite, makes the
 * new one through makePicture, resizes the view and centres the sprite in it.
 */
#include "engine/ui/ImageView.h"

#include "engine/scene/Sprite.h"

namespace engine {

ImageView* ImageView::create() { return createAutoreleased<ImageView>(); }

ImageView* ImageView::create(const std::string& name, PictureSource source) {
    ImageView* view = create();
    if (view) view->loadTexture(name, source);
    return view;
}

void ImageView::loadTexture(const std::string& name, PictureSource source) {
    if (picture_) removeChild(picture_);
    picture_ = makePicture(name, source);
    const Size size = picture_ ? picture_->getContentSize() : Size();
    setContentSize(size);
    // With no picture the view has already shrunk to zero size.
    if (!picture_) return;
    picture_->setAnchorPoint({0.5f, 0.5f});
    picture_->setPosition(size.width / 2, size.height / 2);
    addChild(picture_);
}

}  // namespace engine
