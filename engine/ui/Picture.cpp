/*
 * Turns a picture name into a sprite, from a sprite frame or a file as the source says.
 */
#include "engine/ui/Picture.h"

#include "engine/scene/Sprite.h"

namespace engine {

Sprite* makePicture(const std::string& name, PictureSource source) {
    if (name.empty()) return nullptr;
    return source == PictureSource::SpriteFrame ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
}

}  // namespace engine
