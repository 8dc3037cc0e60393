// The SDL2 back end: a window when there is a display, SDL's dummy (offscreen) video driver with
// the software renderer otherwise. With an accelerated renderer, frames without clipping go to
// the GPU as textured triangles (one SDL texture per engine texture); every other frame is
// rasterised on the CPU at the window's size and shown through one streaming texture. frame()
// always gives the software rasteriser's pixels, so screenshots do not depend on the GPU. The
// host loop pumps SDL events itself and reports resizes through setFrameSize.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/SoftwareRasterizer.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class SdlRenderer : public Renderer {
public:
    // Null (with a log line) when SDL's video cannot start in the mode asked for.
    static std::unique_ptr<SdlRenderer> create(const RendererOptions& options);
    ~SdlRenderer() override;

    const char* backendName() const override { return offscreen_ ? "sdl-offscreen" : "sdl-window"; }
    void present() override;
    const Image& frame() override;
    void setFrameSize(int width, int height) override;

    SDL_Window* window() const { return window_; }
    bool isOffscreen() const { return offscreen_; }
    // Whether the last frame went to the GPU.
    bool lastFrameOnGpu() const { return lastOnGpu_; }
    // The window's pixels as the SDL renderer drew them (before present; tests of the GPU path).
    Image readWindowPixels() const;

protected:
    void submit(DrawList& list) override;

private:
    explicit SdlRenderer(const RendererOptions& options);
    bool start(const RendererOptions& options);
    bool startVideo(SdlSurface surface);
    bool makeStreamingTexture();
    void drawOnGpu(const DrawList& list);
    SDL_Texture* gpuTexture(Texture2D* texture);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoStarted_ = false;
    bool offscreen_ = false;
    bool gpu_ = false;        // the SDL renderer is accelerated
    bool lastOnGpu_ = false;
    bool imageStale_ = false;  // image_ does not show pending_ yet
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // seen by the texture handles
    DrawList pending_;
    Image image_;
    SoftwareRasterizer rasterizer_;
};

}  // namespace engine
