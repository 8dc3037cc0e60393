/*
 * Swaps in each submitted list and delays the pixel work until frame() is called; a new list or
 * size marks the kept image stale, so repeated calls in between reuse it.
 */
#include "engine/render/headless/HeadlessRenderer.h"

namespace engine {

HeadlessRenderer::HeadlessRenderer(const RendererOptions& options) : Renderer(options) {}

void HeadlessRenderer::submit(DrawList& list) {
    pending_.swap(list);
    stale_ = true;
}

void HeadlessRenderer::setFrameSize(int width, int height) {
    Renderer::setFrameSize(width, height);
    stale_ = true;
}

const Image& HeadlessRenderer::frame() {
    if (stale_) {
        image_.width = frameWidth_;
        image_.height = frameHeight_;
        rasterizer_.render(pending_, image_, designSize_, clearColor_);
        stale_ = false;
    }
    return image_;
}

}  // namespace engine
