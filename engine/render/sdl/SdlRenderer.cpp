/*
 * Puts draw lists on screen through SDL, by one of two paths chosen for each frame. create()
 * starts video, then the window, the SDL renderer and the streaming texture, and gives up at the
 * first that fails. submit() keeps the list in pending_ and either sends it to SDL as geometry or
 * rasterises it into image_ and copies that to the window; present() then shows the result. After
 * a GPU frame image_ is stale, and frame() fills it from pending_ on request. Texture handles
 * share the alive_ flag with their renderer, so either side may be destroyed first.
 */
#include "engine/render/sdl/SdlRenderer.h"

#include "engine/base/Log.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {

namespace {

// The SDL texture of an engine texture, made on first use by one renderer. SDL frees a
// renderer's textures with it, so a handle that outlives its renderer only forgets.
class SdlTextureHandle : public TextureRendererHandle {
public:
    // Takes over the SDL texture, which the destructor releases. The shared flag stays readable
    // after the renderer is gone, because each handle holds its own reference to it.
    SdlTextureHandle(SDL_Texture* texture, SDL_Renderer* owner, std::shared_ptr<bool> ownerAlive)
        : texture_(texture), owner_(owner), ownerAlive_(std::move(ownerAlive)) {}
    ~SdlTextureHandle() override {
        // With the flag false the renderer has already taken its textures down, and destroying
        // this one again would touch freed memory.
        if (*ownerAlive_ && texture_) SDL_DestroyTexture(texture_);
    }
    SDL_Texture* texture() const { return texture_; }
    // The flag is tested before the address, since a later renderer could be allocated where a
    // destroyed one used to be and would then compare equal.
    bool belongsTo(SDL_Renderer* renderer) const { return *ownerAlive_ && owner_ == renderer; }

private:
    SDL_Texture* texture_;
    SDL_Renderer* owner_;
    std::shared_ptr<bool> ownerAlive_;
};

// A variable that is set but empty counts as no display, hence the test of the first character.
bool displayReachable() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}
}  // namespace

// A failed start() may leave some SDL objects made; dropping the unique_ptr runs the destructor,
// which releases just those.
std::unique_ptr<SdlRenderer> SdlRenderer::create(const RendererOptions& options) {
    std::unique_ptr<SdlRenderer> renderer(new SdlRenderer(options));
    if (!renderer->start(options)) return nullptr;
    return renderer;
}

SdlRenderer::SdlRenderer(const RendererOptions& options) : Renderer(options) {}

// The flag goes down first, so that a texture handle released from here on leaves its SDL texture
// to SDL_DestroyRenderer. The rest is undone in reverse order of creation, with a test on each
// step because start() can stop at any of them.
SdlRenderer::~SdlRenderer() {
    *alive_ = false;
    pending_.clear();
    if (texture_) SDL_DestroyTexture(texture_);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Window mode must get a real video start or fail. Auto tries one when a display is reachable or
// SDL_VIDEODRIVER names a driver, and falls through to the offscreen drivers if that does not
// work. Any other mode goes straight to those drivers.
bool SdlRenderer::startVideo(SdlSurface surface) {
    bool wantWindow = surface == SdlSurface::Window || (surface == SdlSurface::Auto && displayReachable());
    if (wantWindow || (surface == SdlSurface::Auto && std::getenv("SDL_VIDEODRIVER"))) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            videoStarted_ = true;
            const char* driver = SDL_GetCurrentVideoDriver();
            // The environment can select a driver that shows nothing even on this path, so the
            // driver SDL really started decides whether the window is hidden and the software
            // renderer used.
            offscreen_ = driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
            return true;
        }
        if (surface == SdlSurface::Window) {
            logError("renderer: no window (%s)", SDL_GetError());
            return false;
        }
    }
    // No display: SDL's own offscreen path. The driver hint is put back afterwards so that a later
    // window in this process is not sent offscreen too.
    const char* hint = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    // Copied into a string because setting the hint below may free the text SDL handed out.
    std::string previous = hint ? hint : "";
    auto restoreHint = [&] {
        if (previous.empty()) {
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        } else {
            SDL_SetHint(SDL_HINT_VIDEODRIVER, previous.c_str());
        }
    };
    // The dummy driver first: it needs no EGL, the offscreen driver loads one.
    for (const char* driver : {"dummy", "offscreen"}) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            // Video is already running on the chosen driver, so putting the hint back does not
            // affect it.
            restoreHint();
            videoStarted_ = true;
            offscreen_ = true;
            return true;
        }
    }
    restoreHint();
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
    // Offscreen skips the accelerated attempt. A window tries it first and falls back to the
    // software renderer, which leaves drawing to the CPU path.
    if (!offscreen_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!sdlRenderer_) sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!sdlRenderer_) {
        logError("renderer: no SDL renderer (%s)", SDL_GetError());
        return false;
    }
    if (!makeStreamingTexture()) return false;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(sdlRenderer_, &info) == 0) {
        // GPU drawing needs the option, a visible window and an accelerated renderer together. If
        // SDL cannot describe its renderer, gpu_ keeps its false default and frames are rasterised
        // on the CPU.
        gpu_ = options.gpuDrawing && !offscreen_ && (info.flags & SDL_RENDERER_ACCELERATED) != 0;
        logInfo("renderer: SDL %s, video driver %s, renderer %s (%s drawing), %dx%d",
                offscreen_ ? "offscreen" : "window", SDL_GetCurrentVideoDriver(), info.name, gpu_ ? "GPU" : "CPU",
                frameWidth_, frameHeight_);
    }
    return true;
}

// Replaces the texture that carries CPU frames, sized from the current frame size. On failure
// texture_ is null, which submit() checks before using it.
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
    // Empty sizes are ignored, and so is the current size, which spares rebuilding the texture
    // when a resize is reported twice.
    if (width <= 0 || height <= 0 || (width == frameWidth_ && height == frameHeight_)) return;
    // The base class call comes first because makeStreamingTexture() reads the frame size members.
    Renderer::setFrameSize(width, height);
    makeStreamingTexture();
}

void SdlRenderer::submit(DrawList& list) {
    // The list is kept after drawing, since frame() may need to rasterise it later; the caller
    // receives the previous one in exchange.
    pending_.swap(list);
    // SDL's renderer has no stencil: clipped frames are made on the CPU.
    lastOnGpu_ = gpu_ && !pending_.hasClipping();
    if (lastOnGpu_) {
        drawOnGpu(pending_);
        // The GPU path leaves image_ untouched, so the software pixels are made only if frame()
        // asks for them.
        imageStale_ = true;
        return;
    }
    image_.width = frameWidth_;
    image_.height = frameHeight_;
    rasterizer_.render(pending_, image_, designSize_, clearColor_);
    imageStale_ = false;
    // The last argument is the length of a row in bytes: at four bytes a pixel, a frame 640 wide
    // has rows of 2560.
    if (texture_) SDL_UpdateTexture(texture_, nullptr, image_.rgba.data(), frameWidth_ * 4);
    SDL_SetRenderDrawColor(sdlRenderer_, 0, 0, 0, 255);
    SDL_RenderClear(sdlRenderer_);
    // Null rectangles stretch the whole texture over the whole output. Without a texture the
    // window stays black.
    if (texture_) SDL_RenderCopy(sdlRenderer_, texture_, nullptr, nullptr);
}

// Separate from submit() so that readWindowPixels() can run between the two, while the drawn
// pixels are still in the back buffer.
void SdlRenderer::present() {
    if (sdlRenderer_) SDL_RenderPresent(sdlRenderer_);
}

const Image& SdlRenderer::frame() {
    if (imageStale_) {
        image_.width = frameWidth_;
        image_.height = frameHeight_;
        rasterizer_.render(pending_, image_, designSize_, clearColor_);
        imageStale_ = false;
    }
    return image_;
}

Image SdlRenderer::readWindowPixels() const {
    Image out;
    out.width = frameWidth_;
    out.height = frameHeight_;
    out.rgba.resize(static_cast<std::size_t>(frameWidth_) * frameHeight_ * 4);
    if (SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), frameWidth_ * 4) != 0) {
        // A failed read gives an empty image instead of a buffer of zeros that could pass for a
        // black frame.
        return Image();
    }
    return out;
}

// Returns the SDL texture cached on the engine texture, or makes and uploads one. Null, for a
// missing or empty image or a failed creation, makes the caller draw with vertex colours alone.
SDL_Texture* SdlRenderer::gpuTexture(Texture2D* texture) {
    if (!texture || texture->getImage().empty()) return nullptr;
    // The cast gives null for a handle of another type, and belongsTo() turns down one made by
    // another SDL renderer; both lead to a new texture.
    auto* handle = dynamic_cast<SdlTextureHandle*>(texture->getRendererHandle());
    if (handle && handle->belongsTo(sdlRenderer_)) return handle->texture();
    const Image& image = texture->getImage();
    SDL_Texture* made = SDL_CreateTexture(sdlRenderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width,
                                          image.height);
    if (!made) return nullptr;
    SDL_UpdateTexture(made, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    // Nearest sampling matches the software rasteriser, which also takes the nearest texel.
    SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
    texture->setRendererHandle(std::make_unique<SdlTextureHandle>(made, sdlRenderer_, alive_));
    return made;
}

void SdlRenderer::drawOnGpu(const DrawList& list) {
    SDL_SetRenderDrawColor(sdlRenderer_, clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    SDL_RenderClear(sdlRenderer_);
    // World y points up and SDL's points down, so y is flipped before scaling. With a 960x640
    // design on a 1920x1280 frame both factors are 2, and the point (100, 600) lands on (200, 80).
    float sx = frameWidth_ / designSize_.width, sy = frameHeight_ / designSize_.height;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    const std::vector<DrawVertex>& all = list.vertices();
    for (const DrawCommand& command : list.commands()) {
        if (command.type != DrawCommandType::Quads && command.type != DrawCommandType::Triangles) continue;
        SDL_Texture* texture = gpuTexture(command.texture);
        float tw = 1, th = 1;
        if (texture) {
            tw = command.texture->getContentSize().width;
            th = command.texture->getContentSize().height;
            // Set for every command, because commands with different blend modes can share one
            // texture.
            SDL_SetTextureBlendMode(texture,
                                    command.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        }
        vertices.clear();
        indices.clear();
        for (uint32_t i = 0; i < command.vertexCount; ++i) {
            const DrawVertex& v = all[command.firstVertex + i];
            SDL_Vertex out;
            out.position = {v.position.x * sx, (designSize_.height - v.position.y) * sy};
            out.color = {v.color.r, v.color.g, v.color.b, v.color.a};
            // SDL wants coordinates as fractions of the texture: texel 32 of a width of 128
            // becomes 0.25.
            out.tex_coord = {v.texCoord.x / tw, v.texCoord.y / th};
            vertices.push_back(out);
        }
        if (command.type == DrawCommandType::Quads) {
            // Each quad becomes two triangles sharing the diagonal from its first to its third
            // corner; the second quad gives 4, 5, 6 and 4, 6, 7. The bound leaves out an
            // incomplete last quad.
            for (uint32_t q = 0; q + 4 <= command.vertexCount; q += 4) {
                int b = static_cast<int>(q);
                indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
            }
        }
        // Untextured geometry takes its blend mode from the renderer instead of a texture.
        if (!texture) {
            SDL_SetRenderDrawBlendMode(sdlRenderer_,
                                       command.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        }
        // Triangle commands have no indices, and with a null index pointer SDL takes the vertices
        // in order, three to a triangle.
        SDL_RenderGeometry(sdlRenderer_, texture, vertices.data(), static_cast<int>(vertices.size()),
                           indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
    }
}

}  // namespace engine
