// Sea backgrounds with depth (light from above, rays, distant rocks, weed and sand) for the
// game tables, the logon and the hall, and the digit pictures of the character-map labels.
#include <cmath>
#include <functional>
#include <map>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

namespace {

// Fills the w × h area with a vertical gradient. Cairo keeps its own reference to a source
// pattern, so destroying `p` here only gives up ours.
void seaGradient(cairo_t* cr, double w, double h, const Rgba& top, const Rgba& bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Draws seven slanted beams that widen downwards. With x 300, spread 100 and lean 200, a beam runs
// from 300..400 at the top to 500..750 at its lower end.
void lightRays(cairo_t* cr, double w, double h, Rng& rng, double strength) {
    for (int i = 0; i < 7; ++i) {
        // Starting as far as 10% left of the picture lets a beam enter through the side.
        double x = rng.range(-0.1, 1.0) * w, spread = rng.range(0.05, 0.14) * w, lean = rng.range(0.1, 0.35) * w;
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x + spread, 0);
        cairo_line_to(cr, x + spread * 2.5 + lean, h * 0.85);
        cairo_line_to(cr, x + lean, h * 0.85);
        cairo_close_path(cr);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h * 0.85);
        double a = rng.range(0.04, 0.1) * strength;
        cairo_pattern_add_color_stop_rgba(p, 0, 0.85, 0.97, 1, a);
        // The beam fades to nothing exactly where its shape ends, at 85% of the height, so no
        // lower edge shows.
        cairo_pattern_add_color_stop_rgba(p, 1, 0.85, 0.97, 1, 0);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
    }
}

// A ridge of rocks along the bottom; farther ridges are paler (aerial perspective).
void ridge(cairo_t* cr, double w, double h, double base, double height, const Rgba& col, Rng& rng) {
    cairo_move_to(cr, 0, h);
    double x = 0;
    cairo_line_to(cr, 0, base);
    // Adds humps 4 to 12% of the width wide until the right edge is reached. The last one may end
    // beyond it; the closing line to (w, h) then runs outside the picture and leaves no gap.
    while (x < w) {
        double nx = x + rng.range(0.04, 0.12) * w;
        double peak = base - rng.range(0.2, 1.0) * height;
        // The curve stays below `peak`, which is only the height of its control points: with both
        // ends at y 100 and peak at 60, it tops out at 70. Each hump begins where the last one
        // ended, so the outline has no breaks.
        cairo_curve_to(cr, x + (nx - x) * 0.3, peak, x + (nx - x) * 0.7, peak, nx, base - rng.range(0, 0.3) * height);
        x = nx;
    }
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    setColor(cr, col);
    cairo_fill(cr);
}

// Draws a tuft of two to four blades, each 60 to 100% of `height` tall. Roots are 8 units wide and
// 8 apart, so neighbouring blades touch at the bottom.
void weed(cairo_t* cr, double x, double bottom, double height, const Rgba& col, Rng& rng) {
    int blades = rng.integer(2, 4);
    for (int b = 0; b < blades; ++b) {
        double bx = x + b * 8, sway = rng.range(-0.15, 0.15) * height, hh = height * rng.range(0.6, 1.0);
        cairo_move_to(cr, bx - 4, bottom);
        // The left edge rises to the tip. Opposite signs of sway at the two control points bend
        // the blade into an S.
        cairo_curve_to(cr, bx - 4 + sway, bottom - hh * 0.4, bx - sway, bottom - hh * 0.7, bx + sway * 0.5, bottom - hh);
        // The right edge returns with the same control heights in reverse order, so the blade
        // narrows evenly towards its tip.
        cairo_curve_to(cr, bx + 4 - sway, bottom - hh * 0.7, bx + 4 + sway, bottom - hh * 0.4, bx + 4, bottom);
        cairo_close_path(cr);
        setColor(cr, col);
        cairo_fill(cr);
    }
}

// Draws a forked tree. Three levels of forks give 1 + 2 + 4 + 8 = 15 segments; at 0.4 of `size`,
// each level 0.7 times the one before, an unbent chain would measure about 1.01 × size.
void coral(cairo_t* cr, double x, double bottom, double size, const Rgba& col, Rng& rng) {
    cairo_set_line_width(cr, size * 0.12);
    setColor(cr, col);
    // std::function gives the lambda a name it can call itself by; it captures `branch` by
    // reference, so it must not outlive this call.
    std::function<void(double, double, double, double, int)> branch = [&](double bx, double by, double a, double len, int depth) {
        double ex = bx + std::cos(a) * len, ey = by + std::sin(a) * len;
        cairo_move_to(cr, bx, by);
        cairo_line_to(cr, ex, ey);
        cairo_stroke(cr);
        // Ends the recursion with a round tip. The stroke above has emptied the path, so the arc
        // is filled alone, without a line leading to it.
        if (depth == 0) {
            cairo_arc(cr, ex, ey, size * 0.07, 0, 2 * M_PI);
            cairo_fill(cr);
            return;
        }
        // Two separate statements fix the order of the random draws: the whole left branch takes
        // its numbers before the right one.
        branch(ex, ey, a - rng.range(0.3, 0.6), len * 0.7, depth - 1);
        branch(ex, ey, a + rng.range(0.3, 0.6), len * 0.7, depth - 1);
    };
    // y grows downwards, so an angle of -π/2 points up.
    branch(x, bottom, -M_PI / 2, size * 0.4, 3);
}

void bubbles(cairo_t* cr, double w, double h, Rng& rng, int count) {
    for (int i = 0; i < count; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h * 0.9), r = rng.range(2, 9);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, Rgba{1, 1, 1, rng.range(0.1, 0.35)});
        cairo_set_line_width(cr, 1.2);
        // Stroking clears the path. Without that, the next arc would be joined to this circle by a
        // line.
        cairo_stroke(cr);
    }
}

void caustics(cairo_t* cr, double w, double h, Rng& rng) {
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 70; ++i) {
        double x = rng.range(0, w), y = rng.range(0, h), r = rng.range(15, 45);
        cairo_move_to(cr, x - r, y);
        // The control points lie on opposite sides of the middle line, giving a shallow wave. Each
        // one is almost transparent, so brighter spots arise only where several overlap.
        cairo_curve_to(cr, x - r * 0.3, y - r * 0.4, x + r * 0.3, y + r * 0.4, x + r, y);
        setColor(cr, Rgba{0.8, 1, 1, rng.range(0.03, 0.08)});
        cairo_stroke(cr);
    }
}

// A sea scene. Palettes by "theme": deep, reef, coral, dusk, ice, jade, volcano, gold.
void sea(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // The rows of the table below are filled by position, so the order of these members must match
    // them.
    struct Theme { Rgba top, bottom, far, mid, sand, weed, coral; };
    static const std::map<std::string, Theme> themes = {
        {"deep", {{0.05, 0.35, 0.55, 1}, {0.01, 0.08, 0.2, 1}, {0.08, 0.25, 0.4, 1}, {0.05, 0.16, 0.28, 1}, {0.3, 0.3, 0.28, 1}, {0.1, 0.4, 0.3, 1}, {0.9, 0.4, 0.5, 1}}},
        {"reef", {{0.1, 0.6, 0.75, 1}, {0.02, 0.2, 0.35, 1}, {0.15, 0.45, 0.55, 1}, {0.1, 0.3, 0.38, 1}, {0.85, 0.75, 0.5, 1}, {0.15, 0.55, 0.3, 1}, {1, 0.45, 0.35, 1}}},
        {"coral", {{0.2, 0.55, 0.8, 1}, {0.05, 0.15, 0.35, 1}, {0.35, 0.4, 0.6, 1}, {0.25, 0.25, 0.45, 1}, {0.9, 0.8, 0.6, 1}, {0.3, 0.6, 0.35, 1}, {1, 0.35, 0.6, 1}}},
        {"dusk", {{0.35, 0.35, 0.65, 1}, {0.06, 0.05, 0.2, 1}, {0.3, 0.25, 0.45, 1}, {0.18, 0.14, 0.3, 1}, {0.55, 0.45, 0.45, 1}, {0.25, 0.35, 0.4, 1}, {1, 0.55, 0.3, 1}}},
        {"ice", {{0.45, 0.75, 0.9, 1}, {0.08, 0.25, 0.45, 1}, {0.6, 0.8, 0.92, 1}, {0.4, 0.6, 0.75, 1}, {0.85, 0.9, 0.95, 1}, {0.3, 0.55, 0.6, 1}, {0.7, 0.85, 1, 1}}},
        {"jade", {{0.1, 0.55, 0.5, 1}, {0.02, 0.15, 0.15, 1}, {0.12, 0.38, 0.35, 1}, {0.06, 0.25, 0.22, 1}, {0.55, 0.6, 0.45, 1}, {0.2, 0.6, 0.25, 1}, {0.95, 0.8, 0.3, 1}}},
        {"volcano", {{0.25, 0.3, 0.45, 1}, {0.12, 0.04, 0.06, 1}, {0.3, 0.2, 0.25, 1}, {0.18, 0.1, 0.12, 1}, {0.25, 0.2, 0.2, 1}, {0.35, 0.3, 0.2, 1}, {1, 0.4, 0.15, 1}}},
        {"gold", {{0.15, 0.5, 0.7, 1}, {0.05, 0.12, 0.25, 1}, {0.3, 0.4, 0.45, 1}, {0.2, 0.25, 0.3, 1}, {0.95, 0.8, 0.4, 1}, {0.25, 0.5, 0.3, 1}, {1, 0.75, 0.2, 1}}},
    };
    // A missing theme falls back to deep here, and an unknown name does so on the next line.
    auto it = themes.find(c.p().str("theme", "deep"));
    // The reference stays valid because the table is static.
    const Theme& th = it == themes.end() ? themes.at("deep") : it->second;
    Rng& rng = c.rng;
    // Everything is painted from back to front, so moving a step changes what covers what: water
    // and light, far ridge, weed, near ridge, sand, then the objects in front.
    seaGradient(cr, w, h, th.top, th.bottom);
    radialGlow(cr, w * rng.range(0.3, 0.7), -h * 0.1, h * 0.8, th.top.lighter(0.5).alpha(0.5));
    lightRays(cr, w, h, rng, 1.0);
    ridge(cr, w, h, h * 0.78, h * 0.25, th.far.alpha(0.8), rng);
    // This weed stands between the two ridges, darker and partly transparent, and the near ridge
    // is painted over it.
    for (int i = 0; i < 10; ++i) weed(cr, rng.range(0, w), h * rng.range(0.8, 0.86), h * rng.range(0.1, 0.2), th.weed.darker(0.4).alpha(0.6), rng);
    ridge(cr, w, h, h * 0.88, h * 0.18, th.mid, rng);
    // Sand floor.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, h * 0.9, 0, h);
    // The sand gets lighter towards the viewer. Its gradient begins at 0.9 h, above the highest
    // possible point of the sand edge at 0.905 h, so the whole floor lies within it.
    Rgba sandTop = th.sand.darker(0.35), sandBottom = th.sand.darker(0.05);
    cairo_pattern_add_color_stop_rgb(p, 0, sandTop.r, sandTop.g, sandTop.b);
    cairo_pattern_add_color_stop_rgb(p, 1, sandBottom.r, sandBottom.g, sandBottom.b);
    cairo_move_to(cr, 0, h);
    cairo_line_to(cr, 0, h * 0.93);
    // Eight steps end exactly at x = w, so the side down to the corner is vertical. The edge
    // wavers between 0.905 h and 0.935 h.
    for (int i = 1; i <= 8; ++i) cairo_line_to(cr, w * i / 8.0, h * (0.92 + rng.range(-0.015, 0.015)));
    cairo_line_to(cr, w, h);
    cairo_close_path(cr);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    for (int i = 0; i < 6; ++i) coral(cr, rng.range(0, w), h * rng.range(0.93, 0.99), h * rng.range(0.12, 0.22), th.coral.alpha(0.9), rng);
    // Rooted at the lower picture edge and painted after the coral, this weed forms the
    // foreground.
    for (int i = 0; i < 12; ++i) weed(cr, rng.range(0, w), h, h * rng.range(0.12, 0.28), th.weed, rng);
    for (int i = 0; i < 14; ++i) {  // shells and pebbles
        ellipsePath(cr, rng.range(0, w), h * rng.range(0.94, 0.99), rng.range(4, 10), rng.range(3, 6));
        setColor(cr, th.sand.lighter(rng.range(0.1, 0.5)));
        cairo_fill(cr);
    }
    // The reduced height keeps the centres of the light waves above the sand.
    caustics(cr, w, h * 0.8, rng);
    bubbles(cr, w, h, rng, 40);
    // Vignette: darker edges give depth.
    p = cairo_pattern_create_radial(w / 2, h / 2, h * 0.4, w / 2, h / 2, w * 0.7);
    // Clear up to 0.4 h from the centre, then darkening towards radius 0.7 w. At 1000 × 600 the
    // radii are 240 and 700; a corner lies 583 away, about 75% of the way, and gets an alpha of
    // about 0.34.
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0.05, 0.45);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
    // The title comes after the vignette, so the darkening does not fall on it.
    if (c.p().has("title")) {
        TextStyle t{h * 0.09, {1, 0.9, 0.5, 1}, {0.3, 0.12, 0, 1}, h * 0.007};
        drawText(cr, c.p().str("title"), w / 2, h * 0.12, t);
    }
}

}  // namespace

// Draws consecutive character codes from left to right, one per cell. First '0' with a count of 11
// gives the ten digits and ':', which follows '9' in ASCII. The surface needs count × cellWidth by
// cellHeight pixels.
void drawCharMap(cairo_t* cr, const CharMapSpec& spec) {
    Rgba top = parseColor(spec.params.str("color", "#fff2a0"));
    // The lower colour defaults to a darker `top`, so `top` has to be parsed first.
    Rgba bottom = parseColor(spec.params.str("color2", ""), top.darker(0.3));
    Rgba outline = parseColor(spec.params.str("outline", "#5a2a00"));
    // Bold unless weight is given with another value.
    bool bold = spec.params.str("weight", "bold") == "bold";
    for (int i = 0; i < spec.count; ++i) {
        std::string ch(1, char(spec.first + i));
        // The half step centres the glyph: with cells 20 wide, the third one (i = 2) has its
        // centre at 50.
        double cx = spec.cellWidth * (i + 0.5), cy = spec.cellHeight / 2.0;
        // Each glyph is drawn as a path filled with a vertical gradient, clipped to its cell.
        cairo_save(cr);
        // Keeps outlines from spilling into the neighbouring cell. A clip can only shrink, so each
        // cell needs its own save and restore.
        cairo_rectangle(cr, spec.cellWidth * i, 0, spec.cellWidth, spec.cellHeight);
        cairo_clip(cr);
        // The outline layer goes down first, and the gradient face is laid over it.
        TextStyle shadow{spec.cellHeight * 0.86, outline, outline, spec.cellHeight * 0.06, bold};
        drawText(cr, ch, cx, cy, shadow, spec.cellWidth * 0.92);
        // The group collects the glyph off screen instead of drawing it. Only its alpha matters
        // later, so white merely serves as an opaque colour.
        cairo_push_group(cr);
        TextStyle face{spec.cellHeight * 0.86, {1, 1, 1, 1}, {0, 0, 0, 0}, 0, bold};
        drawText(cr, ch, cx, cy, face, spec.cellWidth * 0.92);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        // The gradient spans the cell and not the glyph, so low and tall characters are shaded
        // alike at the same height.
        cairo_pattern_t* grad = cairo_pattern_create_linear(0, 0, 0, spec.cellHeight);
        cairo_pattern_add_color_stop_rgba(grad, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(grad, 1, bottom.r, bottom.g, bottom.b, bottom.a);
        cairo_set_source(cr, grad);
        cairo_mask(cr, mask);
        // Both patterns belong to this function, the one from cairo_pop_group included, and have
        // to be released for each cell.
        cairo_pattern_destroy(grad);
        cairo_pattern_destroy(mask);
        cairo_restore(cr);
    }
}

// The key is the recipe name that a frame or file line gives in the manifest.
void addSceneRecipes(RecipeTable& t) { t["sea"] = sea; }

}  // namespace assetgen
