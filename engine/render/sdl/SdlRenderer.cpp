#include "engine/render/sdl/SdlRenderer.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <cstdlib>

namespace engine {

namespace {
bool displayReachable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::create(const RendererOptions& options) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer(options));
    if (!renderer->start(options)) return nullptr;
    return renderer;
}

SdlRenderer::SdlRenderer(const RendererOptions& options) : Renderer(options) {}

SdlRenderer::~SdlRenderer() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlRenderer::startVideo(SdlSurface surface) {
    bool wantWindow = surface == SdlSurface::Window || (surface == SdlSurface::Auto && displayReachable());
    if (wantWindow || (surface == SdlSurface::Auto && std::getenv("SDL_VIDEODRIVER"))) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            videoStarted_ = true;
            const char* driver = SDL_GetCurrentVideoDriver();
            offscreen_ = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
            return true;
        }
        if (surface == SdlSurface::Window) {
            logError("renderer: no window (%s)", SDL_GetError());
            return false;
        }
    }
    // No display: SDL's own offscreen path.
    // The dummy driver first: it needs no EGL, the offscreen driver loads one.
    for (const char* driver : {"dummy", "offscreen"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            videoStarted_ = true;
            offscreen_ = true;
            return true;
        }
    }
    logError("renderer: SDL video cannot start (%s)", SDL_GetError());
    return false;
}

bool SdlRenderer::start(const RendererOptions& options) {
    if (!startVideo(options.surface)) return false;
    Uint32 flags = offscreen_ ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    window_ = SDL_CreateWindow(options.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               frameWidth_, frameHeight_, flags);
    if (!window_) {
        logError("renderer: cannot open a window (%s)", SDL_GetError());
        return false;
    }
    if (!offscreen_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        logError("renderer: no SDL renderer (%s)", SDL_GetError());
        return false;
    }
    if (!makeStreamingTexture()) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
        logInfo("renderer: SDL %s, video driver %s, renderer %s, %dx%d", offscreen_ ? "offscreen" : "window",
                SDL_GetCurrentVideoDriver(), info.name, frameWidth_, frameHeight_);
    }
    return true;
}

bool SdlRenderer::makeStreamingTexture() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frameWidth_,
                                 frameHeight_);
    if (!texture_) {
        logError("renderer: no frame texture (%s)", SDL_GetError());
        return false;
    }
    return true;
}

void SdlRenderer::setFrameSize(int width, int height) {
    if (width <= 0 || height <= 0 || (width == frameWidth_ && height == frameHeight_)) return;
    Renderer::setFrameSize(width, height);
    makeStreamingTexture();
}

void SdlRenderer::submit(DrawList& list) {
    image_.width = frameWidth_;
    image_.height = frameHeight_;
    rasterizer_.render(list, image_, designSize_, clearColor_);
    if (texture_) SDL_UpdateTexture(texture_, nullptr, image_.rgba.data(), frameWidth_ * 4);
}

void SdlRenderer::present() {
    if (!sdlRenderer_ || !texture_) return;
    SDL_RenderClear(sdlRenderer_);
    SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(sdlRenderer_);
}

}  // namespace engine
