// Buttons, panels, plates, fields, bars, banners, badges, faces and the other pieces of the
// screens' user interface.
#include <cmath>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

namespace {

// Takes a default text size and the colour behind the text; parameters can override the size, text
// colour and outline. The darkened base is the outline's fallback, so callers should pass the
// colour they really painted, as button does after applying its state.
TextStyle captionStyle(const DrawContext& c, double size, const Rgba& base) {
    TextStyle t;
    t.size = c.p().num("textSize", size);
    t.color = parseColor(c.p().str("textColor", "white"));
    t.outline = parseColor(c.p().str("outline", ""), base.darker(0.65));
    // The outline grows with the text but stays at least 1.5 wide: size 40 gives 3.6, size 10
    // gives 1.5.
    t.outlineWidth = std::max(1.5, t.size * 0.09);
    return t;
}

// A lit, rounded button with its caption (and an optional pictogram left of it).
void button(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    Rgba base = parseColor(c.p().str("color", "green"));
    std::string shape = c.p().str("shape", "round");
    // Corner radius by shape; at height 60 a pill gets 30, a square 7.2 and other shapes 18. A
    // circle does not use it.
    double r = shape == "pill" ? h / 2 : shape == "square" ? h * 0.12 : h * 0.3;
    double inset = 2;
    // Each branch fills a shadow first and then leaves the body outline as the current path, which
    // the shared fill and rim code below works on.
    if (shape == "circle") {
        ellipsePath(cr, w / 2, h / 2 + 1, w / 2 - inset, h / 2 - inset);
        setColor(cr, Rgba{0, 0, 0, 0.35});
        cairo_fill(cr);
        ellipsePath(cr, w / 2, h / 2, w / 2 - inset, h / 2 - inset - 1);
    } else {
        // The body is 2 shorter than the space inside the insets, which leaves room for the
        // shadow: at height 60 the body spans 2 to 56 and the shadow 4 to 58.
        roundedRect(cr, inset, inset + 2, w - 2 * inset, h - 2 * inset - 2, r);  // drop shadow
        setColor(cr, Rgba{0, 0, 0, 0.35});
        cairo_fill(cr);
        roundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset - 2, r);
    }
    // The state changes base before anything is painted with it, so the fill, the default rim and
    // the caption's default outline all follow. Disabled replaces the chosen colour with grey
    // altogether.
    if (c.p().str("state") == "pressed") base = base.darker(0.25);
    if (c.p().str("state") == "disabled") base = Rgba{0.5, 0.5, 0.52, 1};
    // The outline must still be the current path after this fill, because the stroke below draws
    // the rim along it.
    fillGlossy(cr, inset, h - inset, base, true);
    setColor(cr, parseColor(c.p().str("rim", ""), base.lighter(0.5)));
    cairo_set_line_width(cr, std::max(1.5, h * 0.05));
    cairo_stroke(cr);
    if (shape != "circle") glossHighlight(cr, inset, inset, w - 2 * inset, h - 2 * inset - 2, r);
    else {
        ellipsePath(cr, w / 2, h * 0.3, w * 0.32, h * 0.15);
        setColor(cr, Rgba{1, 1, 1, 0.3});
        cairo_fill(cr);
    }
    std::string text = c.p().str("text");
    std::string sym = c.p().str("symbol");
    // Centre of the rounded body rather than of the picture, since the shadow takes the lowest
    // part: 2 to 56 at height 60 has its middle at 29.
    double cy = h / 2 - 1;
    // Three layouts: a symbol alone is centred, a symbol with text sits at the left end, and text
    // alone is centred. With neither, the button stays bare.
    if (!sym.empty() && text.empty()) {
        drawSymbol(cr, sym, w / 2, cy, std::min(w, h) * c.p().num("symbolScale", 0.62), parseColor(c.p().str("symbolColor", "white")));
    } else if (!sym.empty()) {
        double s = h * 0.6;
        drawSymbol(cr, sym, h * 0.5, cy, s, parseColor(c.p().str("symbolColor", "white")));
        // The caption is centred in what the symbol leaves free. At 200 by 60 the symbol covers 12
        // to 48, and the text is centred on 118 with at most 134 of width, so it stays between 51
        // and 185.
        drawText(cr, text, (w + h * 0.6) / 2, cy, captionStyle(c, h * 0.42, base), w - h * 1.1);
    } else if (!text.empty()) {
        // The width also limits the size, so a narrow button gets smaller lettering: 60 by 60 uses
        // 18 instead of 27.
        drawText(cr, text, w / 2, cy, captionStyle(c, std::min(h * 0.45, w * 0.3), base), w * 0.86);
    }
}

// A window background: dark sea-blue glass with a gold frame and a title strip.
void panel(DrawContext& c) {
    cairo_t* cr = c.cr;
    // The radius is 12% of the shorter side, capped at 28, so large windows do not get overly
    // round corners: a side of 100 gives 12, a side of 300 gives 28.
    double w = c.w(), h = c.h(), r = std::min(28.0, std::min(w, h) * 0.12);
    Rgba base = parseColor(c.p().str("color", "#123a63"));
    Rgba rim = parseColor(c.p().str("rim", "#f2c14e"));
    roundedRect(cr, 3, 3, w - 6, h - 6, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = base.lighter(0.25), bottom = base.darker(0.45);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, c.p().num("alpha", 0.96));
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, c.p().num("alpha", 0.96));
    cairo_set_source(cr, p);
    // Fill and first stroke both preserve the path, because the same outline is used three times;
    // the last stroke consumes it.
    cairo_fill_preserve(cr);
    // The context holds its own reference to the source pattern, so this only gives up ours. Each
    // created pattern needs one such call or it leaks.
    cairo_pattern_destroy(p);
    // The dark line is 6 wide and the rim colour 3 wide on the same path, which leaves a dark edge
    // of 1.5 on both sides of the rim.
    cairo_set_line_width(cr, 6);
    setColor(cr, rim.darker(0.4));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 3);
    setColor(cr, rim);
    cairo_stroke(cr);
    roundedRect(cr, 12, 12, w - 24, h - 24, r * 0.7);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, rim.alpha(0.35));
    cairo_stroke(cr);
    // The title strip reaches from 14 to 70, so it is left out on windows of height 160 or less,
    // where it would take up too much of the area. header=0 turns it off.
    if (c.p().integer("header", 1) && h > 160) {
        roundedRect(cr, 14, 14, w - 28, 56, r * 0.6);
        setColor(cr, Rgba{1, 1, 1, 0.08});
        cairo_fill(cr);
    }
    std::string text = c.p().str("text");
    if (!text.empty()) drawText(cr, text, w / 2, h / 2, captionStyle(c, std::min(h * 0.2, 40.0), base), w * 0.9);
}

// A plain rounded plate (labels, counters, bars' frames).
void plate(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // The default radius follows the shorter side, so a plate keeps its look at any size; a radius
    // parameter is taken in pixels.
    double r = c.p().num("radius", std::min(w, h) * 0.3);
    Rgba base = parseColor(c.p().str("color", "#0b2a4a"));
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, r);
    setColor(cr, base.alpha(c.p().num("alpha", 0.85)));
    cairo_fill_preserve(cr);
    setColor(cr, parseColor(c.p().str("rim", "#7fc8ff")).alpha(0.9));
    cairo_set_line_width(cr, std::max(1.0, c.p().num("line", 2)));
    cairo_stroke(cr);
    std::string sym = c.p().str("symbol");
    // Text is centred on the whole plate unless a symbol takes the left end.
    double tx = w / 2;
    if (!sym.empty()) {
        drawSymbol(cr, sym, h * 0.55, h / 2, h * 0.75, parseColor(c.p().str("symbolColor", "gold")));
        // Centres the text in the area right of a square as wide as the plate is high. At 200 by
        // 40 the symbol covers 7 to 37, and the text is centred on 120 with at most 150 of width,
        // so it spans 45 to 195 at most.
        tx = (w + h) / 2;
    }
    std::string text = c.p().str("text");
    if (!text.empty()) drawText(cr, text, tx, h / 2, captionStyle(c, h * 0.45, base), w - (sym.empty() ? 10 : h + 10));
}

// An input field: white, slightly sunken, with a placeholder-like caption in the middle, or with
// caption=left on the left half beside a divider (the typing then goes to the right half).
void field(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    roundedRect(cr, 1.5, 1.5, w - 3, h - 3, h * 0.25);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    // The grey fades out within the top quarter, which reads as a shadow cast by the upper edge
    // and makes the field look sunken.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.82, 0.86, 0.9);
    cairo_pattern_add_color_stop_rgb(p, 0.25, 0.97, 0.98, 1.0);
    cairo_pattern_add_color_stop_rgb(p, 1, 1, 1, 1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, Rgba{0.3, 0.45, 0.6, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    std::string text = c.p().str("text");
    const bool left = c.p().str("caption") == "left";
    if (!text.empty()) {
        // Fixed colours and no outline, so the textColor, outline and textSize parameters have no
        // effect on a field.
        TextStyle t{h * 0.45, {0.35, 0.4, 0.5, 1}, {0, 0, 0, 0}, 0, false};
        if (left)
            drawText(cr, text, w / 4, h / 2, t, w / 2 - 16);
        else
            drawText(cr, text, w / 2, h / 2, t, w - 16);
    }
    if (left) {
        cairo_move_to(cr, w / 2, h * 0.2);
        cairo_line_to(cr, w / 2, h * 0.8);
        setColor(cr, Rgba{0.3, 0.45, 0.6, 0.6});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    std::string sym = c.p().str("symbol");
    // The symbol sits at the left end and, unlike in plate, does not move the caption.
    if (!sym.empty()) drawSymbol(cr, sym, h * 0.55, h / 2, h * 0.7, Rgba{0.35, 0.45, 0.6, 1});
}

// A horizontal bar: the empty frame (part=frame) or the fill (part=fill).
void bar(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), r = h / 2;
    // Frame is the default part; any other value draws the fill.
    if (c.p().str("part", "frame") == "frame") {
        roundedRect(cr, 1, 1, w - 2, h - 2, r);
        setColor(cr, Rgba{0.02, 0.08, 0.16, 0.85});
        cairo_fill_preserve(cr);
        setColor(cr, parseColor(c.p().str("rim", "#c9e8ff")));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    Rgba base = parseColor(c.p().str("color", "#3fd0ff"));
    // Inset by 3 so that the fill lies inside a frame picture of the same size, whose 2-wide rim
    // covers the outer 0 to 2.
    roundedRect(cr, 3, 3, w - 6, h - 6, r - 2);
    fillGlossy(cr, 3, h - 3, base);
    // The slanted stripes are collected in one path and painted by the single fill after the loop.
    // Their spacing is 0.9 of the height, so a bar 20 high starts them at 6, 24, 42 and so on.
    for (double x = 6; x < w - 6; x += h * 0.9) {  // moving stripes
        cairo_move_to(cr, x, h - 4);
        cairo_line_to(cr, x + h * 0.4, 4);
        cairo_line_to(cr, x + h * 0.7, 4);
        cairo_line_to(cr, x + h * 0.3, h - 4);
        cairo_close_path(cr);
    }
    setColor(cr, Rgba{1, 1, 1, 0.15});
    cairo_fill(cr);
}

// A title or text picture: gold lettering, optionally on a ribbon.
void title(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    Rgba ribbon = parseColor(c.p().str("ribbon", "none"), Rgba{0, 0, 0, 0});
    // The ribbon's alpha decides more than the drawing: it also selects the height and the width
    // limit of the text below.
    if (ribbon.a > 0) {
        // The notched tails reach 1.6 folds inward while the body starts at one fold, so the body
        // covers their inner ends. At height 100 the tails end at 48 and the body begins at 30.
        double fold = h * 0.3;
        cairo_move_to(cr, 0, h * 0.2);
        cairo_line_to(cr, fold, h * 0.5);
        cairo_line_to(cr, 0, h * 0.8);
        cairo_line_to(cr, fold * 1.6, h * 0.8);
        cairo_line_to(cr, fold * 1.6, h * 0.2);
        cairo_close_path(cr);
        cairo_move_to(cr, w, h * 0.2);
        cairo_line_to(cr, w - fold, h * 0.5);
        cairo_line_to(cr, w, h * 0.8);
        cairo_line_to(cr, w - fold * 1.6, h * 0.8);
        cairo_line_to(cr, w - fold * 1.6, h * 0.2);
        cairo_close_path(cr);
        // Both tails are subpaths of one path and share this darker fill, which makes them appear
        // to lie behind the body.
        setColor(cr, ribbon.darker(0.35));
        cairo_fill(cr);
        roundedRect(cr, fold, h * 0.08, w - 2 * fold, h * 0.76, h * 0.12);
        fillGlossy(cr, 0, h, ribbon, true);
        setColor(cr, ribbon.lighter(0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    TextStyle t;
    t.size = c.p().num("textSize", h * 0.6);
    t.color = parseColor(c.p().str("textColor", "#ffe27a"));
    t.outline = parseColor(c.p().str("outline", "#6a3300"));
    t.outlineWidth = std::max(1.5, t.size * 0.08);
    // On a ribbon the text is centred on the body and not on the picture: the body runs from 0.08
    // to 0.84 of the height, with its middle at 0.46.
    double y = ribbon.a > 0 ? h * 0.46 : h / 2;
    drawText(cr, c.p().str("text"), w / 2, y, t, w * (ribbon.a > 0 ? 0.7 : 0.96));
}

// A large countdown digit or short number with a glow ("more_3.png").
void bigText(DrawContext& c) {
    double w = c.w(), h = c.h();
    // Painted before the lettering so that the glow stays behind it.
    radialGlow(c.cr, w / 2, h / 2, std::min(w, h) * 0.5, parseColor(c.p().str("glow", "#ffd24a")).alpha(0.45));
    TextStyle t;
    t.size = c.p().num("textSize", h * 0.78);
    t.color = parseColor(c.p().str("textColor", "#fff2a8"));
    t.outline = parseColor(c.p().str("outline", "#b33a00"));
    t.outlineWidth = t.size * 0.07;
    drawText(c.cr, c.p().str("text"), w / 2, h / 2, t, w * 0.95);
}

// Light rays turning around a centre (icon_light.png, tp_light.png …).
void rays(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), r = std::min(w, h) / 2;
    Rgba col = parseColor(c.p().str("color", "#fff3a0"));
    int n = c.p().integer("rays", 12);
    // The origin moves to the centre, so the wedges and the radial gradient can both be written
    // around 0, 0. The restore is needed before the final glow, which uses picture coordinates
    // again.
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    for (int i = 0; i < n; ++i) {
        double a = i * 2 * M_PI / n;
        cairo_move_to(cr, 0, 0);
        // Each ray fills 45% of its share of the circle: with 12 rays the share is 30 degrees and
        // the ray 13.5. With no rays the loop is skipped, so nothing divides by zero.
        cairo_arc(cr, 0, 0, r, a - M_PI / n * 0.45, a + M_PI / n * 0.45);
        cairo_close_path(cr);
    }
    // One gradient is used for the whole path of wedges, so every ray fades from the centre to
    // full transparency at radius r.
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, r);
    cairo_pattern_add_color_stop_rgba(p, 0, col.r, col.g, col.b, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 1, col.r, col.g, col.b, 0);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
    radialGlow(cr, w / 2, h / 2, r * 0.5, col.alpha(0.7));
}

// A soft round glow.
void glow(DrawContext& c) {
    radialGlow(c.cr, c.w() / 2, c.h() / 2, std::min(c.w(), c.h()) / 2, parseColor(c.p().str("color", "#fff6c0")).alpha(c.p().num("alpha", 0.85)));
}

// A head picture: a round avatar with a cartoon face; the index varies colours and hair.
void face(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), s = std::min(w, h);
    // The index must not be negative, since its remainders pick array entries. For example, 7
    // gives background 1, the long-haired variant, hair colour 3 and a cap.
    int i = c.index();
    const Rgba backs[] = {{0.3, 0.6, 0.95, 1}, {0.95, 0.5, 0.6, 1}, {0.4, 0.8, 0.5, 1}, {0.95, 0.7, 0.25, 1},
                          {0.6, 0.45, 0.9, 1}, {0.3, 0.8, 0.85, 1}};
    const Rgba hairs[] = {{0.15, 0.1, 0.05, 1}, {0.55, 0.3, 0.1, 1}, {0.9, 0.75, 0.3, 1}, {0.05, 0.05, 0.05, 1},
                          {0.7, 0.2, 0.15, 1}, {0.35, 0.35, 0.4, 1}};
    bool girl = i % 2 == 1;
    ellipsePath(cr, w / 2, h / 2, s * 0.48, s * 0.48);
    fillGlossy(cr, 0, h, backs[i % 6]);
    // Everything up to the restore is clipped to the circle, so shoulders, hair and cap cannot
    // spill over the edge of the avatar. Later shapes cover earlier ones, so their order matters.
    cairo_save(cr);
    ellipsePath(cr, w / 2, h / 2, s * 0.47, s * 0.47);
    cairo_clip(cr);
    Rgba skin{1.0, 0.84, 0.7, 1};
    ellipsePath(cr, w / 2, h * 0.98, s * 0.34, s * 0.24);  // shoulders
    // Three places further in a table of six is never the background's own entry, so the shoulders
    // stand out from it.
    setColor(cr, backs[(i + 3) % 6].darker(0.3));
    cairo_fill(cr);
    // Halving the index gives each pair of neighbours, one short-haired and one long-haired, the
    // same hair colour.
    Rgba hair = hairs[(i / 2) % 6];
    if (girl) {
        // Painted before the skin, so the long hair shows only around the face.
        ellipsePath(cr, w / 2, h * 0.56, s * 0.3, s * 0.34);
        setColor(cr, hair);
        cairo_fill(cr);
    }
    ellipsePath(cr, w / 2, h * 0.5, s * 0.24, s * 0.27);
    setColor(cr, skin);
    cairo_fill(cr);
    cairo_arc(cr, w / 2, h * 0.44, s * 0.25, M_PI * 1.05, M_PI * 1.95);  // hair cap
    // The arc runs over the top of the head, as angles grow clockwise with y pointing down.
    // Closing it joins the ends with a straight line, which becomes the fringe.
    cairo_close_path(cr);
    setColor(cr, hair);
    cairo_fill(cr);
    // e is -1 and then 1, which mirrors one eye and one cheek about the middle of the face.
    for (int e = -1; e <= 1; e += 2) {
        ellipsePath(cr, w / 2 + e * s * 0.09, h * 0.5, s * 0.035, s * 0.05);
        setColor(cr, Rgba{0.1, 0.1, 0.15, 1});
        cairo_fill(cr);
        ellipsePath(cr, w / 2 + e * s * 0.15, h * 0.58, s * 0.04, s * 0.025);
        setColor(cr, Rgba{1, 0.5, 0.5, 0.5});
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, s * 0.025);
    setColor(cr, Rgba{0.6, 0.2, 0.2, 1});
    // The angles from 0.2 to 0.8 pi pass through the bottom of the circle, which makes the arc a
    // smile.
    cairo_arc(cr, w / 2, h * 0.58, s * 0.07, 0.2 * M_PI, 0.8 * M_PI);
    cairo_stroke(cr);
    if (i >= 6) {  // the second six wear a sailor's cap
        cairo_rectangle(cr, w / 2 - s * 0.26, h * 0.24, s * 0.52, s * 0.08);
        setColor(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
        // The dome is painted after the white band and overlaps its upper part, so the band is
        // left as a brim.
        cairo_arc(cr, w / 2, h * 0.26, s * 0.2, M_PI, 2 * M_PI);
        setColor(cr, Rgba{0.1, 0.25, 0.6, 1});
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Drawn after the clip is lifted, because the clip would cut off the outer half of this line.
    // The ring also covers the edge of the clipped area.
    ellipsePath(cr, w / 2, h / 2, s * 0.47, s * 0.47);
    setColor(cr, Rgba{1, 1, 1, 0.9});
    cairo_set_line_width(cr, s * 0.03);
    cairo_stroke(cr);
}

// The frame around a head picture; higher numbers are richer (silver, gold, jewels).
void faceFrame(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), s = std::min(w, h);
    int i = c.index();
    const Rgba tones[] = {{0.55, 0.75, 0.95, 1}, {0.8, 0.84, 0.9, 1}, {1, 0.8, 0.25, 1}, {0.95, 0.45, 0.3, 1},
                          {0.65, 0.4, 0.95, 1}, {0.3, 0.9, 0.7, 1}, {1, 0.9, 0.4, 1}};
    Rgba t = tones[i % 7];
    // The dark ring is 0.09 wide and the coloured one 0.05, so a dark edge of 0.02 shows on both
    // sides. The outer edge lies at 0.485 of the side and stays inside the picture.
    cairo_set_line_width(cr, s * 0.09);
    ellipsePath(cr, w / 2, h / 2, s * 0.44, s * 0.44);
    setColor(cr, t.darker(0.4));
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, s * 0.05);
    setColor(cr, t);
    cairo_stroke(cr);
    // The colour repeats every seven indexes, but the number of jewels keeps growing with the
    // index; index 0 has none.
    for (int k = 0; k < i; ++k) {  // one jewel per rank
        // Spreads the jewels evenly about the top, 0.45 radians apart: three sit at -0.45, 0 and
        // 0.45 from it. Dividing by 2.0 keeps even counts symmetric, so two sit at -0.225 and
        // 0.225.
        double a = -M_PI / 2 + (k - (i - 1) / 2.0) * 0.45;
        double x = w / 2 + std::cos(a) * s * 0.44, y = h / 2 + std::sin(a) * s * 0.44;
        starPath(cr, x, y, s * 0.07, s * 0.03);
        setColor(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
    }
}

// A VIP badge: a shield with "V" and the level.
void vipBadge(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    // An explicit level wins over the index in the name.
    int level = c.p().integer("level", c.index());
    // Level 0 is grey, 1 to 3 bronze, 4 to 6 silver, and 7 upwards gold.
    Rgba base = level == 0 ? Rgba{0.5, 0.52, 0.56, 1} : level < 4 ? Rgba{0.85, 0.55, 0.25, 1}
              : level < 7 ? Rgba{0.8, 0.84, 0.92, 1} : Rgba{1, 0.8, 0.2, 1};
    cairo_move_to(cr, w * 0.1, h * 0.12);
    cairo_line_to(cr, w * 0.9, h * 0.12);
    cairo_line_to(cr, w * 0.9, h * 0.55);
    // The two curves mirror each other and meet in the point of the shield at the bottom middle.
    cairo_curve_to(cr, w * 0.9, h * 0.8, w * 0.6, h * 0.9, w * 0.5, h * 0.97);
    cairo_curve_to(cr, w * 0.4, h * 0.9, w * 0.1, h * 0.8, w * 0.1, h * 0.55);
    cairo_close_path(cr);
    fillGlossy(cr, 0, h, base, true);
    setColor(cr, base.darker(0.55));
    cairo_set_line_width(cr, std::max(1.0, w * 0.05));
    cairo_stroke(cr);
    TextStyle t{h * 0.42, {1, 1, 1, 1}, base.darker(0.7), std::max(1.0, h * 0.04)};
    drawText(cr, "V" + std::to_string(level), w / 2, h * 0.5, t, w * 0.75);
}

// A speech bubble with a phrase (user_talk2_N.png below the panel, user_talk3_N.png above).
void speech(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), tail = h * 0.22;
    bool down = c.p().str("tail", "down") == "down";
    // The body gives up 22% of the height on the side of the tail. At height 100 it spans 2 to 78
    // with the tail below and 22 to 98 with it above. Any tail value other than down puts it
    // above.
    double top = down ? 2 : tail, bottom = down ? h - tail : h - 2;
    roundedRect(cr, 2, top, w - 4, bottom - top, (bottom - top) * 0.4);
    double tx = w * 0.25;
    if (down) {
        cairo_move_to(cr, tx, bottom - 2);
        // The tip lies left of the tail's root, so the tail slants: at 200 by 100 the root spans
        // 50 to 72 and the tip is at 36.8.
        cairo_line_to(cr, tx - tail * 0.6, h - 2);
        cairo_line_to(cr, tx + tail, bottom - 2);
    } else {
        cairo_move_to(cr, tx, top + 2);
        cairo_line_to(cr, tx - tail * 0.6, 2);
        cairo_line_to(cr, tx + tail, top + 2);
    }
    cairo_close_path(cr);
    setColor(cr, Rgba{1, 1, 1, 0.95});
    cairo_fill_preserve(cr);
    setColor(cr, Rgba{0.25, 0.5, 0.75, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    std::string text = c.p().str("text");
    if (!text.empty()) {
        TextStyle t{(bottom - top) * 0.42, {0.15, 0.2, 0.35, 1}, {0, 0, 0, 0}, 0};
        // Centred in the body and not in the whole picture, so the tail does not push the text off
        // its middle.
        drawText(cr, text, w / 2, (top + bottom) / 2, t, w - 20);
    }
}

// A phrase cell of the chat panel (chat_N.png; chat_1NN.png is the touched state).
void phrase(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    bool touched = c.p().str("state") == "pressed";
    roundedRect(cr, 2, 2, w - 4, h - 4, h * 0.3);
    // Fill and text colour switch together, dark text on yellow when pressed and white on blue
    // otherwise, so the phrase stays readable in both states.
    setColor(cr, touched ? Rgba{1, 0.85, 0.35, 0.95} : Rgba{0.1, 0.3, 0.5, 0.85});
    cairo_fill_preserve(cr);
    setColor(cr, Rgba{0.6, 0.85, 1, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    TextStyle t{h * 0.45, touched ? Rgba{0.3, 0.15, 0, 1} : Rgba{1, 1, 1, 1}, {0, 0, 0, 0}, 0};
    drawText(cr, c.p().str("text"), w / 2, h / 2, t, w - 16);
}

// A fish-room card: framed picture of the room's sea with its name.
void roomCard(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    Rgba base = parseColor(c.p().str("color", "blue"));
    roundedRect(cr, 4, 4, w - 8, h - 8, 24);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    Rgba top = base.lighter(0.35), bottom = base.darker(0.6);
    cairo_pattern_add_color_stop_rgb(p, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(p, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 6);
    setColor(cr, Rgba{1, 0.82, 0.35, 1});
    cairo_stroke(cr);
    for (int i = 0; i < 14; ++i) {  // bubbles
        // Position and radius are drawn from the recipe's generator in this order, so changing the
        // order or the number of bubbles changes the picture. The ranges keep the centres 20 away
        // from the sides, which assumes a card wider than 40.
        double x = c.rng.range(20, w - 20), y = c.rng.range(20, h * 0.6), r = c.rng.range(3, 9);
        cairo_arc(cr, x, y, r, 0, 2 * M_PI);
        setColor(cr, Rgba{1, 1, 1, 0.25});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    int kind = c.p().integer("fish", 19);
    const kelp::FishKind* k = c.fish.kind(kind);
    // An unknown fish number gives no kind, and the card is then drawn without a fish.
    if (k) {
        // Starts from 72% of the card's width and derives the height from the proportions of the
        // fish. fw comes first in the product, so the whole calculation is done in floating point.
        double fw = w * 0.72, fh = fw * k->height / k->width;
        // A fish that comes out too tall is fitted to 45% of the height instead, keeping its
        // proportions. On a 300 by 400 card a square fish shrinks from 216 to 180, while one twice
        // as wide as high stays at 216 by 108.
        if (fh > h * 0.45) { fh = h * 0.45; fw = fh * k->width / k->height; }
        cairo_save(cr);
        // Moves the origin to the corner of a box centred across the card, with its middle at 42%
        // of the height; the restore puts it back for the name.
        cairo_translate(cr, (w - fw) / 2, h * 0.42 - fh / 2);
        drawFish(cr, kind, c.fish, fw, fh, 0.25, -1);
        cairo_restore(cr);
    }
    roundedRect(cr, w * 0.1, h * 0.7, w * 0.8, h * 0.17, 14);
    setColor(cr, Rgba{0, 0, 0, 0.35});
    cairo_fill(cr);
    TextStyle t{h * 0.09, {1, 0.93, 0.6, 1}, {0.35, 0.15, 0, 1}, h * 0.008};
    // 0.785 is the middle of the dark strip, which runs from 0.7 to 0.87 of the height.
    drawText(cr, c.p().str("text"), w / 2, h * 0.785, t, w * 0.75);
    if (c.p().has("sub")) {
        TextStyle s{h * 0.045, {1, 1, 1, 1}, {0, 0, 0, 0.6}, 1.5};
        drawText(cr, c.p().str("sub"), w / 2, h * 0.92, s, w * 0.8);
    }
}

// A four-seat round table seen from above (table_single.png).
void table(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    ellipsePath(cr, w / 2, h / 2 + 4, w * 0.3, h * 0.3);
    setColor(cr, Rgba{0, 0, 0, 0.3});
    cairo_fill(cr);
    ellipsePath(cr, w / 2, h / 2, w * 0.3, h * 0.3);
    // The inner circle lies up and left of the centre, so the light spot is off-centre and the
    // table top looks lit from that side.
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.45, h * 0.42, 5, w / 2, h / 2, w * 0.3);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.2, 0.65, 0.75);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.05, 0.3, 0.45);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_set_line_width(cr, 6);
    setColor(cr, Rgba{0.75, 0.55, 0.3, 1});
    cairo_stroke(cr);
    drawSymbol(cr, "fish", w / 2, h / 2, w * 0.22, Rgba{1, 0.75, 0.3, 0.8});
}

// An empty chair of the table list.
void seat(DrawContext& c) {
    cairo_t* cr = c.cr;
    // Measuring by the shorter side keeps the seat round in a picture that is not square.
    double w = c.w(), h = c.h(), s = std::min(w, h);
    ellipsePath(cr, w / 2, h / 2, s * 0.44, s * 0.44);
    fillGlossy(cr, 0, h, Rgba{0.25, 0.45, 0.65, 1}, true);
    setColor(cr, Rgba{0.7, 0.9, 1, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    drawSymbol(cr, "plus", w / 2, h / 2, s * 0.45, Rgba{1, 1, 1, 0.8});
}

// A treasure chest (sign-in boxes).
void chest(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    Rgba wood = parseColor(c.p().str("color", "#a0612a")), metal = parseColor(c.p().str("metal", "gold"));
    radialGlow(cr, w / 2, h / 2, std::min(w, h) * 0.5, metal.alpha(c.p().num("glow", 0.35)));
    // The chest's overall box, which the body, lid, band and lock are all placed in by fractions.
    double x = w * 0.12, y = h * 0.3, bw = w * 0.76, bh = h * 0.55;
    roundedRect(cr, x, y + bh * 0.35, bw, bh * 0.65, 4);
    fillGlossy(cr, y, y + bh, wood, true);
    setColor(cr, wood.darker(0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_move_to(cr, x, y + bh * 0.4);
    // The control points lie above the lid, but a curve like this rises only three quarters of the
    // way to them, so the top of the lid is at y + 0.025 bh, just inside the box.
    cairo_curve_to(cr, x, y - bh * 0.1, x + bw, y - bh * 0.1, x + bw, y + bh * 0.4);
    cairo_close_path(cr);
    fillGlossy(cr, y - bh * 0.1, y + bh * 0.4, wood.lighter(0.15), true);
    setColor(cr, wood.darker(0.6));
    // Still uses the line width of 2 set for the body.
    cairo_stroke(cr);
    // The band hides the seam between lid and body: at height 100 the body starts at 49.25, the
    // lid ends at 52, and the band covers 48.15 to 53.65.
    cairo_rectangle(cr, x, y + bh * 0.33, bw, bh * 0.1);
    setColor(cr, metal);
    cairo_fill(cr);
    roundedRect(cr, w / 2 - bw * 0.08, y + bh * 0.28, bw * 0.16, bh * 0.26, 3);
    fillGlossy(cr, y, y + bh, metal);
}

// The "already signed" stamp.
void stamp(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h(), s = std::min(w, h);
    Rgba red{0.85, 0.1, 0.1, 0.9};
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    // About 17 degrees anticlockwise. The rotation holds until the restore, so the text tilts
    // together with the rings.
    cairo_rotate(cr, -0.3);
    cairo_arc(cr, 0, 0, s * 0.42, 0, 2 * M_PI);
    setColor(cr, red);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, s * 0.34, 0, 2 * M_PI);
    cairo_set_line_width(cr, s * 0.02);
    // The inner ring keeps the red set for the outer one; only the width is changed.
    cairo_stroke(cr);
    drawText(cr, c.p().str("text", "已签"), 0, 0, TextStyle{s * 0.3, red, {0, 0, 0, 0}, 0});
    cairo_restore(cr);
}

// A tab of a window (bank tabs …): a rounded top strip with its caption.
void tab(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    Rgba base = parseColor(c.p().str("color", "#1f6fb2"));
    roundedRect(cr, 2, 2, w - 4, h - 4, h * 0.35);
    fillGlossy(cr, 0, h, base, true);
    setColor(cr, Rgba{1, 0.85, 0.4, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The 45% of the height is just the default size, which textSize replaces; the text is held to
    // 85% of the tab's width.
    drawText(cr, c.p().str("text"), w / 2, h / 2, captionStyle(c, h * 0.45, base), w * 0.85);
}

// A nine-slice frame: a border with a flat inside that stretches well.
void frame(DrawContext& c) {
    cairo_t* cr = c.cr;
    // In pixels and not relative to the size, so corners match between frames of different sizes.
    // With the default 16 the curve ends 18 from the edge, and slice margins must be at least that
    // wide to keep it from stretching.
    double w = c.w(), h = c.h(), r = c.p().num("radius", 16);
    roundedRect(cr, 2, 2, w - 4, h - 4, r);
    setColor(cr, parseColor(c.p().str("color", "#0a2540")).alpha(c.p().num("alpha", 0.8)));
    cairo_fill_preserve(cr);
    setColor(cr, parseColor(c.p().str("rim", "#7fc8ff")));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// A pointer marker (the selected tab, the task arrows).
void pointer(DrawContext& c) {
    cairo_t* cr = c.cr;
    double w = c.w(), h = c.h();
    std::string dir = c.p().str("dir", "down");
    // The arrow is drawn pointing right and then turned. With y pointing down a quarter turn
    // forward means down; right, or any unknown direction, leaves it unturned.
    double a = dir == "down" ? M_PI / 2 : dir == "up" ? -M_PI / 2 : dir == "left" ? M_PI : 0;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_rotate(cr, a);
    // Half the shorter side less 2, which leaves room for the outline: a side of 40 gives 18.
    double s = std::min(w, h) / 2 - 2;
    cairo_move_to(cr, s, 0);
    cairo_line_to(cr, -s * 0.7, -s * 0.85);
    // This point lies ahead of the two rear corners and cuts the notch into the back of the arrow.
    cairo_line_to(cr, -s * 0.35, 0);
    cairo_line_to(cr, -s * 0.7, s * 0.85);
    cairo_close_path(cr);
    Rgba col = parseColor(c.p().str("color", "gold"));
    fillGlossy(cr, -s, s, col, true);
    setColor(cr, col.darker(0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Nothing but a transparent area (placeholders the code fills with its own children).
void blank(DrawContext&) {}

}  // namespace

// The recipe functions are local to this file, so this table is how the rest of the program
// reaches them, and a new recipe needs its own entry. The keys are the names to look up and
// sometimes differ from the function, as with vip for vipBadge.
void addUiRecipes(RecipeTable& t) {
    t["button"] = button;
    t["panel"] = panel;
    t["plate"] = plate;
    t["field"] = field;
    t["bar"] = bar;
    t["title"] = title;
    t["bigtext"] = bigText;
    t["rays"] = rays;
    t["glow"] = glow;
    t["face"] = face;
    t["faceframe"] = faceFrame;
    t["vip"] = vipBadge;
    t["speech"] = speech;
    t["phrase"] = phrase;
    t["roomcard"] = roomCard;
    t["table"] = table;
    t["seat"] = seat;
    t["chest"] = chest;
    t["stamp"] = stamp;
    t["tab"] = tab;
    t["frame"] = frame;
    t["pointer"] = pointer;
    t["blank"] = blank;
}

}  // namespace assetgen
