/*
 * Turns a percentage into triangles and draws the matching part of a held sprite's picture. The
 * setters only store state, clamped where it has a range, and draw() works the geometry out anew
 * each time, so they may be called in any order. shownTriangles() builds the shape in the content
 * box; draw() clips each triangle to the sprite's picture rectangle, looks up a texel for each
 * point and hands the list to the target. The box size is copied from the sprite in setSprite().
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The point where the ray from `centre` along `dir` leaves the box [0, w] × [0, h].
Vec2 rayExit(Vec2 centre, Vec2 dir, float w, float h) {
    // The first wall the ray reaches has the smallest t. An axis with almost no movement is left
    // out, so nothing is divided by nearly zero. From (50, 50) along (0, 1) in a 100 × 100 box
    // only the top counts: t = 50, exit (50, 100).
    float t = INFINITY;
    if (dir.x > 1e-7f) t = std::min(t, (w - centre.x) / dir.x);
    if (dir.x < -1e-7f) t = std::min(t, -centre.x / dir.x);
    if (dir.y > 1e-7f) t = std::min(t, (h - centre.y) / dir.y);
    if (dir.y < -1e-7f) t = std::min(t, -centre.y / dir.y);
    // A zero direction leaves t infinite, and infinity times 0 would give NaN; with t = 0 the exit
    // is the centre itself.
    if (!std::isfinite(t) || t < 0) t = 0;
    return {clampf(centre.x + dir.x * t, 0, w), clampf(centre.y + dir.y * t, 0, h)};
}

// Clips a convex polygon to an axis-aligned rectangle (one side at a time).
std::vector<Vec2> clipToRect(std::vector<Vec2> poly, const Rect& r) {
    // Walks the edges a→b, keeping each start point that is inside and adding the crossing where
    // an edge changes sides. A polygon wholly outside becomes empty and stays so through the later
    // passes.
    auto clipSide = [&](auto inside, auto cross) {
        std::vector<Vec2> out;
        for (std::size_t i = 0; i < poly.size(); ++i) {
            Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
            bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        poly.swap(out);
    };
    // Called only when a and b lie on different sides of the line, so the divisor is never 0.
    auto atX = [](Vec2 a, Vec2 b, float x) { return Vec2(x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)); };
    auto atY = [](Vec2 a, Vec2 b, float y) { return Vec2(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y); };
    float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    clipSide([&](Vec2 p) { return p.x >= x0; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x0); });
    clipSide([&](Vec2 p) { return p.x <= x1; }, [&](Vec2 a, Vec2 b) { return atX(a, b, x1); });
    clipSide([&](Vec2 p) { return p.y >= y0; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y0); });
    clipSide([&](Vec2 p) { return p.y <= y1; }, [&](Vec2 a, Vec2 b) { return atY(a, b, y1); });
    return poly;
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    setSprite(sprite);
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float percentage) {
    // Infinity counts as 0 like NaN, so it shows nothing rather than the full picture.
    percentage_ = std::isfinite(percentage) ? clampf(percentage, 0, 100) : 0;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    // Keeps the fan's centre inside the box, which rayExit() needs to find a wall ahead.
    midpoint_ = {clampf(midpoint.x, 0, 1), clampf(midpoint.y, 0, 1)};
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = {clampf(rate.x, 0, 1), clampf(rate.y, 0, 1)};
}

std::vector<Vec2> ProgressTimer::shownTriangles() const {
    std::vector<Vec2> triangles;
    Size size = getContentSize();
    float w = size.width, h = size.height;
    float p = percentage_ / 100.0f;
    if (p <= 0 || w <= 0 || h <= 0) return triangles;

    if (type_ == Type::Bar) {
        // Along each axis the bar covers a share 1 − rate + rate·p of the box, placed so that the
        // midpoint keeps its relative place (0: grows from the low side, 1: from the high side).
        float sx = 1 - barChangeRate_.x + barChangeRate_.x * p;
        float sy = 1 - barChangeRate_.y + barChangeRate_.y * p;
        // With w = 200, rate 1, midpoint 0.5 and p = 0.25, sx is 0.25 and the bar runs from x 75
        // to 125.
        float x0 = midpoint_.x * (1 - sx) * w, y0 = midpoint_.y * (1 - sy) * h;
        float x1 = x0 + sx * w, y1 = y0 + sy * h;
        triangles = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y0}, {x1, y1}, {x0, y1}};
        return triangles;
    }

    if (p >= 1) {
        triangles = {{0, 0}, {w, 0}, {w, h}, {0, 0}, {w, h}, {0, h}};
        return triangles;
    }
    // A fan around the centre from twelve o'clock through the box corners inside the sweep to the
    // sweep's end. Angles grow clockwise (counter-clockwise when reversed).
    Vec2 centre(midpoint_.x * w, midpoint_.y * h);
    // Mirrors x both in direction() and in angleOf(), so that corner angles and the sweep are
    // measured the same way round.
    float side = reverse_ ? -1.0f : 1.0f;
    float sweep = p * 2 * kPi;
    auto direction = [&](float angle) { return Vec2(side * std::sin(angle), std::cos(angle)); };
    auto angleOf = [&](Vec2 point) {
        Vec2 d = point - centre;
        // The swapped arguments measure from the upward axis: a point to the right gives a quarter
        // turn, one to the left minus a quarter, which wraps to three quarters.
        float a = std::atan2(side * d.x, d.y);
        return a < 0 ? a + 2 * kPi : a;
    };
    std::vector<std::pair<float, Vec2>> corners;
    for (Vec2 corner : {Vec2(0, 0), Vec2(w, 0), Vec2(w, h), Vec2(0, h)}) {
        if (corner == centre) continue;
        float a = angleOf(corner);
        // Corners exactly at the start or end of the sweep are left to the two rayExit() points.
        if (a > 0 && a < sweep) corners.emplace_back(a, corner);
    }
    std::sort(corners.begin(), corners.end(), [](const auto& l, const auto& r) { return l.first < r.first; });
    std::vector<Vec2> rim;
    rim.push_back(rayExit(centre, direction(0), w, h));
    for (const auto& [angle, corner] : corners) rim.push_back(corner);
    // At 25 % in a 100 × 100 box with a central midpoint the rim is (50, 100), (100, 100), (100,
    // 50), which makes two triangles.
    rim.push_back(rayExit(centre, direction(sweep), w, h));
    for (std::size_t i = 0; i + 1 < rim.size(); ++i) {
        if (rim[i] == rim[i + 1]) continue;
        triangles.push_back(centre);
        triangles.push_back(rim[i]);
        triangles.push_back(rim[i + 1]);
    }
    return triangles;
}

void ProgressTimer::draw(DrawTarget& target, const AffineTransform& nodeToWorld) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Rect picture = sprite_->getPictureRectInNode();
    if (picture.size.width <= 0 || picture.size.height <= 0) return;
    const PictureMapping& mapping = sprite_->getPictureMapping();
    Color3B own = getDisplayedColor(), spriteColor = sprite_->getColor();
    // Multiplies two 0 … 255 shares with rounding; 255 leaves the other value as it is.
    auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); };
    Color4B color(mul(own.r, spriteColor.r), mul(own.g, spriteColor.g), mul(own.b, spriteColor.b),
                  mul(getDisplayedOpacity(), sprite_->getOpacity()));
    // A node-space point inside the picture → its texel (picture rows run downwards).
    auto texel = [&](Vec2 p) {
        Vec2 inPicture(p.x - picture.getMinX(), picture.getMaxY() - p.y);
        // Flips change only the texel looked up, not the shape, so a flipped sprite still sweeps
        // the same way.
        if (sprite_->isFlippedX()) inPicture.x = picture.size.width - inPicture.x;
        if (sprite_->isFlippedY()) inPicture.y = picture.size.height - inPicture.y;
        return mapping.texelAt(inPicture);
    };
    std::vector<Vec2> shown = shownTriangles();
    std::vector<DrawVertex> vertices;
    for (std::size_t i = 0; i + 3 <= shown.size(); i += 3) {
        std::vector<Vec2> poly = clipToRect({shown[i], shown[i + 1], shown[i + 2]}, picture);
        // Clipping keeps the polygon convex, so a fan from its first point covers it; fewer than
        // three points give nothing.
        for (std::size_t k = 1; k + 1 < poly.size(); ++k) {
            for (Vec2 p : {poly[0], poly[k], poly[k + 1]}) vertices.push_back({nodeToWorld.apply(p), texel(p), color});
        }
    }
    target.addTriangles(sprite_->getTexture(), vertices.data(), vertices.size(), sprite_->getBlendMode());
}

}  // namespace engine
