// Cannons and what they fire: turret bases, barrels with 2 to 4 tubes per cannon type,
// bullets, nets, the energy glow, the multiple-change flash and the laser beam.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

namespace {

// Colours of the cannon types 0 … 9 (9 is the energy cannon).
Rgba typeColor(int type) {
    // The clamp below has to end at the table's last index, 9. A type outside the range takes the
    // nearest entry: 12 gets colour 9 and -1 gets colour 0.
    static const Rgba colors[] = {{0.55, 0.6, 0.68, 1}, {0.3, 0.65, 0.95, 1}, {0.3, 0.8, 0.45, 1}, {0.95, 0.6, 0.2, 1},
                                  {0.9, 0.3, 0.3, 1},   {0.65, 0.4, 0.95, 1}, {0.2, 0.85, 0.85, 1}, {1, 0.8, 0.2, 1},
                                  {0.95, 0.45, 0.75, 1}, {0.75, 0.35, 1.0, 1}};
    return colors[std::clamp(type, 0, 9)];
}

// A "color" parameter wins over the type. Text that parseColor can't read gives its white
// fallback, not the type's colour.
Rgba colorOf(const DrawContext& c, int type) {
    return c.p().has("color") ? parseColor(c.p().str("color")) : typeColor(type);
}

// The turret base: a half disc sunk into the screen edge with rivets.
void cannonBase(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // The number is doubled to pick a type colour, so bases 0, 1 and 2 take colours 0, 2 and 4,
    // and from 5 upwards the clamp in typeColor ends at colour 9.
    Rgba col = colorOf(c, c.p().integer("type", c.index()) * 2);
    cairo_move_to(cr, 2, h - 2);
    cairo_curve_to(cr, 2, h * 0.1, w - 2, h * 0.1, w - 2, h - 2);
    cairo_close_path(cr);
    // The path is preserved so that the same outline can be stroked next; after a plain fill the
    // stroke would have nothing to draw.
    fillGlossy(cr, 0, h, col.darker(0.3), true);
    setColor(cr, col.darker(0.7));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_move_to(cr, w * 0.14, h - 4);
    cairo_curve_to(cr, w * 0.14, h * 0.32, w * 0.86, h * 0.32, w * 0.86, h - 4);
    setColor(cr, col.lighter(0.3).alpha(0.8));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 7; ++i) {
        // Angles run from pi to 2 pi in steps of 30 degrees. Since y grows downwards, these lie
        // above the centre and the seven rivets form an arch with i = 3 at its top.
        double a = M_PI + i * M_PI / 6;
        double x = w / 2 + std::cos(a) * w * 0.42, y = h - 6 + std::sin(a) * h * 0.78;
        cairo_arc(cr, x, y, 3, 0, 2 * M_PI);
        setColor(cr, Rgba{1, 0.9, 0.6, 1});
        cairo_fill(cr);
    }
}

// The ring in front of the base that holds the multiple label.
void cannonRing(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    roundedRect(cr, 2, 2, w - 4, h - 4, h / 2);
    fillGlossy(cr, 0, h, Rgba{0.15, 0.2, 0.3, 1}, true);
    setColor(cr, Rgba{1, 0.8, 0.3, 1});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

// A barrel of a cannon type with its number of tubes, muzzle up, pivot below the picture.
void barrel(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    int type = c.index(0), tubes = std::clamp(c.index(1, 2), 1, 4);
    Rgba col = colorOf(c, type);
    // Drawn before the tubes so that they cover its middle. It depends on the type alone: a
    // "color" parameter recolours the barrel but leaves this glow as it is.
    if (type == 9) radialGlow(cr, w / 2, h * 0.5, w * 0.6, Rgba{0.8, 0.4, 1, 0.5});
    double tw = w * 0.72 / tubes;
    for (int i = 0; i < tubes; ++i) {
        // The tubes share 72% of the width in equal slots around the centre, each filling 84% of
        // its slot. With w = 100 and 3 tubes, tw is 24, the slot centres are 26, 50 and 74, and
        // the first left edge is 26 - 10.08 = 15.92.
        double x = w / 2 + (i - (tubes - 1) / 2.0) * tw - tw * 0.42;
        roundedRect(cr, x, h * 0.06, tw * 0.84, h * 0.7, tw * 0.3);
        cairo_pattern_t* p = cairo_pattern_create_linear(x, 0, x + tw * 0.84, 0);
        Rgba lo = col.darker(0.45), hi = col.lighter(0.55);
        cairo_pattern_add_color_stop_rgb(p, 0, lo.r, lo.g, lo.b);
        cairo_pattern_add_color_stop_rgb(p, 0.35, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, p);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, col.darker(0.7));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        roundedRect(cr, x - 1, h * 0.04, tw * 0.84 + 2, h * 0.08, 2);  // muzzle ring
        setColor(cr, Rgba{1, 0.85, 0.4, 1});
        cairo_fill(cr);
    }
    // Breech block.
    roundedRect(cr, w * 0.12, h * 0.62, w * 0.76, h * 0.34, w * 0.16);
    fillGlossy(cr, h * 0.62, h * 0.96, col.darker(0.2), true);
    setColor(cr, col.darker(0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    starPath(cr, w / 2, h * 0.79, h * 0.08, h * 0.035);
    setColor(cr, Rgba{1, 0.9, 0.5, 1});
    cairo_fill(cr);
}

// A bullet: glowing shells side by side, one per barrel, flying up.
void bullet(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    int type = c.index(0), shells = std::clamp(c.index(1, 2), 1, 4);
    Rgba col = colorOf(c, type);
    radialGlow(cr, w / 2, h * 0.45, std::max(w, h) * 0.5, col.lighter(0.3).alpha(0.55));
    double sw = w * 0.8 / shells;
    for (int i = 0; i < shells; ++i) {
        // Same slot layout as in barrel, over 80% of the width: two shells at w = 100 get sw = 40
        // and centres 30 and 70.
        double x = w / 2 + (i - (shells - 1) / 2.0) * sw;
        cairo_move_to(cr, x, h * 0.08);
        cairo_curve_to(cr, x + sw * 0.4, h * 0.2, x + sw * 0.35, h * 0.55, x + sw * 0.3, h * 0.75);
        cairo_line_to(cr, x - sw * 0.3, h * 0.75);
        cairo_curve_to(cr, x - sw * 0.35, h * 0.55, x - sw * 0.4, h * 0.2, x, h * 0.08);
        cairo_close_path(cr);
        fillGlossy(cr, 0, h * 0.75, col.lighter(0.2), true);
        setColor(cr, col.darker(0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_move_to(cr, x - sw * 0.2, h * 0.75);
        cairo_line_to(cr, x, h * 0.98);
        cairo_line_to(cr, x + sw * 0.2, h * 0.75);
        setColor(cr, Rgba{1, 0.9, 0.5, 0.8});
        cairo_fill(cr);
    }
}

// A fishing net: a round mesh with a bright rim in the cannon type's colour.
void net(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2 - 2;
    Rgba col = colorOf(c, c.index());
    radialGlow(cr, w / 2, h / 2, R, col.alpha(0.3));
    // cairo_clip only narrows the clip, so the restore below is needed before the rim, which
    // reaches outside the disc, is drawn.
    cairo_save(cr);
    cairo_arc(cr, w / 2, h / 2, R * 0.95, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_set_line_width(cr, 2);
    setColor(cr, col.lighter(0.6).alpha(0.9));
    double step = R / 4;
    // Each d adds one diagonal in either direction. The range goes to 2 R on both sides because a
    // 45 degree line still crosses the disc at shifts of up to about 1.34 R.
    for (double d = -2 * R; d <= 2 * R; d += step) {
        cairo_move_to(cr, w / 2 + d - R, h / 2 - R);
        cairo_line_to(cr, w / 2 + d + R, h / 2 + R);
        cairo_move_to(cr, w / 2 + d + R, h / 2 - R);
        cairo_line_to(cr, w / 2 + d - R, h / 2 + R);
    }
    // One stroke for the whole mesh: stroked one by one, the translucent lines would add up to
    // brighter spots where they cross.
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_arc(cr, w / 2, h / 2, R * 0.95, 0, 2 * M_PI);
    setColor(cr, col.lighter(0.3));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    for (int i = 0; i < 8; ++i) {  // floats on the rim
        double a = i * M_PI / 4;
        cairo_arc(cr, w / 2 + std::cos(a) * R * 0.95, h / 2 + std::sin(a) * R * 0.95, R * 0.06, 0, 2 * M_PI);
        setColor(cr, Rgba{1, 0.9, 0.4, 1});
        cairo_fill(cr);
    }
}

// Energy cannon glow, frame i of 9: a purple aura with orbiting sparks.
void energy(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2;
    // Dividing by 9 rather than 8 makes a frame 9 equal to frame 0, so the loop closes without a
    // repeated picture.
    double t = c.index() / 9.0;
    radialGlow(cr, w / 2, h / 2, R * (0.85 + 0.15 * std::sin(t * 2 * M_PI)), Rgba{0.75, 0.35, 1, 0.6});
    for (int i = 0; i < 6; ++i) {
        double a = t * 2 * M_PI + i * M_PI / 3;
        starPath(cr, w / 2 + std::cos(a) * R * 0.7, h / 2 + std::sin(a) * R * 0.7, R * 0.1, R * 0.035, 4, a);
        setColor(cr, Rgba{1, 0.85, 1, 0.9});
        cairo_fill(cr);
    }
}

// The flash when the multiple changes, frame i of 6: a gold ring opening.
void multipleFlash(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), R = std::min(w, h) / 2, t = c.index() / 6.0;
    // With t ending at 5/6, the ring widens from 0.3 R to about 0.84 R while its opacity falls
    // from 1 to 1/6.
    cairo_arc(cr, w / 2, h / 2, R * (0.3 + 0.65 * t), 0, 2 * M_PI);
    setColor(cr, Rgba{1, 0.85, 0.3, 1 - t});
    cairo_set_line_width(cr, R * 0.12 * (1 - t) + 1);
    cairo_stroke(cr);
    radialGlow(cr, w / 2, h / 2, R * 0.6, Rgba{1, 1, 0.8, 0.6 * (1 - t)});
}

// The stretchable laser beam: a horizontal profile, the same on every row.
void laserBeam(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // The gradient runs only along x, so stretching the picture vertically changes nothing. Its
    // stops mirror each other around 0.5 and are transparent at both ends, which keeps the core
    // centred and the sides soft.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0.4, 0.2, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.25, 0.5, 0.3, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0.42, 0.75, 0.9, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.5, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 0.58, 0.75, 0.9, 1, 0.95);
    cairo_pattern_add_color_stop_rgba(p, 0.75, 0.5, 0.3, 1, 0.5);
    cairo_pattern_add_color_stop_rgba(p, 1, 0.4, 0.2, 1, 0);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// A wide tinted glow, a white one of half the radius over it, then a four-pointed star. The three
// share a centre at 0.35 h and have to move together; the star's small inner radius gives it thin
// rays.
void laserHead(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    radialGlow(cr, w / 2, h * 0.35, w * 0.5, Rgba{0.6, 0.5, 1, 0.9});
    radialGlow(cr, w / 2, h * 0.35, w * 0.25, Rgba{1, 1, 1, 1});
    starPath(cr, w / 2, h * 0.35, w * 0.5, w * 0.06, 4);
    setColor(cr, Rgba{1, 1, 1, 0.8});
    cairo_fill(cr);
}

}  // namespace

// The recipes above are local to this file and are reached through the table. Storing under a name
// that is already present replaces the earlier recipe. "gcflash" is the one key that doesn't echo
// its function's name.
void addCannonRecipes(RecipeTable& t) {
    t["cannonbase"] = cannonBase;
    t["cannonring"] = cannonRing;
    t["barrel"] = barrel;
    t["bullet"] = bullet;
    t["net"] = net;
    t["energy"] = energy;
    t["gcflash"] = multipleFlash;
    t["laserbeam"] = laserBeam;
    t["laserhead"] = laserHead;
}

}  // namespace assetgen
