// Renderer: what a host loop drives to put the running scene on screen. Create one for a window
// or headless, draw the scene after each Director tick, present it, save a frame as PNG, and map
// window pixels to design coordinates for the mouse. The design area (1280 × 720 by default) is
// stretched exactly onto the frame on both axes. Back ends live in headless/ and sdl/.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/SceneCollector.h"
#include "engine/resources/Image.h"

#include <memory>
#include <string>

namespace engine {

class Node;

enum class RenderBackend {
    Headless,  // no window; the frame is rasterised only when someone asks for its pixels
    Sdl,       // an SDL2 window, or SDL's offscreen path when there is no display
};

// Where the SDL back end shows its frames.
enum class SdlSurface {
    Auto,       // a window when a display is reachable, offscreen otherwise
    Window,     // a window or failure
    Offscreen,  // SDL's dummy (or offscreen) video driver with the software renderer
};

struct RendererOptions {
    int frameWidth = 1280;  // pixels of the window or of the headless frame
    int frameHeight = 720;
    Size designSize{1280, 720};
    Color4B clearColor = Color4B::BLACK;
    std::string windowTitle = "Kelp";
    SdlSurface surface = SdlSurface::Auto;
    // Whether an accelerated SDL window draws frames without clipping on the GPU (false: every
    // frame through the software rasteriser, e.g. where the GL driver itself runs on the CPU).
    bool gpuDrawing = true;
};

class Renderer {
public:
    // The back end asked for, or null (with a log line) when it cannot start.
    static std::unique_ptr<Renderer> create(RenderBackend backend, const RendererOptions& options = {});
    virtual ~Renderer() = default;

    // "headless", "sdl-window" or "sdl-offscreen".
    virtual const char* backendName() const = 0;

    // Makes a frame of the tree below `root` (the running scene): walks it and hands the batches to
    // the back end. Null draws an empty frame.
    void drawScene(Node* root);
    // The same for the Director's running scene (call it after each tick).
    void drawRunningScene();
    // Shows the last frame (a window back end); nothing for headless.
    virtual void present() {}
    // The pixels of the last frame (frame size, rows top to bottom), rasterised now if needed.
    virtual const Image& frame() = 0;
    // Writes the last frame as PNG; false when it cannot be written.
    bool saveFrame(const std::string& path);

    Size getFrameSize() const { return {static_cast<float>(frameWidth_), static_cast<float>(frameHeight_)}; }
    // The window was resized (or the headless frame should have another size).
    virtual void setFrameSize(int width, int height);
    const Size& getDesignSize() const { return designSize_; }
    void setClearColor(const Color4B& color) { clearColor_ = color; }

    // A window pixel (y down) → design coordinates (y up), and back.
    Vec2 windowToDesign(const Vec2& pixel) const;
    Vec2 designToWindow(const Vec2& point) const;

    // What the last drawScene produced (batches, quads, triangles, clips).
    const DrawListStats& getLastFrameStats() const { return lastStats_; }

protected:
    explicit Renderer(const RendererOptions& options);
    // Takes the frame's commands (it may swap the list's contents away).
    virtual void submit(DrawList& list) = 0;

    int frameWidth_;
    int frameHeight_;
    Size designSize_;
    Color4B clearColor_;

private:
    SceneCollector collector_;
    DrawList list_;
    DrawListStats lastStats_;
};

}  // namespace engine
