// The SDL2 back end: a window when there is a display (an accelerated SDL renderer when one is
// available), SDL's offscreen video driver with the software renderer otherwise. Frames are
// rasterised at the window's size on the CPU and shown through one streaming texture; the host
// loop pumps SDL events itself and reports resizes through setFrameSize.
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
    const Image& frame() override { return image_; }
    void setFrameSize(int width, int height) override;

    SDL_Window* window() const { return window_; }
    bool isOffscreen() const { return offscreen_; }

protected:
    void submit(DrawList& list) override;

private:
    explicit SdlRenderer(const RendererOptions& options);
    bool start(const RendererOptions& options);
    bool startVideo(SdlSurface surface);
    bool makeStreamingTexture();

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    bool videoStarted_ = false;
    bool offscreen_ = false;
    Image image_;
    SoftwareRasterizer rasterizer_;
};

}  // namespace engine
