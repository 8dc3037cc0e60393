// Texture2D: a picture the renderer can draw, holding its decoded RGBA pixels. The renderer keeps
// its own object for it (a GPU texture) in the handle slot; it goes when the texture goes.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/resources/Image.h"

namespace engine {

// What a render back end attaches to a texture; destroyed with the texture.
class TextureRendererHandle {
public:
    virtual ~TextureRendererHandle() = default;
};

class Texture2D : public Ref {
public:
    // A texture of these pixels, autoreleased; null for an empty image.
    static Texture2D* createWithImage(Image image, const std::string& path = "");

    int getPixelsWide() const { return image_.width; }
    int getPixelsHigh() const { return image_.height; }
    Size getContentSize() const {
        return {static_cast<float>(image_.width), static_cast<float>(image_.height)};
    }
    const Image& getImage() const { return image_; }
    // The file it came from (its cache key), or empty for a texture made in memory.
    const std::string& getPath() const { return path_; }

    TextureRendererHandle* getRendererHandle() const { return rendererHandle_.get(); }
    void setRendererHandle(std::unique_ptr<TextureRendererHandle> handle) { rendererHandle_ = std::move(handle); }

private:
    Texture2D() = default;
    bool init(Image image, const std::string& path);

    Image image_;
    std::string path_;
    std::unique_ptr<TextureRendererHandle> rendererHandle_;
};

}  // namespace engine
