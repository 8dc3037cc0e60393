// Effects: splashes, lightning, explosions, waves, spinning coins and the prize wheel, markers,
// skill circles, ice and the boss warning corners. Frame recipes take "frame" and "frames" (or
// the family index) to know where in the animation they are.
#include <cmath>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

namespace {

// Where this frame is in its animation, 0 … 1 (the last frame just before 1).
double progress(const DrawContext& c) {
    // At least 1, so that the division below can't meet zero.
    int frames = std::max(1, c.p().integer("frames", 8));
    // Without a "frame" parameter the number comes from the second index if the name has more than
    // one, otherwise from the first, less "first" for families that don't count from 0: index 5
    // with first 1 and 8 frames gives 4 / 8 = 0.5. The result isn't clamped, and recipes that fade
    // by 1 - t count on it staying in 0 to below 1.
    int frame = c.p().integer("frame", c.index(c.spec.indices.size() > 1 ? 1 : 0) - c.p().integer("first", 0));
    return double(frame) / frames;
}

// Water splash: droplets flung out in a ring that grows and fades.
void spray(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c), R = std::min(w, h) / 2;
    Rgba col = parseColor(c.p().str("color", "#bff4ff"));
    cairo_arc(cr, w / 2, h / 2, R * (0.25 + 0.65 * t), 0, 2 * M_PI);
    setColor(cr, col.alpha(0.7 * (1 - t)));
    cairo_set_line_width(cr, R * 0.1 * (1 - t) + 1);
    cairo_stroke(cr);
    // The generator is made anew for each frame and counts on the same name giving the same
    // sequence. That way a drop keeps its direction and speed while t moves it outwards. The
    // number and order of draws must therefore not depend on t.
    Rng rng = Rng::forName(c.p().str("seed", "spray"));
    for (int i = 0; i < 16; ++i) {
        double a = i * 2 * M_PI / 16 + rng.range(-0.2, 0.2), speed = rng.range(0.5, 1.0);
        // The fastest drops travel from 0.15 R towards 0.95 R, which leaves room for their own
        // size. Each shrinks as it goes, down to 30% at the end of the run.
        double d = R * (0.15 + 0.8 * t * speed), r = R * 0.08 * (1 - t * 0.7) * rng.range(0.6, 1.2);
        cairo_arc(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, r, 0, 2 * M_PI);
        setColor(cr, col.alpha(0.9 * (1 - t)));
        cairo_fill(cr);
    }
    radialGlow(cr, w / 2, h / 2, R * 0.5 * (1 - t), Rgba{1, 1, 1, 0.8 * (1 - t)});
}

// A lightning bolt along the frame's width (anchored at its left middle, stretched by the game).
void lightning(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // Seeded by the frame's own name, so that differently named frames can get different zigzags.
    // This recipe doesn't use progress: the flicker comes from that change alone.
    Rng rng = Rng::forName(c.spec.name);
    auto bolt = [&](double width, const Rgba& col, double jitter) {
        cairo_move_to(cr, 0, h / 2);
        // The last point has no jitter, so the bolt starts and ends at mid height and its ends
        // meet whatever it is stretched between.
        for (int i = 1; i <= 12; ++i) cairo_line_to(cr, w * i / 12.0, h / 2 + (i == 12 ? 0 : rng.range(-jitter, jitter)));
        setColor(cr, col);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    Rgba col = parseColor(c.p().str("color", "#8fe3ff"));
    // Wide and faint first, thin and white last, since each stroke covers the one before. The
    // three share one generator and so take different paths, which makes the bolt look forked.
    bolt(h * 0.35, col.alpha(0.3), h * 0.3);
    bolt(h * 0.16, col.alpha(0.8), h * 0.3);
    bolt(h * 0.06, Rgba{1, 1, 1, 1}, h * 0.3);
}

// An explosion: a flash, a fire ball that grows and darkens, sparks.
void explosion(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c), R = std::min(w, h) / 2;
    Rgba hot = parseColor(c.p().str("color", "#ffd040"));
    // The square root makes the ball grow fast and then slow down: at t = 0.25 it already has 0.6
    // R, halfway to its limit of 0.95 R.
    double r = R * (0.25 + 0.7 * std::sqrt(t));
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, r);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1 - t * 0.8);
    cairo_pattern_add_color_stop_rgba(p, 0.35, hot.r, hot.g, hot.b, 0.95 * (1 - t * 0.6));
    // This ring fades by the full t while the centre keeps at least a fifth of its opacity, so the
    // fire dies from the outside in.
    cairo_pattern_add_color_stop_rgba(p, 0.75, hot.r * 0.9, hot.g * 0.35, 0.05, 0.8 * (1 - t));
    cairo_pattern_add_color_stop_rgba(p, 1, 0.3, 0.05, 0, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng = Rng::forName(c.p().str("seed", "explosion"));
    for (int i = 0; i < 20; ++i) {
        // Every frame draws two random numbers per spark in the same order, so a spark stays on
        // its ray and only its distance grows with t.
        double a = rng.range(0, 2 * M_PI), d = R * (0.2 + 0.75 * t * rng.range(0.6, 1.0));
        double x = w / 2 + std::cos(a) * d, y = h / 2 + std::sin(a) * d;
        starPath(cr, x, y, R * 0.07 * (1 - t), R * 0.02, 4, a);
        setColor(cr, Rgba{1, 0.95, 0.6, 1 - t});
        cairo_fill(cr);
    }
    // With 8 frames this covers t = 0, 0.125 and 0.25: the ring has radii of 0.3, 0.55 and 0.8 R
    // and opacities of 0.6, 0.35 and 0.1. The 0.3 in the opacity has to match this limit, or the
    // ring would vanish abruptly or turn negative.
    if (t < 0.3) {  // the shock ring of the first frames
        cairo_arc(cr, w / 2, h / 2, R * (0.3 + t * 2), 0, 2 * M_PI);
        setColor(cr, Rgba{1, 1, 1, 0.6 * (1 - t / 0.3)});
        cairo_set_line_width(cr, R * 0.05);
        cairo_stroke(cr);
    }
}

// A burst of stars and coins (the catch effects of big fish).
void burst(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c), R = std::min(w, h) / 2;
    Rgba col = parseColor(c.p().str("color", "#ffe066"));
    radialGlow(cr, w / 2, h / 2, R * (0.4 + 0.6 * t), col.alpha(0.8 * (1 - t)));
    int rays = 10;
    // The turn applies to the rays only; it is undone before the stars or coins are placed around
    // the centre in picture coordinates.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, t * 1.2);
    for (int i = 0; i < rays; ++i) {
        double a = i * 2 * M_PI / rays;
        // Starting from the centre makes each arc a narrow wedge. All ten wedges are collected in
        // one path and filled once, so their overlap at the centre is not brighter than the rest.
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, R * (0.5 + 0.5 * t), a - 0.08, a + 0.08);
        cairo_close_path(cr);
    }
    setColor(cr, Rgba{1, 1, 0.85, 0.7 * (1 - t)});
    cairo_fill(cr);
    cairo_restore(cr);
    Rng rng = Rng::forName(c.p().str("seed", "burst"));
    for (int i = 0; i < 12; ++i) {
        // At t = 0 all the pieces sit in the centre. Angle and distance are drawn before the
        // choice of coin or star, so both variants fly the same way for the same seed.
        double a = rng.range(0, 2 * M_PI), d = R * 0.85 * t * rng.range(0.5, 1.0);
        // Adding i gives each coin its own phase in the turn, so they don't flip in step. Coins
        // stay opaque, unlike the stars, which fade with t.
        if (c.p().str("with") == "coins") drawCoin(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, R * 0.08, std::cos(t * 8 + i));
        else {
            starPath(cr, w / 2 + std::cos(a) * d, h / 2 + std::sin(a) * d, R * 0.09 * (1 - t * 0.5), R * 0.035);
            setColor(cr, col.alpha(1 - t));
            cairo_fill(cr);
        }
    }
}

// A rolling wave crest seen from above, moving left (the tide).
void wave(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.3, 0.7, 0.92, 1, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.2, 0.6, 0.9, 0);
    cairo_move_to(cr, w, 0);
    for (int i = 0; i <= 24; ++i) {
        double y = h * i / 24.0;
        // Three full waves fit the height, so the crest has the same x at the top and at the
        // bottom and copies can be stacked without a step. The phase moves by one whole turn over
        // the run, which closes the loop.
        double x = w * 0.18 + std::sin(y / h * 6 * M_PI + t * 2 * M_PI) * w * 0.1;
        cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    Rng rng = Rng::forName("wave foam");
    for (int i = 0; i < 40; ++i) {
        // Repeats the crest formula from above and scatters the foam around it; if one is changed,
        // the other must follow or the foam leaves the edge. The fixed generator name keeps each
        // bubble at its height, so it rides the crest from frame to frame.
        double y = rng.range(0, h), x = w * 0.18 + std::sin(y / h * 6 * M_PI + t * 2 * M_PI) * w * 0.1 + rng.range(-8, 30);
        cairo_arc(cr, x, y, rng.range(2, 7), 0, 2 * M_PI);
        setColor(cr, Rgba{1, 1, 1, 0.8});
        cairo_fill(cr);
    }
}

// A coin turning about its vertical axis (frame i of the turn).
void spinCoin(DrawContext& c) {
    double s = std::min(c.w(), c.h()), t = progress(c);
    drawCoin(c.cr, c.w() / 2, c.h() / 2, s * 0.45, std::cos(t * 2 * M_PI), parseColor(c.p().str("color", "gold")));
    // The glint shows only when the coin faces the viewer almost squarely. In a run of 8 frames
    // these are frames 0 and 4; at 45 degrees the cosine is already down to 0.71.
    if (std::fabs(std::cos(t * 2 * M_PI)) > 0.9) {
        starPath(c.cr, c.w() * 0.3, c.h() * 0.3, s * 0.12, s * 0.03, 4);
        setColor(c.cr, Rgba{1, 1, 1, 0.9});
        cairo_fill(c.cr);
    }
}

// The prize wheel: gold and red segments turning.
void turntable(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c), R = std::min(w, h) / 2 - 2;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    radialGlow(cr, 0, 0, R, Rgba{1, 0.9, 0.4, 0.6});
    // The wheel advances by three of its twelve segments, a quarter turn, over the run: 11.25
    // degrees per frame with 8 frames. The glow is round, so it can be drawn before the turn.
    cairo_rotate(cr, t * 2 * M_PI / 12 * 3);
    int n = 12;
    for (int i = 0; i < n; ++i) {
        cairo_move_to(cr, 0, 0);
        cairo_arc(cr, 0, 0, R * 0.88, i * 2 * M_PI / n, (i + 1) * 2 * M_PI / n);
        cairo_close_path(cr);
        // The alternation needs an even n; with an odd one, the last segment and the first would
        // have the same colour.
        setColor(cr, i % 2 ? Rgba{0.95, 0.25, 0.2, 0.9} : Rgba{1, 0.8, 0.2, 0.9});
        cairo_fill(cr);
    }
    cairo_arc(cr, 0, 0, R * 0.88, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 0.95, 0.7, 1});
    cairo_set_line_width(cr, R * 0.06);
    cairo_stroke(cr);
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        cairo_arc(cr, std::cos(a) * R * 0.94, std::sin(a) * R * 0.94, R * 0.04, 0, 2 * M_PI);
        // int(t * 4) steps through 0, 1, 2 and 3, so the lamps swap their two colours at each
        // quarter of the run.
        setColor(cr, (i + int(t * 4)) % 2 ? Rgba{1, 1, 1, 1} : Rgba{1, 0.9, 0.3, 1});
        cairo_fill(cr);
    }
    cairo_arc(cr, 0, 0, R * 0.3, 0, 2 * M_PI);
    // The origin is the wheel's centre here, hence the gradient from -0.3 R to 0.3 R. It is set in
    // turned coordinates, so the shine rotates with the wheel.
    fillGlossy(cr, -R * 0.3, R * 0.3, Rgba{0.9, 0.2, 0.15, 1});
    cairo_restore(cr);
}

// Muzzle flash (fire2 … fire4 frames): a bright cone that opens and fades.
void muzzle(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c);
    Rgba col = parseColor(c.p().str("color", "#ffd25a"));
    // Starts at 0.5, is fully open at t = 1/3 and back at 0.5 from t = 2/3 on. The min holds the
    // sine at pi; without it the cone would go on narrowing while it fades.
    double open = 0.5 + 0.5 * std::sin(std::min(1.0, t * 1.5) * M_PI);
    // Up the left side from the bottom centre to the top, then down the right with mirrored
    // control points, so changes to one curve belong in the other too.
    cairo_move_to(cr, w / 2, h);
    cairo_curve_to(cr, w * (0.5 - 0.45 * open), h * 0.6, w * (0.5 - 0.3 * open), h * 0.1, w / 2, 0);
    cairo_curve_to(cr, w * (0.5 + 0.3 * open), h * 0.1, w * (0.5 + 0.45 * open), h * 0.6, w / 2, h);
    cairo_close_path(cr);
    // Runs from the bottom upwards, so stop 0 is the white-hot end at the muzzle and stop 1 the
    // transparent tip.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 0.9, 1 - t * 0.7);
    cairo_pattern_add_color_stop_rgba(p, 0.5, col.r, col.g, col.b, 0.9 * (1 - t * 0.7));
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g * 0.5, 0, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    radialGlow(cr, w / 2, h * 0.85, w * 0.45 * (1 - t * 0.5), Rgba{1, 1, 0.8, 0.7 * (1 - t)});
}

// The local seat's mark: a bouncing arrow above the cannon.
void mark(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c);
    // One full swing per run, 0.1 h each way. The tip then reaches 0.95 h at the lowest and the
    // shaft's end reaches 0 at the highest, so the shape itself stays inside the frame.
    double dy = std::sin(t * 2 * M_PI) * h * 0.1;
    Rgba col = parseColor(c.p().str("color", "#5cff7a"));
    cairo_move_to(cr, w / 2, h * 0.85 + dy);
    cairo_line_to(cr, w * 0.1, h * 0.45 + dy);
    cairo_line_to(cr, w * 0.32, h * 0.45 + dy);
    cairo_line_to(cr, w * 0.32, h * 0.1 + dy);
    cairo_line_to(cr, w * 0.68, h * 0.1 + dy);
    cairo_line_to(cr, w * 0.68, h * 0.45 + dy);
    cairo_line_to(cr, w * 0.9, h * 0.45 + dy);
    cairo_close_path(cr);
    fillGlossy(cr, 0, h, col, true);
    setColor(cr, col.darker(0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// A pulsing arrow marker of the PK bar (blue or red).
void pkMarker(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), t = progress(c);
    Rgba col = parseColor(c.p().str("color", "blue"));
    // The glow alone pulses, between 0.3 and 0.5 of the shorter side. Its largest radius just
    // touches the edge, so it is never cut off; the triangle stays still.
    radialGlow(cr, w / 2, h / 2, std::min(w, h) * (0.4 + 0.1 * std::sin(t * 2 * M_PI)), col.alpha(0.6));
    cairo_move_to(cr, w / 2, h * 0.15);
    cairo_line_to(cr, w * 0.85, h * 0.7);
    cairo_line_to(cr, w * 0.15, h * 0.7);
    cairo_close_path(cr);
    fillGlossy(cr, 0, h, col, true);
    setColor(cr, Rgba{1, 1, 1, 0.9});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Crosshair markers (lock marker "se_sd0.png", bomb marker "se_net.png").
void crosshair(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2 - 3;
    Rgba col = parseColor(c.p().str("color", "#ff3b30"));
    cairo_set_line_width(cr, R * 0.08);
    setColor(cr, col);
    for (int i = 0; i < 4; ++i) {
        // Each arc is centred on a diagonal and spans 1 radian, about 57 degrees, which leaves
        // gaps on the axes for the hair lines.
        double a = i * M_PI / 2 + M_PI / 4;
        cairo_arc(cr, w / 2, h / 2, R * 0.85, a - 0.5, a + 0.5);
        // Stroked inside the loop, because Cairo would otherwise join the end of one arc to the
        // start of the next with a line.
        cairo_stroke(cr);
    }
    cairo_arc(cr, w / 2, h / 2, R * 0.45, 0, 2 * M_PI);
    cairo_set_line_width(cr, R * 0.05);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        double a = i * M_PI / 2;
        // The lines start at 0.2 R to keep the very centre open. They use the thinner width set
        // for the inner circle.
        cairo_move_to(cr, w / 2 + std::cos(a) * R * 0.2, h / 2 + std::sin(a) * R * 0.2);
        cairo_line_to(cr, w / 2 + std::cos(a) * R, h / 2 + std::sin(a) * R);
    }
    cairo_stroke(cr);
    if (c.p().str("net") == "1") {
        cairo_set_line_width(cr, 1.2);
        setColor(cr, col.alpha(0.5));
        for (double x = -R; x <= R; x += R / 4) {
            cairo_move_to(cr, w / 2 + x, h / 2 - R);
            cairo_line_to(cr, w / 2 + x, h / 2 + R);
            cairo_move_to(cr, w / 2 - R, h / 2 + x);
            cairo_line_to(cr, w / 2 + R, h / 2 + x);
        }
        cairo_save(cr);
        cairo_arc(cr, w / 2, h / 2, R, 0, 2 * M_PI);
        cairo_clip(cr);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

// A skill circle around a cannon: a ring of runes in the skill's colour.
void skillCircle(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2 - 2;
    Rgba col = parseColor(c.p().str("color", "cyan"));
    radialGlow(cr, w / 2, h / 2, R, col.alpha(0.35));
    cairo_set_line_width(cr, R * 0.05);
    // Has to follow radialGlow, which leaves its gradient as the source. Both rings below use this
    // colour.
    setColor(cr, col.lighter(0.3));
    cairo_arc(cr, w / 2, h / 2, R * 0.92, 0, 2 * M_PI);
    cairo_stroke(cr);
    cairo_set_line_width(cr, R * 0.025);
    cairo_arc(cr, w / 2, h / 2, R * 0.74, 0, 2 * M_PI);
    cairo_stroke(cr);
    int n = 8;
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        // 0.83 R is midway between the rings at 0.92 and 0.74 R, so the runes sit in the band
        // between them.
        starPath(cr, w / 2 + std::cos(a) * R * 0.83, h / 2 + std::sin(a) * R * 0.83, R * 0.08, R * 0.03, 4, a);
        setColor(cr, Rgba{1, 1, 1, 0.9});
        cairo_fill(cr);
    }
    std::string sym = c.p().str("symbol");
    if (c.p().str("style") == "eddy") {  // the freeze eddy: a spiral
        cairo_set_line_width(cr, R * 0.06);
        setColor(cr, col.lighter(0.5).alpha(0.8));
        for (int arm = 0; arm < 3; ++arm) {
            for (int k = 0; k <= 40; ++k) {
                // Each arm runs from the centre to 0.7 R, just inside the inner ring, while
                // turning by 3.5 radians, about 200 degrees. The three arms start 120 degrees
                // apart.
                double u = k / 40.0, a = arm * 2 * M_PI / 3 + u * 3.5;
                double x = w / 2 + std::cos(a) * R * 0.7 * u, y = h / 2 + std::sin(a) * R * 0.7 * u;
                if (k == 0) cairo_move_to(cr, x, y);
                else cairo_line_to(cr, x, y);
            }
            cairo_stroke(cr);
        }
    }
    // Drawn last and half transparent, so it lies over the spiral without hiding it.
    if (!sym.empty()) drawSymbol(cr, sym, w / 2, h / 2, R * 0.6, col.lighter(0.6).alpha(0.5));
}

// Ice: a frosted pane with cracks and crystals (the freeze).
void ice(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // Nearly clear in the middle and whitest at the edge, so what lies behind the ice stays
    // visible. Corners beyond the gradient's radius keep the colour of the last stop.
    cairo_pattern_t* p = cairo_pattern_create_radial(w / 2, h / 2, 0, w / 2, h / 2, std::max(w, h) * 0.6);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.8, 0.95, 1, 0.05);
    cairo_pattern_add_color_stop_rgba(p, 0.7, 0.7, 0.9, 1, 0.35);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 0.97, 1, 0.8);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, Rgba{1, 1, 1, 0.6});
    for (int i = 0; i < 14; ++i) {
        // Cracks and crystals draw from the same generator one after the other, so changing the
        // number of cracks or their segments also moves the crystals.
        double x = c.rng.range(0, w), y = c.rng.range(0, h);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 4; ++k) {
            x += c.rng.range(-w * 0.08, w * 0.08);
            y += c.rng.range(-h * 0.08, h * 0.08);
            cairo_line_to(cr, x, y);
        }
    }
    // All cracks form one path, so crossings of the translucent lines don't come out brighter.
    cairo_stroke(cr);
    for (int i = 0; i < 10; ++i) {
        // Odd crystals go into the left 15% of the width and even ones into the right 15%, five on
        // each side, which keeps the middle free.
        double x = i % 2 ? c.rng.range(0, w * 0.15) : c.rng.range(w * 0.85, w), y = c.rng.range(0, h);
        drawSymbol(cr, "snow", x, y, c.rng.range(20, 50), Rgba{1, 1, 1, 0.8});
    }
}

// A corner of the boss warning frame: red hazard stripes fading inwards (top-left form).
void warningCorner(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // Centred on the picture's own top-left corner, so the red is strongest there and gone at a
    // distance equal to the longer side.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, std::max(w, h));
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 0.1, 0.05, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 0.6, 1, 0.1, 0.05, 0.3);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 0.1, 0.05, 0);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 10);
    setColor(cr, Rgba{1, 0.85, 0.1, 0.85});
    // With a width of 10 centred on 6, the bracket covers pixels 1 to 11 and isn't cut at the
    // edge. Its arms stop at 0.7 of each side.
    cairo_move_to(cr, 6, h * 0.7);
    cairo_line_to(cr, 6, 6);
    cairo_line_to(cr, w * 0.7, 6);
    cairo_stroke(cr);
    drawSymbol(cr, "lightning", w * 0.22, h * 0.25, std::min(w, h) * 0.3, Rgba{1, 0.85, 0.2, 1});
}

// A soft ring of light under a fish or a coin.
void halo(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2;
    Rgba col = parseColor(c.p().str("color", "#7cf3ff"));
    radialGlow(cr, w / 2, h / 2, R, col.alpha(0.55));
    // The ring's outer edge is at 0.83 R, so the glow still shows on both sides of it before
    // fading out at R.
    cairo_arc(cr, w / 2, h / 2, R * 0.8, 0, 2 * M_PI);
    setColor(cr, col.lighter(0.4).alpha(0.8));
    cairo_set_line_width(cr, R * 0.06);
    cairo_stroke(cr);
}

}  // namespace

// A name that is already in the table would be overwritten, so names have to be unique among all
// the functions that fill the same table.
void addEffectRecipes(RecipeTable& t) {
    t["spray"] = spray;
    t["lightning"] = lightning;
    t["explosion"] = explosion;
    t["burst"] = burst;
    t["wave"] = wave;
    t["spincoin"] = spinCoin;
    t["turntable"] = turntable;
    t["muzzle"] = muzzle;
    t["mark"] = mark;
    t["pkmarker"] = pkMarker;
    t["crosshair"] = crosshair;
    t["skillcircle"] = skillCircle;
    t["ice"] = ice;
    t["warningcorner"] = warningCorner;
    t["halo"] = halo;
}

}  // namespace assetgen
