// SoftwareRasterizer: turns a DrawList into RGBA pixels on the CPU, the design area stretched
// exactly onto the target image on both axes. Nearest texel sampling; pixel centres decide
// coverage, with a top-left rule so that triangles sharing an edge never cover a pixel twice.
// Upright quads (the common sprite) take a row-copy path; everything else goes through triangles.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/resources/Image.h"

#include <cstdint>
#include <vector>

namespace engine {

class SoftwareRasterizer {
public:
    // Clears `target` (which keeps its size) to `clear` and draws the list onto it.
    void render(const DrawList& list, Image& target, const Size& designSize, const Color4B& clear);

private:
    struct ClipLevel {
        bool inverted = false;
        float alphaThreshold = 1.0f;
        bool contentPhase = false;
        std::vector<uint8_t> stencil;  // what the stencil covered
        std::vector<uint8_t> mask;     // where content may draw (this level and every level below)
    };
    // The pixel state for one primitive: where it goes and how its colour is made.
    struct Shade {
        const Image* texture = nullptr;
        Color4B color;
        bool modulate = false;
        BlendMode blend = BlendMode::Alpha;
    };

    void drawQuads(const DrawCommand& command, const DrawVertex* vertices);
    void drawTriangles(const DrawCommand& command, const DrawVertex* vertices);
    bool drawUprightQuad(const Shade& shade, const Vec2 (&p)[4], const DrawVertex (&v)[4]);
    void drawTriangle(const Shade& shade, const DrawVertex& a, const DrawVertex& b, const DrawVertex& c);
    // A triangle, or a parallelogram given in order, of one colour: rows of spans with the texel
    // coordinates stepped along them.
    void drawConvex(const Shade& shade, const DrawVertex* v, int count);
    template <bool Modulate>
    void blendSpan(const Shade& shade, uint8_t* dst, int count, float u, float v, float du, float dv);
    Vec2 toPixels(Vec2 world) const { return {world.x * scaleX_, (designHeight_ - world.y) * scaleY_}; }
    void putPixel(const Shade& shade, int index, uint32_t texel, const Color4B& color);

    void beginStencil(const DrawCommand& command);
    void beginClippedContent();
    void endClip();
    void refreshClipState();

    Image* target_ = nullptr;
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1, designHeight_ = 0;
    std::vector<ClipLevel> clips_;
    std::size_t clipDepth_ = 0;     // levels in use (the vector keeps its buffers)
    const uint8_t* testMask_ = nullptr;  // pixels outside it are left alone
    uint8_t* stencilOut_ = nullptr;      // non-null while a stencil is drawn
    float stencilThreshold_ = 1.0f;
    std::vector<int> columns_;           // texel columns of the current upright quad
};

}  // namespace engine
