/*
 * Turns decoded pixels into an autoreleased texture; init refuses an image without width or
 * height, and the new object is then deleted and null returned.
 */
#include "engine/resources/Texture2D.h"

namespace engine {

Texture2D* Texture2D::createWithImage(Image image, const std::string& path) {
    auto* texture = new Texture2D();
    if (!texture->init(std::move(image), path)) {
        delete texture;
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

bool Texture2D::init(Image image, const std::string& path) {
    if (image.empty()) return false;
    image_ = std::move(image);
    path_ = path;
    return true;
}

}  // namespace engine
