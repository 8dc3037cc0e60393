// What drawable nodes hand to the renderer: textured (or plain coloured) quads and triangles in
// world coordinates (design units, y up), and the bracketing of a clipped subtree. The renderer
// implements DrawTarget; nodes that draw something implement Drawable.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <cstdint>

namespace engine {

class Texture2D;

enum class BlendMode : uint8_t {
    Alpha,     // source over destination by the source's alpha
    Additive,  // source times its alpha added to the destination (glows)
};

// One corner of a primitive: where it lands, which texel it shows (texture pixels, origin at the
// texture's top-left) and the colour the texel is multiplied by (tint and opacity).
struct DrawVertex {
    Vec2 position;
    Vec2 texCoord;
    Color4B color;
};

class DrawTarget {
public:
    virtual ~DrawTarget() = default;
    // A quad given bottom-left, bottom-right, top-right, top-left (as seen before any rotation or
    // flip). A null texture fills with the vertex colours.
    virtual void addQuad(Texture2D* texture, const DrawVertex (&corners)[4], BlendMode blend) = 0;
    // Independent triangles: `count` vertices, three a triangle.
    virtual void addTriangles(Texture2D* texture, const DrawVertex* vertices, std::size_t count, BlendMode blend) = 0;

    // Clipping: what is drawn between beginStencil and beginClippedContent only shapes the mask (a
    // pixel belongs to it where the stencil covers it with an alpha above the threshold; a
    // threshold of 1 or more counts every covered pixel); what is drawn between beginClippedContent
    // and endClip shows only inside the mask, or only outside it when inverted. Clips nest.
    virtual void beginStencil(bool inverted, float alphaThreshold) = 0;
    virtual void beginClippedContent() = 0;
    virtual void endClip() = 0;
};

// A visitor that draws: nodes with their own visit (ClippingNode) reach the target through it.
class RenderVisitor : public NodeVisitor {
public:
    virtual DrawTarget& drawTarget() = 0;
};

// A node that puts pixels on screen. `nodeToWorld` maps the node's local space (origin at the
// bottom-left of its content box) to the world.
class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void draw(DrawTarget& target, const AffineTransform& nodeToWorld) = 0;
};

// Where a picture (a sprite frame, a whole texture) lies in its texture.
struct PictureMapping {
    Rect rect;             // texture pixels from the top-left; the size of the picture as shown
    bool rotated = false;  // stored turned a quarter clockwise (covering rect.height × rect.width)

    // The texture point of a picture point (picture pixels from its top-left, y down).
    Vec2 texelAt(Vec2 picturePoint) const {
        if (!rotated) return rect.origin + picturePoint;
        return {rect.origin.x + rect.size.height - picturePoint.y, rect.origin.y + picturePoint.x};
    }
};

// The corners (bottom-left, bottom-right, top-right, top-left) of the node-space rectangle
// `nodeRect` in the world, showing the part `pictureRect` (picture pixels, y down) of a picture.
void makeQuad(const AffineTransform& nodeToWorld, const Rect& nodeRect, const PictureMapping& picture,
              const Rect& pictureRect, Color4B color, DrawVertex (&out)[4]);
// The same filled with a colour.
void makeSolidQuad(const AffineTransform& nodeToWorld, const Rect& nodeRect, Color4B color, DrawVertex (&out)[4]);

// The colour a node's pixels are multiplied by: its displayed colour and opacity.
inline Color4B displayedColor4B(const Node& node) {
    return Color4B(node.getDisplayedColor(), node.getDisplayedOpacity());
}

}  // namespace engine
