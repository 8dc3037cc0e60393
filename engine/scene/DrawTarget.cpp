/*
 * Turns node-space rectangles into the four world-space vertices a draw target takes. Both
 * builders share nodeCorners, so textured and plain quads have the same corner order.
 */
#include "engine/scene/DrawTarget.h"

namespace engine {

namespace {
// Each corner is transformed by itself, so rotation and skew survive. The order is bottom-left,
// bottom-right, top-right, top-left.
void nodeCorners(const AffineTransform& m, const Rect& r, Vec2 (&out)[4]) {
    out[0] = m.apply(Vec2(r.getMinX(), r.getMinY()));
    out[1] = m.apply(Vec2(r.getMaxX(), r.getMinY()));
    out[2] = m.apply(Vec2(r.getMaxX(), r.getMaxY()));
    out[3] = m.apply(Vec2(r.getMinX(), r.getMaxY()));
}
}  // namespace

void makeQuad(const AffineTransform& nodeToWorld, const Rect& nodeRect, const PictureMapping& picture,
              const Rect& p, Color4B color, DrawVertex (&out)[4]) {
    Vec2 corners[4];
    nodeCorners(nodeToWorld, nodeRect, corners);
    // Picture rows run downwards: the quad's bottom edge shows the picture part's last row.
    Vec2 texels[4] = {picture.texelAt({p.getMinX(), p.getMaxY()}), picture.texelAt({p.getMaxX(), p.getMaxY()}),
                      picture.texelAt({p.getMaxX(), p.getMinY()}), picture.texelAt({p.getMinX(), p.getMinY()})};
    for (int i = 0; i < 4; ++i) out[i] = {corners[i], texels[i], color};
}

void makeSolidQuad(const AffineTransform& nodeToWorld, const Rect& nodeRect, Color4B color, DrawVertex (&out)[4]) {
    Vec2 corners[4];
    nodeCorners(nodeToWorld, nodeRect, corners);
    for (int i = 0; i < 4; ++i) out[i] = {corners[i], {}, color};
}

}  // namespace engine
