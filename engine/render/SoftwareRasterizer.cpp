/*
 * Replays a DrawList on the CPU into an RGBA image. render clears the target, then runs the
 * commands in order; clip commands change a stack of per-pixel masks, and refreshClipState turns
 * the top of that stack into two cached pointers, testMask_ and stencilOut_, which the drawing
 * code reads. Quads and triangles take the cheapest path that fits: axis-aligned copy, convex row
 * scan, or a per-pixel triangle with mixed colours. Within those, direct blending loops run only
 * when no clip is active and the blend is Alpha; otherwise pixels go through putPixel.
 */
#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// x / 255 rounded, exact for every product of two bytes.
inline uint32_t div255(uint32_t x) {
    // For 200 * 100 = 20000: 20128 + 78 = 20206, and 20206 >> 8 = 78, where 20000 / 255 is 78.4.
    x += 128;
    return (x + (x >> 8)) >> 8;
}

inline int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// A whole pixel coordinate, held to a range far beyond any frame: a node placed far off the screen
// (or at an infinite point) must not overflow the conversion. Not-a-number counts as far left.
inline int pixelIndex(float whole) {
    // 1e9 fits a 32-bit int with room to spare, so callers can still add or subtract 1 from the
    // result.
    constexpr float kFar = 1e9f;
    // The negated comparison is also true for not-a-number, which would slip past a plain whole <=
    // -kFar.
    if (!(whole > -kFar)) return -static_cast<int>(kFar);
    if (whole > kFar) return static_cast<int>(kFar);
    return static_cast<int>(whole);
}

// The first pixel whose centre is at or right of `edge`.
inline int firstCentreAtOrAfter(float edge) { return pixelIndex(std::ceil(edge - 0.5f)); }

// There is no bounds check here: x and y must already be clamped to the image, as the callers do.
inline uint32_t fetch(const Image& image, int x, int y) {
    const uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    uint32_t texel;
    std::memcpy(&texel, p, 4);
    return texel;  // bytes r, g, b, a in memory order
}

constexpr uint32_t kWhiteTexel = 0xFFFFFFFFu;

inline float edgeFunction(Vec2 a, Vec2 b, Vec2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); }

// Whether pixels exactly on the edge a→b belong to the triangle (top-left rule, y down, the
// triangle wound so that its inside is positive).
inline bool ownsEdge(Vec2 a, Vec2 b) { return a.y > b.y || (a.y == b.y && b.x > a.x); }


// Blends one texel over a frame pixel (straight alpha), tinted by `c` when Modulate.
template <bool Modulate>
inline __attribute__((always_inline)) void blendTexel(uint8_t* d, const uint8_t* s, const Color4B& c) {
    uint32_t sr = s[0], sg = s[1], sb = s[2], sa = s[3];
    if (Modulate) {
        // Alpha is tinted first, so a pixel that ends up invisible returns before the colour
        // channels are worked out.
        sa = div255(sa * c.a);
        if (sa == 0) return;
        sr = div255(sr * c.r);
        sg = div255(sg * c.g);
        sb = div255(sb * c.b);
    }
    if (sa == 0) return;
    if (sa == 255) {
        d[0] = static_cast<uint8_t>(sr);
        d[1] = static_cast<uint8_t>(sg);
        d[2] = static_cast<uint8_t>(sb);
        d[3] = 255;
        return;
    }
    uint32_t inv = 255 - sa;
    // The two weights add up to 255, so the result cannot exceed a byte. Source 200 at alpha 128
    // over 100 gives (200 * 128 + 100 * 127) / 255 = 150.
    d[0] = static_cast<uint8_t>(div255(sr * sa + d[0] * inv));
    d[1] = static_cast<uint8_t>(div255(sg * sa + d[1] * inv));
    d[2] = static_cast<uint8_t>(div255(sb * sa + d[2] * inv));
    d[3] = static_cast<uint8_t>(sa + div255(d[3] * inv));
}

const uint8_t kWhiteBytes[4] = {255, 255, 255, 255};

// One edge of a convex primitive for the row scan. Both primitives that share an edge compute its
// crossing from the same endpoint order, so they split the pixels on it exactly.
struct ScanEdge {
    Vec2 from, to;     // canonical order (lexicographically smaller point first)
    bool insideRight;  // the primitive lies at larger x than the edge (for non-horizontal edges)
    bool owned;        // pixels exactly on the edge belong to this primitive
    bool horizontal;
    bool horizontalInside;  // for a horizontal edge: whether its rows are inside at all
};

ScanEdge makeScanEdge(Vec2 a, Vec2 b, Vec2 opposite) {
    ScanEdge e;
    // Ownership depends on the winding direction a→b, so it is taken before the endpoints are put
    // in canonical order.
    e.owned = ownsEdge(a, b);
    bool swapped = b.x < a.x || (b.x == a.x && b.y < a.y);
    e.from = swapped ? b : a;
    e.to = swapped ? a : b;
    e.horizontal = a.y == b.y;
    if (!e.horizontal) {
        // Finds the edge's x at the height of the opposite corner and checks which side that
        // corner is on. For the edge (0,0)-(4,8) and the corner (10,4), t is 0.5 and the crossing
        // is 2, so the inside is to the right. A horizontal edge has no such crossing, and the
        // division would be by zero.
        float t = (opposite.y - e.from.y) / (e.to.y - e.from.y);
        float crossing = e.from.x + (e.to.x - e.from.x) * t;
        e.insideRight = opposite.x > crossing;
    }
    return e;
}

// Narrows [lo, hi] on the row whose pixel centres lie at y = centreY to this edge's inside.
inline void clipSpan(const ScanEdge& e, float centreY, int& lo, int& hi, bool& rowInside) {
    if (e.horizontal) return;  // rows above or below it are cut by the row range
    float crossing = e.from.x + (e.to.x - e.from.x) * (centreY - e.from.y) / (e.to.y - e.from.y);
    // Extreme coordinates can overflow to infinity or not-a-number; the row is then skipped rather
    // than given a meaningless span.
    if (!std::isfinite(crossing)) {
        rowInside = false;
        return;
    }
    if (e.insideRight) {
        // Only a crossing exactly on a pixel centre makes the two forms differ. At 2.5, the centre
        // of pixel 2, an owned left edge starts at 2 and one that is not owned starts at 3.
        int first = e.owned ? pixelIndex(std::ceil(crossing - 0.5f)) : pixelIndex(std::floor(crossing - 0.5f)) + 1;
        lo = std::max(lo, first);
    } else {
        // The mirror of the left side: at a crossing of 2.5 an owned right edge ends at 2 and one
        // that is not owned ends at 1. A neighbour owning the same edge from the other side starts
        // at 2, so there is neither a gap nor a pixel drawn twice.
        int last = e.owned ? pixelIndex(std::floor(crossing - 0.5f)) : pixelIndex(std::ceil(crossing - 0.5f)) - 1;
        hi = std::min(hi, last);
    }
}

}  // namespace

void SoftwareRasterizer::render(const DrawList& list, Image& target, const Size& designSize, const Color4B& clear) {
    target_ = &target;
    width_ = target.width;
    height_ = target.height;
    if (width_ <= 0 || height_ <= 0 || designSize.width <= 0 || designSize.height <= 0) return;
    // Resizing makes the buffer match width and height before anything indexes it; old contents do
    // not matter because the fill below overwrites every pixel.
    target.rgba.resize(static_cast<std::size_t>(width_) * height_ * 4);
    scaleX_ = width_ / designSize.width;
    scaleY_ = height_ / designSize.height;
    designHeight_ = designSize.height;

    // The colour is packed by copying bytes, so memory holds r, g, b, a in that order whatever the
    // byte order of the machine.
    uint32_t clearTexel;
    const uint8_t clearBytes[4] = {clear.r, clear.g, clear.b, clear.a};
    std::memcpy(&clearTexel, clearBytes, 4);
    auto* pixels = reinterpret_cast<uint32_t*>(target.rgba.data());
    std::fill(pixels, pixels + static_cast<std::size_t>(width_) * height_, clearTexel);

    // Each frame starts with no open clip. Only the depth is reset; the levels in clips_ stay
    // allocated for reuse.
    clipDepth_ = 0;
    refreshClipState();
    const DrawVertex* vertices = list.vertices().data();
    for (const DrawCommand& command : list.commands()) {
        switch (command.type) {
            case DrawCommandType::Quads: drawQuads(command, vertices + command.firstVertex); break;
            case DrawCommandType::Triangles: drawTriangles(command, vertices + command.firstVertex); break;
            case DrawCommandType::BeginStencil: beginStencil(command); break;
            case DrawCommandType::BeginClippedContent: beginClippedContent(); break;
            case DrawCommandType::EndClip: endClip(); break;
        }
    }
    // A list may end with clips still open. Dropping them here also clears the cached pointers
    // into the clip buffers.
    clipDepth_ = 0;
    refreshClipState();
    target_ = nullptr;
}

// ---------------------------------------------------------------- clipping

void SoftwareRasterizer::beginStencil(const DrawCommand& command) {
    std::size_t pixels = static_cast<std::size_t>(width_) * height_;
    // The stack grows only when nesting goes deeper than before; otherwise an old level and its
    // buffers are reused. The reference below must be taken after this, since growing the vector
    // can move its elements.
    if (clips_.size() <= clipDepth_) clips_.emplace_back();
    ClipLevel& level = clips_[clipDepth_++];
    level.inverted = command.inverted;
    level.alphaThreshold = command.alphaThreshold;
    level.contentPhase = false;
    // A reused level still holds the marks of an earlier clip, so the stencil is set back to zero,
    // one byte per pixel.
    level.stencil.assign(pixels, 0);
    level.mask.clear();
    refreshClipState();
}

void SoftwareRasterizer::beginClippedContent() {
    if (clipDepth_ == 0) return;
    ClipLevel& level = clips_[clipDepth_ - 1];
    // A second call for the same level changes nothing; the mask is built once, when the stencil
    // is complete.
    if (level.contentPhase) return;
    // Content may draw where the stencil says and where every enclosing clip lets it.
    const uint8_t* outer = nullptr;
    // Searches outwards from the level just below this one: at depth 3 it tests index 1, then 0.
    // The nearest mask is enough, because it was itself combined with the masks outside it when it
    // was built.
    for (std::size_t i = clipDepth_ - 1; i-- > 0;) {
        if (clips_[i].contentPhase) {
            outer = clips_[i].mask.data();
            break;
        }
    }
    std::size_t pixels = level.stencil.size();
    level.mask.resize(pixels);
    uint8_t flip = level.inverted ? 1 : 0;
    for (std::size_t i = 0; i < pixels; ++i) {
        // Stencil bytes are 0 or 1, so the exclusive or with 1 swaps them for an inverted clip: a
        // marked pixel becomes 0 and an unmarked one becomes 1. The result is then cut by the
        // outer mask.
        uint8_t inside = level.stencil[i] ^ flip;
        level.mask[i] = outer ? static_cast<uint8_t>(inside & outer[i]) : inside;
    }
    level.contentPhase = true;
    refreshClipState();
}

void SoftwareRasterizer::endClip() {
    if (clipDepth_ == 0) return;
    // Lowering the depth makes the enclosing level the top again, with its mask and phase as they
    // were.
    --clipDepth_;
    refreshClipState();
}

void SoftwareRasterizer::refreshClipState() {
    // Must run after every change of depth or phase and after a clip buffer is resized, or drawing
    // would go on through outdated pointers.
    testMask_ = nullptr;
    stencilOut_ = nullptr;
    if (clipDepth_ == 0) return;
    ClipLevel& top = clips_[clipDepth_ - 1];
    // While the top level is still collecting its stencil, drawing marks that stencil instead of
    // the frame.
    if (!top.contentPhase) {
        stencilOut_ = top.stencil.data();
        // Scaled to byte range so that it compares directly with a pixel's alpha: 0.5 becomes
        // 127.5, which alpha 128 passes and 127 does not.
        stencilThreshold_ = top.alphaThreshold * 255.0f;
    }
    // The top level is included here, but counts only once it is in its content phase. During its
    // stencil phase the search falls through to an enclosing mask, so the stencil itself is
    // limited by the outer clip.
    for (std::size_t i = clipDepth_; i-- > 0;) {
        if (clips_[i].contentPhase) {
            testMask_ = clips_[i].mask.data();
            break;
        }
    }
}

// ---------------------------------------------------------------- pixels

inline void SoftwareRasterizer::putPixel(const Shade& shade, int index, uint32_t texel, const Color4B& color) {
    // Tested before anything else, so that the mask limits stencil marks as well as colour.
    if (testMask_ && !testMask_[index]) return;
    uint8_t s[4];
    std::memcpy(s, &texel, 4);
    uint32_t sr = s[0], sg = s[1], sb = s[2], sa = s[3];
    if (shade.modulate) {
        sr = div255(sr * color.r);
        sg = div255(sg * color.g);
        sb = div255(sb * color.b);
        sa = div255(sa * color.a);
    }
    if (stencilOut_) {
        // A threshold of 1 or more marks every pixel the shape covers, even fully transparent
        // ones. Below that, the tinted alpha must be strictly greater than the threshold.
        if (stencilThreshold_ >= 255.0f || static_cast<float>(sa) > stencilThreshold_) stencilOut_[index] = 1;
        return;
    }
    if (sa == 0) return;
    uint8_t* d = &target_->rgba[static_cast<std::size_t>(index) * 4];
    if (shade.blend == BlendMode::Additive) {
        // Adds the source weighted by its alpha and leaves the frame's own colour at full weight,
        // so the sum has to be capped: 200 plus 255 at alpha 128 is 328, stored as 255.
        d[0] = static_cast<uint8_t>(std::min<uint32_t>(255, d[0] + div255(sr * sa)));
        d[1] = static_cast<uint8_t>(std::min<uint32_t>(255, d[1] + div255(sg * sa)));
        d[2] = static_cast<uint8_t>(std::min<uint32_t>(255, d[2] + div255(sb * sa)));
        d[3] = static_cast<uint8_t>(sa + div255(d[3] * (255 - sa)));
        return;
    }
    if (sa == 255) {
        d[0] = static_cast<uint8_t>(sr);
        d[1] = static_cast<uint8_t>(sg);
        d[2] = static_cast<uint8_t>(sb);
        d[3] = 255;
        return;
    }
    uint32_t inv = 255 - sa;
    d[0] = static_cast<uint8_t>(div255(sr * sa + d[0] * inv));
    d[1] = static_cast<uint8_t>(div255(sg * sa + d[1] * inv));
    d[2] = static_cast<uint8_t>(div255(sb * sa + d[2] * inv));
    d[3] = static_cast<uint8_t>(sa + div255(d[3] * inv));
}

void SoftwareRasterizer::drawQuads(const DrawCommand& command, const DrawVertex* vertices) {
    Shade shade;
    // An empty image is treated like no texture, which gives plain colour and spares the samplers
    // a width of zero.
    shade.texture = command.texture && !command.texture->getImage().empty() ? &command.texture->getImage() : nullptr;
    shade.blend = command.blend;
    for (uint32_t q = 0; q + 4 <= command.vertexCount; q += 4) {
        const DrawVertex (&v)[4] = *reinterpret_cast<const DrawVertex(*)[4]>(vertices + q);
        shade.color = v[0].color;
        // Multiplying by white leaves a texel unchanged, so the tint can be skipped. Only the
        // first corner is looked at here; when the corners differ, drawTriangle mixes the colours
        // and turns the tint on itself.
        shade.modulate = !(v[0].color == Color4B::WHITE);
        Vec2 p[4] = {toPixels(v[0].position), toPixels(v[1].position), toPixels(v[2].position), toPixels(v[3].position)};
        // True means the quad is finished, including when it covers no pixel; false means that it
        // needs one of the general paths.
        if (drawUprightQuad(shade, p, v)) continue;
        DrawVertex corners[4] = {v[0], v[1], v[2], v[3]};
        for (int i = 0; i < 4; ++i) corners[i].position = p[i];
        bool oneColor = v[0].color == v[1].color && v[1].color == v[2].color && v[2].color == v[3].color;
        // A transformed rectangle is a parallelogram: its texels vary linearly over it.
        auto nearly = [](Vec2 l, Vec2 r) { return std::fabs(l.x - r.x) < 1e-2f && std::fabs(l.y - r.y) < 1e-2f; };
        // In a parallelogram the two diagonals share a midpoint, so opposite corners have equal
        // sums: (0,0), (4,1), (5,4), (1,3) give (5,4) both ways. The tolerance absorbs rounding
        // from the transform. Texture coordinates must pass the same test, because drawConvex
        // derives them from three corners only.
        bool parallelogram = nearly(p[0] + p[2], p[1] + p[3]) &&
                             nearly(v[0].texCoord + v[2].texCoord, v[1].texCoord + v[3].texCoord);
        if (oneColor && parallelogram) {
            drawConvex(shade, corners, 4);
            continue;
        }
        // Corners with different colours, or a shape that is no parallelogram, are split along the
        // diagonal from corner 0 to corner 2, and each half is interpolated on its own.
        drawTriangle(shade, corners[0], corners[1], corners[2]);
        drawTriangle(shade, corners[0], corners[2], corners[3]);
    }
}

void SoftwareRasterizer::drawTriangles(const DrawCommand& command, const DrawVertex* vertices) {
    Shade shade;
    shade.texture = command.texture && !command.texture->getImage().empty() ? &command.texture->getImage() : nullptr;
    shade.blend = command.blend;
    for (uint32_t t = 0; t + 3 <= command.vertexCount; t += 3) {
        DrawVertex a = vertices[t], b = vertices[t + 1], c = vertices[t + 2];
        a.position = toPixels(a.position);
        b.position = toPixels(b.position);
        c.position = toPixels(c.position);
        bool sameColor = a.color == b.color && b.color == c.color;
        shade.color = a.color;
        shade.modulate = !(sameColor && a.color == Color4B::WHITE);
        // One colour allows the row scan; differing colours need per-pixel weights from
        // drawTriangle.
        if (sameColor) {
            DrawVertex corners[3] = {a, b, c};
            drawConvex(shade, corners, 3);
            continue;
        }
        drawTriangle(shade, a, b, c);
    }
}

// An unturned quad with one colour whose texels run along the axes: rows of nearest texels.
bool SoftwareRasterizer::drawUprightQuad(const Shade& shade, const Vec2 (&p)[4], const DrawVertex (&v)[4]) {
    // The comparisons are exact on purpose of the loops below, which need a single column range
    // and a single row range; a slightly turned quad returns false and is drawn by the general
    // path.
    if (!(p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x && p[1].x == p[2].x)) return false;
    const Vec2 &t0 = v[0].texCoord, &t1 = v[1].texCoord, &t2 = v[2].texCoord, &t3 = v[3].texCoord;
    if (!(t0.y == t1.y && t2.y == t3.y && t0.x == t3.x && t1.x == t2.x)) return false;
    if (!(v[0].color == v[1].color && v[1].color == v[2].color && v[2].color == v[3].color)) return false;
    float x0 = p[0].x, x1 = p[1].x, y0 = p[0].y, y1 = p[3].y;
    if (x0 == x1 || y0 == y1) return true;  // no area
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return true;
    // Ranges are half open and start at the first pixel centre on or after the edge: edges at 1.5
    // and 4.5 cover columns 1, 2 and 3. Quads that touch therefore share no column. Taking the
    // minimum and maximum lets mirrored quads through.
    int colStart = std::max(0, firstCentreAtOrAfter(std::min(x0, x1)));
    int colEnd = std::min(width_, firstCentreAtOrAfter(std::max(x0, x1)));
    int rowStart = std::max(0, firstCentreAtOrAfter(std::min(y0, y1)));
    int rowEnd = std::min(height_, firstCentreAtOrAfter(std::max(y0, y1)));
    if (colStart >= colEnd || rowStart >= rowEnd) return true;

    const Image* texture = shade.texture;
    // Texels per pixel, signed by the corner order, so mirrored quads sample backwards. Texture
    // coordinates count texels, not fractions: with x0 = 8, x1 = 0 and texels 0 to 8, du is -1 and
    // pixel 0 reads u = 7.5, which is texel 7.
    float du = (t1.x - t0.x) / (x1 - x0);
    float dv = (t3.y - t0.y) / (y1 - y0);
    if (texture) {
        // The column mapping is the same on every row, so it is worked out once and kept in a
        // buffer that is reused between quads.
        columns_.resize(colEnd - colStart);
        for (int x = colStart; x < colEnd; ++x) {
            float u = t0.x + (x + 0.5f - x0) * du;
            // Clamping repeats the border texel and keeps every read inside the image.
            columns_[x - colStart] = clampInt(static_cast<int>(std::floor(u)), 0, texture->width - 1);
        }
    }
    // Each condition rules out work the copy loop does not do: tinting, mask tests, stencil marks
    // and additive blending.
    bool plainCopy = !shade.modulate && !testMask_ && !stencilOut_ && shade.blend == BlendMode::Alpha;
    for (int y = rowStart; y < rowEnd; ++y) {
        int rowIndex = y * width_;
        if (!texture) {
            for (int x = colStart; x < colEnd; ++x) putPixel(shade, rowIndex + x, kWhiteTexel, shade.color);
            continue;
        }
        float texV = t0.y + (y + 0.5f - y0) * dv;
        int ty = clampInt(static_cast<int>(std::floor(texV)), 0, texture->height - 1);
        const uint8_t* srcRow = &texture->rgba[static_cast<std::size_t>(ty) * texture->width * 4];
        const int* cols = columns_.data() - colStart;
        if (plainCopy) {
            // The common case: an untinted picture blended over the frame.
            uint8_t* d = &target_->rgba[static_cast<std::size_t>(rowIndex + colStart) * 4];
            for (int x = colStart; x < colEnd; ++x, d += 4) {
                const uint8_t* s = srcRow + cols[x] * 4;
                uint32_t sa = s[3];
                if (sa == 0) continue;
                if (sa == 255) {
                    // The source alpha is 255 here, so copying all four bytes gives the same
                    // result as blending.
                    std::memcpy(d, s, 4);
                    continue;
                }
                uint32_t inv = 255 - sa;
                d[0] = static_cast<uint8_t>(div255(s[0] * sa + d[0] * inv));
                d[1] = static_cast<uint8_t>(div255(s[1] * sa + d[1] * inv));
                d[2] = static_cast<uint8_t>(div255(s[2] * sa + d[2] * inv));
                d[3] = static_cast<uint8_t>(sa + div255(d[3] * inv));
            }
            continue;
        }
        if (!testMask_ && !stencilOut_ && shade.blend == BlendMode::Alpha) {
            uint8_t* d = &target_->rgba[static_cast<std::size_t>(rowIndex + colStart) * 4];
            for (int x = colStart; x < colEnd; ++x, d += 4) blendTexel<true>(d, srcRow + cols[x] * 4, shade.color);
            continue;
        }
        // Clipped, stencil and additive drawing need the checks in putPixel for each pixel.
        for (int x = colStart; x < colEnd; ++x) {
            uint32_t texel;
            std::memcpy(&texel, srcRow + cols[x] * 4, 4);
            putPixel(shade, rowIndex + x, texel, shade.color);
        }
    }
    return true;
}

// Blends a run of pixels that the caller has already clipped to the frame, stepping u and v by a
// fixed amount per pixel. Whether to tint is a template parameter, so that the inner loop does not
// test it. It must not be used while a mask or stencil is active, as it looks at neither.
template <bool Modulate>
void SoftwareRasterizer::blendSpan(const Shade& shade, uint8_t* d, int count, float u, float v, float du, float dv) {
    const Image* texture = shade.texture;
    if (!texture) {
        for (int i = 0; i < count; ++i, d += 4) blendTexel<Modulate>(d, kWhiteBytes, shade.color);
        return;
    }
    const int maxX = texture->width - 1, maxY = texture->height - 1;
    const uint8_t* pixels = texture->rgba.data();
    for (int i = 0; i < count; ++i, d += 4, u += du, v += dv) {
        // Once negative values are raised to 0, the cast rounds down like floor, and the minimum
        // holds the last texel: with a width of 8, both 7.9 and 8.2 read texel 7.
        int tx = std::min(static_cast<int>(std::max(u, 0.0f)), maxX);
        int ty = std::min(static_cast<int>(std::max(v, 0.0f)), maxY);
        blendTexel<Modulate>(d, pixels + (static_cast<std::size_t>(ty) * texture->width + tx) * 4, shade.color);
    }
}

// Fills a convex shape of three or four corners in a single colour, row by row. Each edge narrows
// the row's span, so no pixel needs an inside test of its own. The local arrays hold four corners,
// so count must not exceed 4, and the shade's colour is used for the whole shape.
void SoftwareRasterizer::drawConvex(const Shade& shade, const DrawVertex* vertices, int count) {
    // Wind the corners so that the inside is on the positive side of every edge (y down).
    int order[4] = {0, 1, 2, 3};
    float twiceArea = 0;
    // Sums the cross products around the outline, which gives twice the signed area; the sign
    // tells the winding. Zero area or an overflow leaves nothing to draw.
    for (int i = 0; i < count; ++i) twiceArea += vertices[i].position.cross(vertices[(i + 1) % count].position);
    if (twiceArea == 0 || !std::isfinite(twiceArea)) return;
    if (twiceArea < 0) std::reverse(order, order + count);
    Vec2 p[4];
    for (int i = 0; i < count; ++i) p[i] = vertices[order[i]].position;

    // Texels as a linear function of the pixel position, from three corners.
    const DrawVertex &v0 = vertices[order[0]], &v1 = vertices[order[1]], &v2 = vertices[order[2]];
    float det = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
    if (det == 0) return;
    // Solves value = ax * x + ay * y + ac through three corners. For corners (0,0), (4,0), (4,4)
    // with values 0, 8, 8, det is 16 and the result is ax = 2, ay = 0, ac = 0, two texels per
    // pixel along x.
    auto plane = [&](float a0, float a1, float a2, float& ax, float& ay, float& ac) {
        ax = ((a1 - a0) * (p[2].y - p[0].y) - (a2 - a0) * (p[1].y - p[0].y)) / det;
        ay = ((a2 - a0) * (p[1].x - p[0].x) - (a1 - a0) * (p[2].x - p[0].x)) / det;
        ac = a0 - ax * p[0].x - ay * p[0].y;
    };
    float ux, uy, uc, vx, vy, vc;
    plane(v0.texCoord.x, v1.texCoord.x, v2.texCoord.x, ux, uy, uc);
    plane(v0.texCoord.y, v1.texCoord.y, v2.texCoord.y, vx, vy, vc);

    ScanEdge edges[4];
    float minY = p[0].y, maxY = p[0].y;
    for (int i = 0; i < count; ++i) {
        // The corner after the edge lies on its inner side, which is what makeScanEdge needs to
        // tell left from right.
        edges[i] = makeScanEdge(p[i], p[(i + 1) % count], p[(i + 2) % count]);
        minY = std::min(minY, p[i].y);
        maxY = std::max(maxY, p[i].y);
    }
    // Rows whose centres lie inside; a centre exactly on a top edge is in, on a bottom edge out.
    int rowStart = std::max(0, firstCentreAtOrAfter(minY));
    int rowEnd = std::min(height_, firstCentreAtOrAfter(maxY));
    bool fast = !testMask_ && !stencilOut_ && shade.blend == BlendMode::Alpha;
    for (int y = rowStart; y < rowEnd; ++y) {
        float centreY = y + 0.5f;
        // The span starts as the whole row, so narrowing it can never leave the frame. Unlike
        // rowEnd, hi is inclusive.
        int lo = 0, hi = width_ - 1;
        bool rowInside = true;
        for (int i = 0; i < count && rowInside; ++i) clipSpan(edges[i], centreY, lo, hi, rowInside);
        if (!rowInside || lo > hi) continue;
        // Evaluated afresh at the centre of the row's first pixel, so rounding from the steps
        // along one row does not carry into the next.
        float u = ux * (lo + 0.5f) + uy * centreY + uc;
        float v = vx * (lo + 0.5f) + vy * centreY + vc;
        int rowIndex = y * width_;
        if (fast) {
            uint8_t* d = &target_->rgba[static_cast<std::size_t>(rowIndex + lo) * 4];
            if (shade.modulate) {
                blendSpan<true>(shade, d, hi - lo + 1, u, v, ux, vx);
            } else {
                blendSpan<false>(shade, d, hi - lo + 1, u, v, ux, vx);
            }
            continue;
        }
        // The same sampling as blendSpan, but through putPixel, which applies the mask, the
        // stencil and the blend mode.
        for (int x = lo; x <= hi; ++x, u += ux, v += vx) {
            uint32_t texel = kWhiteTexel;
            if (shade.texture) {
                int tx = std::min(static_cast<int>(std::max(u, 0.0f)), shade.texture->width - 1);
                int ty = std::min(static_cast<int>(std::max(v, 0.0f)), shade.texture->height - 1);
                texel = fetch(*shade.texture, tx, ty);
            }
            putPixel(shade, rowIndex + x, texel, shade.color);
        }
    }
}

// Tests each pixel centre of the bounding box against the three edges and uses the edge values as
// weights for texels and colours. It is slower than the row scan, but it can mix a different
// colour from each corner.
void SoftwareRasterizer::drawTriangle(const Shade& shade, const DrawVertex& va, const DrawVertex& vb,
                                      const DrawVertex& vc) {
    const DrawVertex* a = &va;
    const DrawVertex* b = &vb;
    const DrawVertex* c = &vc;
    float area = edgeFunction(a->position, b->position, c->position);
    if (area == 0 || !std::isfinite(area)) return;
    if (area < 0) {
        // Swapping two corners reverses the winding, so the inside becomes positive for all three
        // edge functions and ownsEdge sees the direction it expects.
        std::swap(b, c);
        area = -area;
    }
    Vec2 pa = a->position, pb = b->position, pc = c->position;
    float minX = std::min({pa.x, pb.x, pc.x}), maxX = std::max({pa.x, pb.x, pc.x});
    float minY = std::min({pa.y, pb.y, pc.y}), maxY = std::max({pa.y, pb.y, pc.y});
    int colStart = std::max(0, firstCentreAtOrAfter(minX));
    // The added 1 takes in one more column than the extent needs; the edge tests below discard
    // what lies outside.
    int colEnd = std::min(width_, firstCentreAtOrAfter(maxX) + 1);
    int rowStart = std::max(0, firstCentreAtOrAfter(minY));
    int rowEnd = std::min(height_, firstCentreAtOrAfter(maxY) + 1);
    if (colStart >= colEnd || rowStart >= rowEnd) return;

    bool ownBC = ownsEdge(pb, pc), ownCA = ownsEdge(pc, pa), ownAB = ownsEdge(pa, pb);
    float invArea = 1.0f / area;
    const Image* texture = shade.texture;
    bool varyingColor = !(a->color == b->color && b->color == c->color);
    // Edge functions step linearly across a row.
    float stepBC = -(pc.y - pb.y), stepCA = -(pa.y - pc.y), stepAB = -(pb.y - pa.y);
    for (int y = rowStart; y < rowEnd; ++y) {
        Vec2 start(colStart + 0.5f, y + 0.5f);
        float w0 = edgeFunction(pb, pc, start);
        float w1 = edgeFunction(pc, pa, start);
        float w2 = edgeFunction(pa, pb, start);
        int rowIndex = y * width_;
        for (int x = colStart; x < colEnd; ++x, w0 += stepBC, w1 += stepCA, w2 += stepAB) {
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            // A value of exactly zero means that the centre lies on that edge, and it is drawn
            // only if this triangle owns the edge.
            if ((w0 == 0 && !ownBC) || (w1 == 0 && !ownCA) || (w2 == 0 && !ownAB)) continue;
            // Each edge value divided by the area is the weight of the corner opposite that edge,
            // so w0 from edge BC belongs to a. Inside the triangle the weights add up to 1, apart
            // from rounding.
            float l0 = w0 * invArea, l1 = w1 * invArea, l2 = w2 * invArea;
            uint32_t texel = kWhiteTexel;
            if (texture) {
                float u = l0 * a->texCoord.x + l1 * b->texCoord.x + l2 * c->texCoord.x;
                float v = l0 * a->texCoord.y + l1 * b->texCoord.y + l2 * c->texCoord.y;
                int tx = clampInt(static_cast<int>(std::floor(u)), 0, texture->width - 1);
                int ty = clampInt(static_cast<int>(std::floor(v)), 0, texture->height - 1);
                texel = fetch(*texture, tx, ty);
            }
            if (!varyingColor) {
                putPixel(shade, rowIndex + x, texel, shade.color);
                continue;
            }
            auto mix = [&](uint8_t ca, uint8_t cb, uint8_t cc) {
                // Rounds to the nearest value and clamps, since weights with rounding errors could
                // step just past a byte. Weights 0.5, 0.25, 0.25 on 200, 100, 0 give 125.
                return static_cast<uint8_t>(clampInt(static_cast<int>(std::lround(l0 * ca + l1 * cb + l2 * cc)), 0, 255));
            };
            Color4B color(mix(a->color.r, b->color.r, c->color.r), mix(a->color.g, b->color.g, c->color.g),
                          mix(a->color.b, b->color.b, c->color.b), mix(a->color.a, b->color.a, c->color.a));
            // The shared shade may have tinting off because its first corner is white, so a copy
            // with tinting on carries the mixed colour.
            Shade varied = shade;
            varied.modulate = true;
            putPixel(varied, rowIndex + x, texel, color);
        }
    }
}

}  // namespace engine
