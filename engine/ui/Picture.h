// Where the widgets' pictures come from: a frame of the sprite-frame cache (the screens' sheets)
// or a picture file through the texture cache.
#pragma once

#include <string>

namespace engine {

class Sprite;

enum class PictureSource { SpriteFrame, File };

// A sprite showing the picture; null for an empty name. A missing picture gives an empty sprite
// (logged once by the caches).
Sprite* makePicture(const std::string& name, PictureSource source);

}  // namespace engine
