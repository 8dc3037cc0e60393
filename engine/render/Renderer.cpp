/*
 * Picks a back end and runs the part of a frame that the back ends share: collect the tree into
 * list_, keep its statistics, hand the list to submit. It also converts between window pixels and
 * design points, which relies on the frame and design sizes staying above zero.
 */
#include "engine/render/Renderer.h"

#include "engine/base/Log.h"
#include "engine/render/headless/HeadlessRenderer.h"
#include "engine/render/sdl/SdlRenderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

std::unique_ptr<Renderer> Renderer::create(RenderBackend backend, const RendererOptions& options) {
    // Written as !(x > 0) so that a not-a-number design size is refused too.
    if (options.frameWidth <= 0 || options.frameHeight <= 0 || !(options.designSize.width > 0) ||
        !(options.designSize.height > 0)) {
        logError("renderer: frame %dx%d or design size is empty", options.frameWidth, options.frameHeight);
        return nullptr;
    }
    if (backend == RenderBackend::Headless) return std::make_unique<HeadlessRenderer>(options);
    return SdlRenderer::create(options);
}

Renderer::Renderer(const RendererOptions& options)
    : frameWidth_(options.frameWidth),
      frameHeight_(options.frameHeight),
      designSize_(options.designSize),
      clearColor_(options.clearColor) {}

void Renderer::drawScene(Node* root) {
    collector_.collect(root, list_);
    // Copied before submit, which may swap the list's contents away.
    lastStats_ = list_.stats();
    submit(list_);
}

void Renderer::drawRunningScene() { drawScene(Director::getInstance()->getRunningScene()); }

bool Renderer::saveFrame(const std::string& path) {
    const Image& image = frame();
    if (image.empty() || !saveImageAsPng(image, path)) {
        logError("renderer: cannot write the frame to %s", path.c_str());
        return false;
    }
    return true;
}

void Renderer::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0) return;
    frameWidth_ = width;
    frameHeight_ = height;
}

Vec2 Renderer::windowToDesign(const Vec2& pixel) const {
    // With a 640x360 frame and a 1280x720 design, pixel (320, 90) becomes (640, 540).
    return {pixel.x * designSize_.width / frameWidth_, designSize_.height - pixel.y * designSize_.height / frameHeight_};
}

Vec2 Renderer::designToWindow(const Vec2& point) const {
    return {point.x * frameWidth_ / designSize_.width, (designSize_.height - point.y) * frameHeight_ / designSize_.height};
}

}  // namespace engine
