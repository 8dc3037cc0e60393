// The headless back end: no window and no pixels until someone asks for them. Each frame only
// keeps its batches; frame() (a screenshot, a test probe) rasterises the last one in software.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {

class HeadlessRenderer : public Renderer {
public:
    explicit HeadlessRenderer(const RendererOptions& options);

    const char* backendName() const override { return "headless"; }
    const Image& frame() override;
    void setFrameSize(int width, int height) override;

protected:
    void submit(DrawList& list) override;

private:
    DrawList pending_;
    bool stale_ = true;  // the image does not show the last frame yet
    Image image_;
    SoftwareRasterizer rasterizer_;
};

}  // namespace engine
