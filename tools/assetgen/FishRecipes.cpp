// The fish: one drawing per body plan (bony fish, shark, ray, turtle, jellyfish, puffer, eel and
// dragon, whale, squid, crab, toad, lantern fish, bomb fish, rings and the electric orb), each
// facing right in its box, with swimming frames (tail, fins, pulse) and death frames.
#include <cmath>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

namespace {

// Everything a body plan needs for one picture, gathered by makeLook and then passed read-only
// through drawFish to one plan. Sizes and positions in the plans are mostly fractions of w and h,
// so the same code serves a small icon and a large sprite. lantern is the one plan that makes its
// own copy, to hand puffer a smaller box.
struct Look {
    std::string shape;
    Rgba body, belly, fin, pattern;
    // Read only by pattern(), so turtle, jelly, serpent, crab, bombFish, ring and orb ignore it,
    // though some of them still use the pattern colour.
    std::string patternKind;
    std::string badge;
    // A multiplier on the plan's own eye radius, 1 being the normal size. The ray, turtle, crab,
    // toad, bomb fish and hammerhead draw eyes of fixed proportion and do not read it.
    double eye;
    double swing;  // 0..1 of the cycle
    double w, h;
};

// The body colour has to be parsed first, because the belly, fin and pattern colours each take a
// lighter or darker shade of it as their second argument. A recipe can therefore name just a body
// colour and still get a matching set.
Look makeLook(const Params& p, double w, double h, double phase) {
    Look l;
    l.shape = p.str("shape", "fish");
    l.body = parseColor(p.str("body", "orange"));
    l.belly = parseColor(p.str("belly", ""), l.body.lighter(0.6));
    l.fin = parseColor(p.str("fin", ""), l.body.darker(0.15));
    l.pattern = parseColor(p.str("patternColor", ""), l.body.darker(0.45));
    l.patternKind = p.str("pattern", "none");
    l.badge = p.str("badge");
    l.eye = p.num("eye", 1.0);
    l.swing = phase;
    l.w = w;
    l.h = h;
    return l;
}

// Strokes the current path and uses it up, as cairo_stroke clears the path. To fill and stroke the
// same shape, fill first with cairo_fill_preserve. The colour and line width stay set on the
// context afterwards.
void outline(cairo_t* cr, const Rgba& c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Fills the current path with a top-to-belly gradient and strokes it.
void shadeBody(cairo_t* cr, const Look& l, double y0, double y1) {
    // The gradient runs in the current user space, so y0 and y1 must be in the same coordinates as
    // the path. Inside a translated and rotated limb that means values around zero, as the toad's
    // legs pass.
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgba back = l.body.darker(0.25);
    cairo_pattern_add_color_stop_rgb(p, 0, back.r, back.g, back.b);
    // The plain body colour sits a little above the middle, at 0.45, so the fade to the belly
    // colour takes up the larger, lower part.
    cairo_pattern_add_color_stop_rgb(p, 0.45, l.body.r, l.body.g, l.body.b);
    cairo_pattern_add_color_stop_rgb(p, 1, l.belly.r, l.belly.g, l.belly.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    // Drops only the reference held here. The context keeps its own for as long as the gradient is
    // its source.
    cairo_pattern_destroy(p);
}

// Three stacked discs: white, pupil and highlight. The pupil is shifted by 0.18 r towards the
// facing side and reaches 0.18 + 0.6 = 0.78 r, so it stays inside the white. Call it with no path
// pending, since cairo_arc joins itself by a line to an existing current point.
void eye(cairo_t* cr, double x, double y, double r) {
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 1, 1, 1});
    cairo_fill_preserve(cr);
    outline(cr, Rgba{0, 0, 0, 0.6}, std::max(0.6, r * 0.15));
    cairo_arc(cr, x + r * 0.18, y, r * 0.6, 0, 2 * M_PI);
    setColor(cr, Rgba{0.05, 0.05, 0.1, 1});
    cairo_fill(cr);
    cairo_arc(cr, x + r * 0.35, y - r * 0.25, r * 0.22, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 1, 1, 1});
    cairo_fill(cr);
}

// Fills the current path at 85% opacity, then strokes and clears it. The line width comes from the
// height of the whole box and not of the fin, so fins of all sizes on one fish get the same edge.
void finShape(cairo_t* cr, const Look& l) {
    setColor(cr, l.fin.alpha(0.85));
    cairo_fill_preserve(cr);
    outline(cr, l.fin.darker(0.5), std::max(0.8, l.h * 0.015));
}

// Body pattern clipped to the current clip (the body).
void pattern(cairo_t* cr, const Look& l, double x0, double x1, double y0, double y1, Rng& rng) {
    const std::string& k = l.patternKind;
    // Colour for the kinds that do not set another below. A kind that matches no branch, such as
    // the default "none", draws nothing here.
    setColor(cr, l.pattern.alpha(0.75));
    if (k == "stripes" || k == "bands") {
        int n = k == "bands" ? 3 : 5;
        // Dividing by n + 1 keeps the marks off both ends: five stripes between x0 = 0 and x1 =
        // 120 are centred on 20, 40, 60, 80 and 100.
        double step = (x1 - x0) / (n + 1);
        for (int i = 1; i <= n; ++i) {
            double x = x0 + i * step;
            double bw = k == "bands" ? step * 0.38 : step * 0.22;
            cairo_move_to(cr, x - bw, y0);
            // Both edges bow towards the tail at mid height, the left one by 0.6 bw and the right
            // one by the same amount, so the stripe curves without changing its width much.
            cairo_curve_to(cr, x - bw * 1.6, (y0 + y1) / 2, x - bw * 1.6, (y0 + y1) / 2, x - bw, y1);
            cairo_line_to(cr, x + bw, y1);
            cairo_curve_to(cr, x + bw * 0.4, (y0 + y1) / 2, x + bw * 0.4, (y0 + y1) / 2, x + bw, y0);
            cairo_close_path(cr);
        }
        cairo_fill(cr);
        if (k == "bands") {  // clownfish bands have dark edges
            setColor(cr, Rgba{0, 0, 0, 0.0});
        }
    } else if (k == "spots") {
        // The count and the order of the random draws (x, y, then r) decide where every spot
        // lands, and also what a later user of the same rng gets. The limit for y is a little
        // below the middle of the range: for y0 = 20 and y1 = 80 it is 55, so the belly stays
        // plain.
        for (int i = 0; i < 18; ++i) {
            double x = rng.range(x0, x1), y = rng.range(y0, (y0 + y1) * 0.55), r = rng.range(0.02, 0.05) * (y1 - y0 + x1 - x0);
            cairo_arc(cr, x, y, r, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    } else if (k == "scales") {
        cairo_set_line_width(cr, std::max(0.6, (y1 - y0) * 0.018));
        // One scale is a sixth of the height, and rows overlap by a fifth of that. With y0 = 0 and
        // y1 = 60, scales are 10 wide, rows lie 8 apart, and every second row starts 5 further
        // right, which gives the brick-like offset.
        double s = (y1 - y0) / 6;
        for (double y = y0; y < y1; y += s * 0.8) {
            for (double x = x0 + (int((y - y0) / (s * 0.8)) % 2) * s * 0.5; x < x1; x += s) {
                // With y pointing down, this range of angles is the lower part of the circle, so
                // each scale is an open cup.
                cairo_arc(cr, x, y, s * 0.5, 0.15 * M_PI, 0.85 * M_PI);
                // Without a new sub-path the next arc would be joined to this one by a straight
                // line.
                cairo_new_sub_path(cr);
            }
        }
        setColor(cr, l.pattern.alpha(0.5));
        cairo_stroke(cr);
    } else if (k == "lines") {
        cairo_set_line_width(cr, std::max(1.0, (y1 - y0) * 0.05));
        for (int i = 1; i <= 3; ++i) {
            // Dividing by 4.5 instead of 4 moves the three lines up the body, to about 0.22, 0.44
            // and 0.67 of its height.
            double y = y0 + (y1 - y0) * i / 4.5;
            cairo_move_to(cr, x0, y + (y1 - y0) * 0.05);
            cairo_curve_to(cr, (x0 + x1) / 2, y - (y1 - y0) * 0.1, (x0 + x1) / 2, y, x1, y);
        }
        cairo_stroke(cr);
    }
}

// Draws a pale disc of diameter size with the named symbol on it at three quarters of that size,
// or nothing when the name is empty. ring() does not use this and writes the badge as text
// instead.
void badge(cairo_t* cr, const Look& l, double x, double y, double size) {
    if (l.badge.empty()) return;
    cairo_arc(cr, x, y, size * 0.5, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 1, 1, 0.85});
    cairo_fill_preserve(cr);
    outline(cr, Rgba{0.8, 0.55, 0.1, 1}, std::max(1.0, size * 0.06));
    drawSymbol(cr, l.badge, x, y, size * 0.75, Rgba{0.95, 0.3, 0.2, 1});
}

// --- Bony fish (the common plan; "swordfish" adds a bill and a sail, "angel" a tall body) ---
void bonyFish(cairo_t* cr, const Look& l, Rng& rng, double tailAngle) {
    double w = l.w, h = l.h, cy = h / 2;
    bool sword = l.shape == "swordfish";
    bool tall = l.shape == "angel";
    // The bill is taken out of the box width, so the body has to end earlier. For w = 200 a
    // swordfish gets a bill of 44 and its nose at 156, while other shapes have the nose at 200.
    double bill = sword ? w * 0.22 : 0;
    double nose = w - bill, tailBase = w * 0.2;
    double bh = tall ? h * 0.42 : h * 0.33;  // half body height
    // Tail: a fork hinged at the tail base, swinging.
    cairo_save(cr);
    // The tail is drawn before the body, which then covers its root. Moving the origin to the
    // hinge makes the rotation swing the fork about its root and not about the box corner.
    cairo_translate(cr, tailBase + w * 0.02, cy);
    cairo_rotate(cr, tailAngle);
    // The tail length equals the x of the hinge, so at angle zero the tips of the fork lie exactly
    // on x = 0, the left edge of the box.
    double tl = tailBase + w * 0.02, th = h * (tall ? 0.34 : 0.42);
    cairo_move_to(cr, 0, -h * 0.04);
    cairo_curve_to(cr, -tl * 0.5, -th * 0.4, -tl * 0.85, -th * 0.9, -tl, -th);
    cairo_curve_to(cr, -tl * 0.7, -th * 0.3, -tl * 0.7, th * 0.3, -tl, th);
    cairo_curve_to(cr, -tl * 0.85, th * 0.9, -tl * 0.5, th * 0.4, 0, h * 0.04);
    cairo_close_path(cr);
    finShape(cr, l);
    cairo_restore(cr);
    // Dorsal and anal fins.
    double flap = std::sin(l.swing * 2 * M_PI) * h * 0.03;
    cairo_move_to(cr, w * 0.34, cy - bh * 0.8);
    // The sail's control points are at y = flap, right by the top of the box, whatever the body
    // height is. The ordinary fin in the other branch is measured from the top of the body
    // instead.
    if (sword) cairo_curve_to(cr, w * 0.38, flap, w * 0.6, flap, w * 0.66, cy - bh * 0.9);
    else cairo_curve_to(cr, w * 0.4, cy - bh - h * 0.14 + flap, w * 0.55, cy - bh - h * 0.16 + flap, w * 0.64, cy - bh * 0.9);
    cairo_close_path(cr);
    finShape(cr, l);
    cairo_move_to(cr, w * 0.32, cy + bh * 0.75);
    // The flap is subtracted here and added on the dorsal fin, so both fins fold towards the body
    // and open away from it together.
    cairo_curve_to(cr, w * 0.36, cy + bh + h * (tall ? 0.14 : 0.1) - flap, w * 0.46, cy + bh + h * 0.06 - flap, w * 0.5, cy + bh * 0.85);
    cairo_close_path(cr);
    finShape(cr, l);
    if (sword) {  // the bill
        // The bill starts 0.02 w behind the nose and is drawn before the body, so the body hides
        // the joint. Its point is at x = w.
        cairo_move_to(cr, nose - w * 0.02, cy - h * 0.05);
        cairo_line_to(cr, w, cy + h * 0.01);
        cairo_line_to(cr, nose - w * 0.02, cy + h * 0.05);
        cairo_close_path(cr);
        setColor(cr, l.body.darker(0.2));
        cairo_fill_preserve(cr);
        outline(cr, l.body.darker(0.6), 1);
    }
    // Body.
    double yTop = cy - bh, yBottom = cy + bh;
    // The body is one closed path from the nose over the back to the tail base and along the belly
    // to the nose again. The same nose point must start and end it, and the tail base must stay
    // left of the tail hinge for the overlap to hide the joint.
    cairo_move_to(cr, nose, cy + h * 0.02);
    cairo_curve_to(cr, nose - w * 0.02, cy - bh * 0.8, w * 0.72, yTop, w * 0.55, yTop);
    cairo_curve_to(cr, w * 0.38, yTop, w * 0.28, cy - bh * 0.55, tailBase, cy - h * 0.07);
    cairo_line_to(cr, tailBase, cy + h * 0.07);
    cairo_curve_to(cr, w * 0.3, cy + bh * 0.6, w * 0.42, yBottom, w * 0.58, yBottom);
    cairo_curve_to(cr, w * 0.76, yBottom, nose - w * 0.01, cy + bh * 0.6, nose, cy + h * 0.02);
    cairo_close_path(cr);
    shadeBody(cr, l, yTop, yBottom);
    // The clip lasts until the matching restore. The pectoral fin, drawn after it, can then reach
    // outside the body.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    pattern(cr, l, tailBase, nose, yTop, yBottom, rng);
    ellipsePath(cr, w * 0.58, cy - bh * 0.5, w * 0.25, bh * 0.25);  // sheen
    setColor(cr, Rgba{1, 1, 1, 0.22});
    cairo_fill(cr);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    // Gill and pectoral fin.
    cairo_arc(cr, nose - w * 0.3, cy, bh * 0.7, -0.5, 0.5);
    outline(cr, l.body.darker(0.45).alpha(0.7), std::max(0.8, h * 0.015));
    cairo_save(cr);
    cairo_translate(cr, nose - w * 0.34, cy + bh * 0.25);
    // Swings between 0.15 and 0.65 radians. The extra 1 inside the sine puts this fin out of step
    // with the tail, so the two do not reach their extremes together.
    cairo_rotate(cr, 0.4 + std::sin(l.swing * 2 * M_PI + 1) * 0.25);
    // The ellipse is centred behind the pivot, so turning it moves the rear of the fin while the
    // front stays near the body.
    ellipsePath(cr, -w * 0.06, 0, w * 0.07, bh * 0.22);
    finShape(cr, l);
    cairo_restore(cr);
    badge(cr, l, w * 0.5, cy, bh * 1.1);
    // The eye size factor is applied before the lower limit of 1.5, so even a very small fish or a
    // small factor leaves a visible eye.
    eye(cr, nose - w * 0.12, cy - bh * 0.25, std::max(1.5, bh * 0.22 * l.eye));
    // Mouth.
    cairo_move_to(cr, nose - w * 0.015, cy + bh * 0.12);
    cairo_line_to(cr, nose - w * 0.05, cy + bh * 0.18);
    outline(cr, l.body.darker(0.7), std::max(0.8, h * 0.015));
}

// --- Shark (and its hammerhead and tiger forms) ---
void shark(cairo_t* cr, const Look& l, Rng& rng, double tailAngle) {
    // The axis is just below the middle to make room for the dorsal fin. Its tip is at 0.52 - 0.24
    // - 0.26 = 0.02 of the height, almost at the top, so raising cy or bh pushes the fin out of
    // the box.
    double w = l.w, h = l.h, cy = h * 0.52;
    bool hammer = l.shape == "hammerhead";
    double bh = h * 0.24;
    // Crescent tail, the upper lobe longer.
    cairo_save(cr);
    // The hinge is at 0.18 w and the upper lobe ends 0.18 w to its left, so the tail touches the
    // left edge at angle zero. The lobes reach 0.46 h up but only 0.3 h down.
    cairo_translate(cr, w * 0.18, cy - h * 0.02);
    cairo_rotate(cr, tailAngle);
    cairo_move_to(cr, 0, -h * 0.04);
    cairo_curve_to(cr, -w * 0.06, -h * 0.2, -w * 0.12, -h * 0.35, -w * 0.18, -h * 0.46);
    cairo_curve_to(cr, -w * 0.12, -h * 0.15, -w * 0.1, h * 0.05, -w * 0.14, h * 0.3);
    cairo_curve_to(cr, -w * 0.06, h * 0.15, -w * 0.03, h * 0.06, 0, h * 0.04);
    cairo_close_path(cr);
    setColor(cr, l.body.darker(0.1));
    cairo_fill_preserve(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.015));
    cairo_restore(cr);
    // Dorsal fin: a tall triangle.
    cairo_move_to(cr, w * 0.42, cy - bh * 0.9);
    cairo_curve_to(cr, w * 0.46, cy - bh - h * 0.12, w * 0.48, cy - bh - h * 0.2, w * 0.47, cy - bh - h * 0.26);
    cairo_curve_to(cr, w * 0.53, cy - bh - h * 0.12, w * 0.58, cy - bh * 0.95, w * 0.62, cy - bh * 0.9);
    cairo_close_path(cr);
    setColor(cr, l.body.darker(0.15));
    cairo_fill_preserve(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.015));
    // Pectoral fin below, swept back.
    double flap = std::sin(l.swing * 2 * M_PI) * 0.15;
    cairo_save(cr);
    // The pectoral fin turns about its root by up to 0.15 radians either way. It is drawn before
    // the body so that the root is covered.
    cairo_translate(cr, w * 0.64, cy + bh * 0.6);
    cairo_rotate(cr, flap);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -w * 0.04, h * 0.12, -w * 0.1, h * 0.2, -w * 0.14, h * 0.24);
    cairo_curve_to(cr, -w * 0.08, h * 0.12, -w * 0.06, h * 0.04, -w * 0.08, 0);
    cairo_close_path(cr);
    setColor(cr, l.body.darker(0.2));
    cairo_fill_preserve(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.015));
    cairo_restore(cr);
    // Body: long torpedo, pointed snout.
    double nose = hammer ? w * 0.93 : w;
    // For a hammerhead the nose stops at 0.93 w, which is also the centre of the head ellipse
    // added further down. Change both together, or the body will poke out of the head or fall
    // short of it.
    cairo_move_to(cr, nose, cy + h * 0.02);
    cairo_curve_to(cr, w * 0.95, cy - bh * 0.9, w * 0.8, cy - bh, w * 0.6, cy - bh);
    cairo_curve_to(cr, w * 0.4, cy - bh, w * 0.28, cy - bh * 0.45, w * 0.18, cy - h * 0.05);
    cairo_line_to(cr, w * 0.18, cy + h * 0.03);
    cairo_curve_to(cr, w * 0.3, cy + bh * 0.7, w * 0.45, cy + bh, w * 0.62, cy + bh);
    cairo_curve_to(cr, w * 0.82, cy + bh, w * 0.95, cy + bh * 0.7, nose, cy + h * 0.02);
    cairo_close_path(cr);
    shadeBody(cr, l, cy - bh, cy + bh);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The lower bound is only a little under the axis, which keeps the pattern on the back and
    // leaves the belly plain.
    pattern(cr, l, w * 0.2, w * 0.9, cy - bh, cy + bh * 0.2, rng);
    ellipsePath(cr, w * 0.62, cy - bh * 0.5, w * 0.25, bh * 0.2);
    setColor(cr, Rgba{1, 1, 1, 0.2});
    cairo_fill(cr);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.018));
    // The four slits go towards the tail, at 0.74, 0.715, 0.69 and 0.665 of the width, and are
    // gathered into one path for a single stroke.
    for (int i = 0; i < 4; ++i) {  // gill slits
        double x = w * (0.74 - i * 0.025);
        cairo_move_to(cr, x, cy - bh * 0.35);
        cairo_curve_to(cr, x - w * 0.01, cy, x - w * 0.01, cy, x, cy + bh * 0.35);
    }
    outline(cr, l.body.darker(0.55), std::max(0.8, h * 0.012));
    if (hammer) {  // the hammer head
        // Drawn after the body so that it covers the snout. The eyes sit at 0.26 h above and below
        // the axis, just inside the head's 0.3 h. This form has no mouth and no teeth.
        ellipsePath(cr, w * 0.93, cy, w * 0.05, h * 0.3);
        shadeBody(cr, l, cy - h * 0.3, cy + h * 0.3);
        outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.018));
        eye(cr, w * 0.93, cy - h * 0.26, std::max(1.5, h * 0.035));
        eye(cr, w * 0.93, cy + h * 0.26, std::max(1.5, h * 0.035));
    } else {
        eye(cr, w * 0.86, cy - bh * 0.35, std::max(1.5, bh * 0.13 * l.eye));
        // Mouth with teeth.
        cairo_move_to(cr, w * 0.97, cy + bh * 0.35);
        cairo_curve_to(cr, w * 0.93, cy + bh * 0.55, w * 0.86, cy + bh * 0.55, w * 0.82, cy + bh * 0.4);
        outline(cr, Rgba{0.3, 0.05, 0.05, 1}, std::max(1.0, h * 0.02));
        // Teeth start 0.025 w apart and are 0.016 w wide, which leaves gaps between them. The
        // triangles are left open, because cairo_fill closes each sub-path by itself.
        for (int i = 0; i < 5; ++i) {
            double x = w * (0.84 + i * 0.025);
            cairo_move_to(cr, x, cy + bh * 0.48);
            cairo_line_to(cr, x + w * 0.008, cy + bh * 0.38);
            cairo_line_to(cr, x + w * 0.016, cy + bh * 0.48);
        }
        setColor(cr, Rgba{1, 1, 1, 1});
        cairo_fill(cr);
    }
    badge(cr, l, w * 0.5, cy, bh * 0.9);
}

// --- Ray: seen from above, wings flapping ---
void ray(cairo_t* cr, const Look& l, Rng& rng) {
    double w = l.w, h = l.h, cy = h / 2;
    // Seen from above, a wing beat shows as a change of width. The factor goes from 1 at phase 0
    // to 0.5 at phase 0.5, so with h = 100 each wing reaches 50 and then 25 from the axis.
    double flap = 0.75 + 0.25 * std::cos(l.swing * 2 * M_PI);
    double span = h * 0.5 * flap;
    // The tail comes first so that the rear of the body lies over its root. Only its first control
    // point moves, which sways the middle while both ends stay still.
    cairo_move_to(cr, w * 0.02, cy);  // whip tail
    cairo_curve_to(cr, w * 0.15, cy + h * 0.04 * std::sin(l.swing * 2 * M_PI), w * 0.25, cy, w * 0.36, cy);
    outline(cr, l.body.darker(0.4), std::max(1.5, h * 0.02));
    cairo_move_to(cr, w * 0.97, cy);
    // The four curves are mirror images about cy. A change to one on the upper side needs the same
    // change with the opposite sign on the lower side.
    cairo_curve_to(cr, w * 0.92, cy - span * 0.3, w * 0.72, cy - span * 0.7, w * 0.48, cy - span);
    cairo_curve_to(cr, w * 0.5, cy - span * 0.6, w * 0.42, cy - span * 0.25, w * 0.3, cy);
    cairo_curve_to(cr, w * 0.42, cy + span * 0.25, w * 0.5, cy + span * 0.6, w * 0.48, cy + span);
    cairo_curve_to(cr, w * 0.72, cy + span * 0.7, w * 0.92, cy + span * 0.3, w * 0.97, cy);
    cairo_close_path(cr);
    // The gradient radius depends on h and not on the span, so the shading stays in place while
    // the wings narrow and widen over it.
    cairo_pattern_t* p = cairo_pattern_create_radial(w * 0.62, cy, 2, w * 0.6, cy, h * 0.55);
    Rgba hi = l.body.lighter(0.3), lo = l.body.darker(0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // These bounds do follow the span, so the marks move in and out with the wings.
    pattern(cr, l, w * 0.35, w * 0.95, cy - span, cy + span, rng);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.015));
    // Head fins and eyes.
    for (int s : {-1, 1}) {
        // Here and in the other plans seen from above, s is -1 for the upper side and 1 for the
        // lower one, and multiplies only the offsets across the body.
        ellipsePath(cr, w * 0.95, cy + s * h * 0.07, w * 0.04, h * 0.03);
        setColor(cr, l.body.darker(0.3));
        cairo_fill(cr);
        eye(cr, w * 0.86, cy + s * h * 0.09, std::max(1.5, h * 0.035));
    }
    badge(cr, l, w * 0.62, cy, h * 0.3);
}

// --- Turtle: shell from above, paddling flippers ---
void turtle(cairo_t* cr, const Look& l, Rng&) {
    double w = l.w, h = l.h, cx = w * 0.48, cy = h / 2;
    double paddle = std::sin(l.swing * 2 * M_PI) * 0.5;
    // Flippers, head and tail take the belly colour, and the body colour is left for the shell.
    Rgba skin = l.belly;
    for (int s : {-1, 1}) {  // flippers: front big, back small
        cairo_save(cr);
        cairo_translate(cr, cx + w * 0.16, cy + s * h * 0.28);
        // The front angle runs from 0 to 1 radian and the back one from 0 to 0.6, in opposite
        // directions: with paddle at 0.5 the front is at 1.0 and the back at 0. Multiplying the
        // angle by s mirrors the stroke, so left and right paddle together.
        cairo_rotate(cr, s * (0.5 + paddle));
        ellipsePath(cr, -w * 0.05, s * h * 0.12, w * 0.1, h * 0.16);
        setColor(cr, skin);
        cairo_fill_preserve(cr);
        outline(cr, skin.darker(0.5), 1.2);
        cairo_restore(cr);
        cairo_save(cr);
        cairo_translate(cr, cx - w * 0.22, cy + s * h * 0.24);
        cairo_rotate(cr, s * (0.3 - paddle * 0.6));
        ellipsePath(cr, -w * 0.04, s * h * 0.06, w * 0.06, h * 0.09);
        setColor(cr, skin);
        cairo_fill_preserve(cr);
        outline(cr, skin.darker(0.5), 1.2);
        cairo_restore(cr);
    }
    ellipsePath(cr, w * 0.86, cy, w * 0.1, h * 0.13);  // head
    setColor(cr, skin);
    cairo_fill_preserve(cr);
    outline(cr, skin.darker(0.5), 1.2);
    for (int s : {-1, 1}) eye(cr, w * 0.9, cy + s * h * 0.07, std::max(1.2, h * 0.03));
    ellipsePath(cr, w * 0.12, cy, w * 0.06, h * 0.04);  // tail
    setColor(cr, skin);
    cairo_fill(cr);
    // The shell goes on after the limbs, head and tail to cover their inner ends. It reaches 0.82
    // w to the right while the head starts at 0.76 w, so there is no gap at the neck.
    ellipsePath(cr, cx, cy, w * 0.34, h * 0.36);  // shell
    cairo_pattern_t* p = cairo_pattern_create_radial(cx + w * 0.05, cy - h * 0.08, 2, cx, cy, w * 0.36);
    Rgba hi = l.body.lighter(0.35), lo = l.body.darker(0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, l.body.darker(0.6), std::max(1.5, h * 0.025));
    // Shell plates: a centre hexagon and a ring of plates.
    cairo_set_line_width(cr, std::max(1.0, h * 0.018));
    setColor(cr, l.pattern.alpha(0.8));
    // The six corners lie 60 degrees apart on an ellipse, stretched the same way as the shell. The
    // second loop starts its spokes at these same corners, so the factors 0.12 and 0.13 must agree
    // in both.
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        double x = cx + std::cos(a) * w * 0.12, y = cy + std::sin(a) * h * 0.13;
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    for (int i = 0; i < 6; ++i) {
        double a = i * M_PI / 3;
        cairo_move_to(cr, cx + std::cos(a) * w * 0.12, cy + std::sin(a) * h * 0.13);
        // Spokes end at 0.32 w and 0.34 h, just inside the shell's 0.34 and 0.36, so they do not
        // cross its edge. The hexagon and spokes share the single stroke that follows.
        cairo_line_to(cr, cx + std::cos(a) * w * 0.32, cy + std::sin(a) * h * 0.34);
    }
    cairo_stroke(cr);
    badge(cr, l, cx, cy, h * 0.3);
}

// --- Jellyfish: a pulsing bell facing the way it swims, tentacles trailing ---
void jelly(cairo_t* cr, const Look& l, Rng&) {
    double w = l.w, h = l.h, cy = h / 2;
    // Goes from 1 at phase 0 down to 0.7 at phase 0.5. It scales only the height of the bell, so
    // the bell squeezes shut without getting shorter.
    double pulse = 0.85 + 0.15 * std::cos(l.swing * 2 * M_PI);
    double bellX = w * 0.7, rx = w * 0.28, ry = h * 0.45 * pulse;
    cairo_set_line_width(cr, std::max(1.5, h * 0.03));
    for (int i = 0; i < 6; ++i) {  // tentacles
        // The roots are spaced by the pulsing height, so they draw together and spread with the
        // bell and stay within 0.75 ry of the axis.
        double y = cy + (i - 2.5) * ry * 0.3;
        cairo_move_to(cr, bellX - rx * 0.6, y);
        for (int k = 1; k <= 8; ++k) {
            // Eight equal steps lead from the root to x = 0, so each tentacle ends at the left
            // edge of the box.
            double x = bellX - rx * 0.6 - k * (bellX - rx * 0.6) / 8;
            // The k term bends the tentacle along its length, and adding i shifts each one against
            // its neighbour so that they do not wave in unison.
            double dy = std::sin(k * 0.9 + l.swing * 2 * M_PI + i) * h * 0.05;
            cairo_line_to(cr, x, y + dy);
        }
        setColor(cr, l.fin.alpha(0.7));
        cairo_stroke(cr);
    }
    cairo_move_to(cr, bellX - rx * 0.7, cy - ry);
    cairo_curve_to(cr, bellX + rx * 1.1, cy - ry * 1.1, bellX + rx * 1.1, cy + ry * 1.1, bellX - rx * 0.7, cy + ry);
    for (int i = 0; i < 5; ++i) {  // scalloped rim
        // The rim goes back up in five scallops of 0.4 ry each. Together they make 2 ry, exactly
        // the distance from the lower end of the dome to its start, so another count needs another
        // step size.
        double y0 = cy + ry - i * ry * 0.4, y1 = y0 - ry * 0.4;
        cairo_curve_to(cr, bellX - rx * 0.95, y0 - ry * 0.1, bellX - rx * 0.95, y1 + ry * 0.1, bellX - rx * 0.7, y1);
    }
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_radial(bellX + rx * 0.2, cy - ry * 0.2, 1, bellX, cy, rx * 1.3);
    // These stops have alpha below 1, which lets the tentacle roots drawn earlier show faintly
    // through the bell.
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(p, 0.4, l.body.r, l.body.g, l.body.b, 0.85);
    cairo_pattern_add_color_stop_rgba(p, 1, l.body.r * 0.6, l.body.g * 0.6, l.body.b * 0.6, 0.8);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, l.body.lighter(0.5), std::max(1.0, h * 0.02));
    for (int i = 0; i < 4; ++i) {  // inner glowing organs
        ellipsePath(cr, bellX + rx * 0.1, cy + (i - 1.5) * ry * 0.35, rx * 0.2, ry * 0.1);
        setColor(cr, l.pattern.alpha(0.6));
        cairo_fill(cr);
    }
}

// --- Puffer: a round spiny ball with little fins ---
void puffer(cairo_t* cr, const Look& l, Rng& rng, double tailAngle) {
    double w = l.w, h = l.h, cx = w * 0.55, cy = h / 2;
    // Taking the smaller of the two limits keeps the ball round in any box. The second factor
    // makes it breathe between 90% and 100% of that radius, and spikes, tail, eye and mouth follow
    // because they are placed by r.
    double r = std::min(w * 0.42, h * 0.45) * (0.95 + 0.05 * std::cos(l.swing * 2 * M_PI));
    cairo_save(cr);
    // The hinge is at 0.9 r, inside the ball, so the body drawn later hides the tail root at every
    // size of the breath.
    cairo_translate(cr, cx - r * 0.9, cy);
    cairo_rotate(cr, tailAngle);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -w * 0.13, -h * 0.2);
    cairo_curve_to(cr, -w * 0.09, 0, -w * 0.09, 0, -w * 0.13, h * 0.2);
    cairo_close_path(cr);
    finShape(cr, l);
    cairo_restore(cr);
    int spikes = 20;
    for (int i = 0; i < spikes; ++i) {
        double a = i * 2 * M_PI / spikes;
        // Each spike has its base at 0.92 r, under the ball's edge, and its tip at 1.12 r. Bases
        // are 0.24 radians wide at a spacing of about 0.31, so neighbours do not touch; more
        // spikes would need narrower bases.
        cairo_move_to(cr, cx + std::cos(a - 0.12) * r * 0.92, cy + std::sin(a - 0.12) * r * 0.92);
        cairo_line_to(cr, cx + std::cos(a) * r * 1.12, cy + std::sin(a) * r * 1.12);
        cairo_line_to(cr, cx + std::cos(a + 0.12) * r * 0.92, cy + std::sin(a + 0.12) * r * 0.92);
    }
    setColor(cr, l.fin.darker(0.2));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    shadeBody(cr, l, cy - r, cy + r);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    pattern(cr, l, cx - r, cx + r, cy - r, cy + r, rng);
    ellipsePath(cr, cx + r * 0.1, cy - r * 0.45, r * 0.5, r * 0.25);
    setColor(cr, Rgba{1, 1, 1, 0.3});
    cairo_fill(cr);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    badge(cr, l, cx - r * 0.15, cy + r * 0.2, r * 0.8);
    eye(cr, cx + r * 0.55, cy - r * 0.3, std::max(1.5, r * 0.22 * l.eye));
    ellipsePath(cr, cx + r * 0.95, cy + r * 0.1, r * 0.08, r * 0.1);
    setColor(cr, Rgba{0.6, 0.15, 0.15, 1});
    cairo_fill(cr);
}

// --- Eel and sea dragon: a sinuous body along a travelling wave ---
void serpent(cairo_t* cr, const Look& l, Rng&) {
    double w = l.w, h = l.h, cy = h / 2;
    bool dragon = l.shape == "dragon";
    // The number of segments, so the arrays below hold n + 1 points. Point 0 is the tail tip and
    // point n the neck.
    const int n = 40;
    double headLen = w * (dragon ? 0.2 : 0.12);
    double x[n + 1], y[n + 1], thick[n + 1];
    for (int i = 0; i <= n; ++i) {
        double u = double(i) / n;  // 0 tail .. 1 neck
        // The spine stops one head length short of the right edge. The x values always increase
        // for a positive width, which bodyPath depends on.
        x[i] = u * (w - headLen);
        // The sway shrinks to 30% at the neck to steady the head: an eel in a box 100 high sways
        // by 20 at the tail and by 6 at the neck.
        double amp = h * (dragon ? 0.22 : 0.2) * (1 - u * 0.7);
        // The body shows 1.3 waves. Subtracting the phase sends them from tail to neck, and a full
        // cycle shifts them by 2 pi, so the last frame leads back into the first.
        y[i] = cy + amp * std::sin(u * 2.6 * M_PI - l.swing * 2 * M_PI);
        // This is half the body's width, since bodyPath applies it on both sides. It starts at a
        // quarter of the full value at the tail and reaches the full value at u = 1 / 1.4, about
        // 0.71.
        thick[i] = h * (dragon ? 0.17 : 0.13) * (0.25 + 0.75 * std::sin(std::min(1.0, u * 1.4) * M_PI / 2));
    }
    // Builds the body outline by walking the spine to the neck on one side and back on the other,
    // moving each point out along the normal of the segment before it. Segment length cannot be
    // zero while x increases, so the division holds. grow scales the width, and the caller fills
    // or strokes the path that is left.
    auto bodyPath = [&](double grow) {
        cairo_move_to(cr, x[0], y[0]);
        for (int i = 1; i <= n; ++i) {
            double dx = x[i] - x[i - 1], dy = y[i] - y[i - 1], len = std::hypot(dx, dy);
            cairo_line_to(cr, x[i] - dy / len * thick[i] * grow, y[i] + dx / len * thick[i] * grow);
        }
        for (int i = n; i >= 1; --i) {
            double dx = x[i] - x[i - 1], dy = y[i] - y[i - 1], len = std::hypot(dx, dy);
            cairo_line_to(cr, x[i] + dy / len * thick[i] * grow, y[i] - dx / len * thick[i] * grow);
        }
        cairo_close_path(cr);
    };
    if (dragon) {  // a flowing mane along the back
        // The same outline made 1.45 times as wide and drawn first. The body then covers its
        // middle and leaves a fin-coloured rim on both sides.
        bodyPath(1.45);
        setColor(cr, l.fin.alpha(0.85));
        cairo_fill(cr);
        // Five legs, at points 6, 13, 20, 27 and 34. Each starts on the spine and is 1.8
        // half-widths long, so the body hides its upper part and the rest shows below.
        for (int i = 6; i < n; i += 7) {  // little legs with claws
            cairo_move_to(cr, x[i], y[i]);
            cairo_line_to(cr, x[i] - w * 0.02, y[i] + thick[i] * 1.8);
            outline(cr, l.body.darker(0.3), std::max(2.0, h * 0.035));
        }
    }
    bodyPath(1.0);
    // The gradient is tied to the box and not to the wave, so a stretch of body gets darker as it
    // rises and paler as it sinks.
    shadeBody(cr, l, cy - h * 0.35, cy + h * 0.35);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    cairo_set_line_width(cr, std::max(0.8, h * 0.015));
    setColor(cr, l.pattern.alpha(0.6));
    // Half circles facing the head, a tenth narrower than the body so that they stay off its edge.
    // They ride on the same points as the body and move with it.
    for (int i = 3; i < n; i += 3) {  // scale bands
        cairo_arc(cr, x[i], y[i], thick[i] * 0.9, -M_PI / 2, M_PI / 2);
        cairo_new_sub_path(cr);
    }
    cairo_stroke(cr);
    // Head at the neck end.
    double hx = x[n], hy = y[n], ht = thick[n] * (dragon ? 1.5 : 1.2);
    if (dragon) {  // a crest of spikes over the head
        // The spikes get lower towards the front, from 1.55 to 1.19 times the head's half height.
        // Their bases are inside the head, which is drawn next and covers them.
        for (int i = 0; i < 4; ++i) {
            double sx = hx - headLen * 0.05 + i * headLen * 0.16;
            cairo_move_to(cr, sx, hy - ht * 0.8);
            cairo_line_to(cr, sx - headLen * 0.12, hy - ht * (1.55 - i * 0.12));
            cairo_line_to(cr, sx + headLen * 0.1, hy - ht * 0.85);
            cairo_close_path(cr);
        }
        setColor(cr, l.fin);
        cairo_fill(cr);
    }
    // The back of the head is rounded so that it sits on the neck.
    cairo_move_to(cr, hx - headLen * 0.1, hy - ht);
    // The snout ends at w - 1, one unit inside the box, which leaves some room for the outline.
    cairo_curve_to(cr, hx + headLen * 0.5, hy - ht * 1.1, hx + headLen, hy - ht * 0.4, w - 1, hy);
    cairo_curve_to(cr, hx + headLen, hy + ht * 0.5, hx + headLen * 0.5, hy + ht, hx - headLen * 0.1, hy + ht);
    cairo_curve_to(cr, hx - headLen * 0.4, hy + ht * 0.6, hx - headLen * 0.4, hy - ht * 0.6, hx - headLen * 0.1, hy - ht);
    cairo_close_path(cr);
    shadeBody(cr, l, hy - ht, hy + ht);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    if (dragon) {
        for (int s : {-1, 1}) {  // horns and whiskers
            cairo_move_to(cr, hx + headLen * 0.3, hy - ht * 0.8);
            // Both horns leave the same root and differ only at their ends, 1.4 and 2.0 half
            // heights above the neck point. The whiskers below are paired in a similar way through
            // s.
            cairo_curve_to(cr, hx + headLen * 0.1, hy - ht * 1.6, hx - headLen * 0.2, hy - ht * 1.9, hx - headLen * 0.35, hy - ht * (1.7 + 0.3 * s));
            outline(cr, Rgba{1, 0.95, 0.75, 1}, std::max(2.0, h * 0.03));
            cairo_move_to(cr, w * 0.98, hy + ht * 0.2);
            cairo_curve_to(cr, w * 0.9, hy + ht * (1.0 + s * 0.5), w * 0.8, hy + ht * (1.6 + s * 0.4), w * 0.72, hy + ht * (1.2 + s * 0.8));
            outline(cr, l.fin, std::max(1.0, h * 0.015));
        }
    }
    eye(cr, hx + headLen * 0.55, hy - ht * 0.35, std::max(1.5, ht * 0.28 * l.eye));
    cairo_move_to(cr, w - 2, hy + ht * 0.1);
    cairo_line_to(cr, hx + headLen * 0.45, hy + ht * 0.35);
    outline(cr, Rgba{0.35, 0.05, 0.05, 1}, std::max(1.0, h * 0.02));
    // The badge is attached to the middle point of the spine and so rides the wave. Its diameter
    // of 1.6 half-widths is less than the body's full width there.
    badge(cr, l, x[n / 2], y[n / 2], thick[n / 2] * 1.6);
}

// --- Whale: a big rounded body, flukes waving up and down ---
void whale(cairo_t* cr, const Look& l, Rng& rng, double tailAngle) {
    double w = l.w, h = l.h, cy = h * 0.5;
    double bh = h * 0.36;
    cairo_save(cr);
    cairo_translate(cr, w * 0.14, cy - h * 0.02);
    // drawFish already halves the tail angle for this plan, so the flukes turn by at most 0.35 *
    // 0.5 * 0.8 = 0.14 radians, a slow beat for a heavy body.
    cairo_rotate(cr, tailAngle * 0.8);
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, -w * 0.06, -h * 0.1, -w * 0.12, -h * 0.3, -w * 0.14, -h * 0.34);
    cairo_curve_to(cr, -w * 0.07, -h * 0.2, -w * 0.07, h * 0.2, -w * 0.14, h * 0.34);
    cairo_curve_to(cr, -w * 0.12, h * 0.3, -w * 0.06, h * 0.1, 0, 0);
    cairo_close_path(cr);
    setColor(cr, l.body.darker(0.15));
    cairo_fill_preserve(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.015));
    cairo_restore(cr);
    cairo_move_to(cr, w, cy + h * 0.02);
    cairo_curve_to(cr, w, cy - bh * 1.1, w * 0.72, cy - bh, w * 0.5, cy - bh);
    cairo_curve_to(cr, w * 0.3, cy - bh, w * 0.2, cy - bh * 0.3, w * 0.13, cy - h * 0.04);
    cairo_line_to(cr, w * 0.13, cy + h * 0.02);
    cairo_curve_to(cr, w * 0.25, cy + bh * 0.8, w * 0.45, cy + bh, w * 0.65, cy + bh);
    cairo_curve_to(cr, w * 0.88, cy + bh, w, cy + bh * 0.6, w, cy + h * 0.02);
    cairo_close_path(cr);
    shadeBody(cr, l, cy - bh, cy + bh);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    cairo_set_line_width(cr, std::max(1.0, h * 0.012));  // throat grooves
    setColor(cr, l.belly.darker(0.3).alpha(0.7));
    for (int i = 0; i < 5; ++i) {
        // The grooves lie between 0.35 and 0.87 of the half height below the axis. Being inside
        // the clip, they cannot run past the curve of the belly.
        double y = cy + bh * (0.35 + i * 0.13);
        cairo_move_to(cr, w * 0.98, y);
        cairo_curve_to(cr, w * 0.85, y + bh * 0.05, w * 0.7, y + bh * 0.05, w * 0.55, y);
    }
    cairo_stroke(cr);
    // The bounds end at the axis, so the pattern is laid out on the back and away from the
    // grooves.
    pattern(cr, l, w * 0.15, w * 0.95, cy - bh, cy, rng);
    ellipsePath(cr, w * 0.6, cy - bh * 0.55, w * 0.25, bh * 0.2);
    setColor(cr, Rgba{1, 1, 1, 0.2});
    cairo_fill(cr);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    cairo_save(cr);  // flipper
    cairo_translate(cr, w * 0.66, cy + bh * 0.5);
    // Drawn over the body, unlike the flukes, since this flipper is on the near side. Its angle
    // stays between 0.4 and 0.8 radians.
    cairo_rotate(cr, 0.6 + std::sin(l.swing * 2 * M_PI) * 0.2);
    ellipsePath(cr, -w * 0.06, 0, w * 0.08, h * 0.06);
    setColor(cr, l.body.darker(0.15));
    cairo_fill_preserve(cr);
    outline(cr, l.body.darker(0.6), 1.2);
    cairo_restore(cr);
    eye(cr, w * 0.84, cy + bh * 0.05, std::max(1.5, bh * 0.1 * l.eye));
    cairo_move_to(cr, w * 0.99, cy + bh * 0.25);
    cairo_curve_to(cr, w * 0.9, cy + bh * 0.35, w * 0.8, cy + bh * 0.3, w * 0.76, cy + bh * 0.2);
    outline(cr, l.body.darker(0.7), std::max(1.0, h * 0.015));
    badge(cr, l, w * 0.45, cy, bh * 0.8);
}

// --- Squid: mantle ahead, arms trailing and waving ---
void squid(cairo_t* cr, const Look& l, Rng& rng) {
    double w = l.w, h = l.h, cy = h / 2;
    cairo_set_line_width(cr, std::max(2.0, h * 0.06));
    for (int i = 0; i < 8; ++i) {
        double y = cy + (i - 3.5) * h * 0.07;
        cairo_move_to(cr, w * 0.42, y);
        for (int k = 1; k <= 10; ++k) {
            // The outermost two arms run the full length and end at 0.02 w; the six between them
            // are 0.8 as long and end at 0.10 w.
            double x = w * 0.42 - k * w * 0.04 * (i == 0 || i == 7 ? 1.0 : 0.8);
            // Both offsets grow with k, so an arm is still at its root and moves most at the tip,
            // by up to 0.1 h. The last term fans the arms out, adding 0.21 h at the tips of the
            // outer pair.
            cairo_line_to(cr, x, y + std::sin(k * 0.7 + l.swing * 2 * M_PI + i * 0.6) * h * 0.04 * k / 4 + (i - 3.5) * k * h * 0.006);
        }
        setColor(cr, l.fin);
        cairo_stroke(cr);
    }
    // The mantle starts at 0.38 w, left of the arm roots at 0.42 w, and so covers them.
    cairo_move_to(cr, w * 0.38, cy - h * 0.22);
    cairo_curve_to(cr, w * 0.7, cy - h * 0.3, w * 0.9, cy - h * 0.2, w, cy);
    cairo_curve_to(cr, w * 0.9, cy + h * 0.2, w * 0.7, cy + h * 0.3, w * 0.38, cy + h * 0.22);
    cairo_close_path(cr);
    shadeBody(cr, l, cy - h * 0.3, cy + h * 0.3);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    pattern(cr, l, w * 0.4, w, cy - h * 0.3, cy + h * 0.3, rng);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    for (int s : {-1, 1}) {  // side fins at the tip
        cairo_move_to(cr, w * 0.8, cy + s * h * 0.16);
        cairo_curve_to(cr, w * 0.86, cy + s * h * 0.4, w * 0.92, cy + s * h * 0.35, w * 0.97, cy + s * h * 0.06);
        // The fin path is not closed. The fill closes it by itself but the stroke does not, so no
        // line is drawn along the side that meets the mantle.
        finShape(cr, l);
    }
    for (int s : {-1, 1}) eye(cr, w * 0.42, cy + s * h * 0.12, std::max(1.5, h * 0.07 * l.eye));
    badge(cr, l, w * 0.66, cy, h * 0.3);
}

// --- Crab: from above, claws forward, legs walking ---
void crab(cairo_t* cr, const Look& l, Rng&) {
    double w = l.w, h = l.h, cx = w * 0.48, cy = h / 2;
    double step = std::sin(l.swing * 2 * M_PI) * 0.25;
    cairo_set_line_width(cr, std::max(2.0, h * 0.045));
    for (int s : {-1, 1}) {
        for (int i = 0; i < 4; ++i) {
            // Odd and even legs swing in opposite directions, which gives the walking gait. The
            // base angles are 1.9, 2.25, 2.6 and 2.95 radians.
            double a = s * (1.9 + i * 0.35 + (i % 2 ? step : -step));
            double x0 = cx - w * 0.05 + i * w * 0.05, y0 = cy + s * h * 0.2;
            // The absolute value keeps feet on their own side: the last leg can reach 2.95 + 0.25
            // = 3.2, just past pi, where the sine changes sign. The cosine is the same for both
            // signs of s, so the two rows of legs match.
            double x1 = x0 - std::cos(a) * w * 0.18, y1 = y0 + std::fabs(std::sin(a)) * s * h * 0.3;
            cairo_move_to(cr, x0, y0);
            // The knee is the midpoint of the leg moved backwards and outwards, which bends it.
            cairo_line_to(cr, (x0 + x1) / 2 - w * 0.04, (y0 + y1) / 2 + s * h * 0.06);
            cairo_line_to(cr, x1, y1);
            setColor(cr, l.body.darker(0.2));
            cairo_stroke(cr);
        }
        // Claw arm and pincer.
        double px = w * 0.84, py = cy + s * h * (0.28 + step * 0.1);
        cairo_move_to(cr, cx + w * 0.15, cy + s * h * 0.14);
        cairo_line_to(cr, px - w * 0.08, py);
        outline(cr, l.body.darker(0.1), std::max(3.0, h * 0.07));
        ellipsePath(cr, px, py, w * 0.1, h * 0.11);
        shadeBody(cr, l, py - h * 0.11, py + h * 0.11);
        outline(cr, l.body.darker(0.6), 1.2);
        cairo_move_to(cr, px + w * 0.03, py);
        cairo_line_to(cr, w, py - s * h * 0.02);
        outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    }
    // The shell follows the legs and claw arms to cover their inner ends; the legs start 0.2 h
    // from the axis, under a shell that reaches 0.3 h.
    ellipsePath(cr, cx, cy, w * 0.3, h * 0.3);
    shadeBody(cr, l, cy - h * 0.3, cy + h * 0.3);
    outline(cr, l.body.darker(0.6), std::max(1.0, h * 0.02));
    ellipsePath(cr, cx + w * 0.03, cy - h * 0.08, w * 0.18, h * 0.1);
    setColor(cr, Rgba{1, 1, 1, 0.25});
    cairo_fill(cr);
    for (int s : {-1, 1}) {
        cairo_move_to(cr, cx + w * 0.24, cy + s * h * 0.06);
        cairo_line_to(cr, cx + w * 0.32, cy + s * h * 0.09);
        outline(cr, l.body.darker(0.4), 2);
        eye(cr, cx + w * 0.33, cy + s * h * 0.09, std::max(1.5, h * 0.04));
    }
    badge(cr, l, cx, cy, h * 0.3);
}

// --- Golden toad: from above, a coin in its mouth ---
void toad(cairo_t* cr, const Look& l, Rng& rng) {
    double w = l.w, h = l.h, cx = w * 0.45, cy = h / 2;
    double kick = std::sin(l.swing * 2 * M_PI) * 0.3;
    for (int s : {-1, 1}) {
        cairo_save(cr);  // hind legs
        cairo_translate(cr, cx - w * 0.22, cy + s * h * 0.22);
        // Hind legs turn between 0.3 and 0.9 radians and front legs between 0.2 and 0.8, one pair
        // opening as the other folds. At kick = 0.3 they stand at 0.9 and 0.2.
        cairo_rotate(cr, s * (0.6 + kick));
        ellipsePath(cr, -w * 0.1, 0, w * 0.14, h * 0.07);
        // The origin is now the hip, so the gradient bounds are centred on zero and the shading
        // turns with the leg.
        shadeBody(cr, l, -h * 0.07, h * 0.07);
        outline(cr, l.body.darker(0.6), 1.2);
        cairo_restore(cr);
        cairo_save(cr);  // front legs
        cairo_translate(cr, cx + w * 0.18, cy + s * h * 0.22);
        cairo_rotate(cr, -s * (0.5 - kick));
        ellipsePath(cr, w * 0.06, 0, w * 0.09, h * 0.05);
        shadeBody(cr, l, -h * 0.05, h * 0.05);
        outline(cr, l.body.darker(0.6), 1.2);
        cairo_restore(cr);
    }
    ellipsePath(cr, cx, cy, w * 0.33, h * 0.32);
    shadeBody(cr, l, cy - h * 0.32, cy + h * 0.32);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    pattern(cr, l, cx - w * 0.33, cx + w * 0.33, cy - h * 0.32, cy + h * 0.32, rng);
    cairo_restore(cr);
    outline(cr, l.body.darker(0.6), std::max(1.5, h * 0.02));
    for (int i = 0; i < 7; ++i) {  // warts like studs of gold
        // The warts draw from the same rng after pattern() has used it, so a change to the spots
        // also moves the warts. A radius of at most 0.22 keeps them inside the body's 0.33 by
        // 0.32.
        double a = rng.range(0, 2 * M_PI), r = rng.range(0.05, 0.22);
        cairo_arc(cr, cx + std::cos(a) * w * r, cy + std::sin(a) * h * r, h * 0.025, 0, 2 * M_PI);
        setColor(cr, l.pattern.lighter(0.4));
        cairo_fill(cr);
    }
    for (int s : {-1, 1}) {
        cairo_arc(cr, cx + w * 0.22, cy + s * h * 0.14, h * 0.08, 0, 2 * M_PI);
        // The bumps are shaded over a range close to the body's and not their own, so each takes
        // about the colour of the back or belly around it.
        shadeBody(cr, l, cy - h * 0.3, cy + h * 0.3);
        outline(cr, l.body.darker(0.6), 1.2);
        eye(cr, cx + w * 0.24, cy + s * h * 0.14, h * 0.055);
    }
    drawCoin(cr, w * 0.86, cy, h * 0.12);
}

// --- Lantern fish: dark round body and a glowing lure ---
void lantern(cairo_t* cr, const Look& l, Rng& rng, double tailAngle) {
    double w = l.w, h = l.h;
    double lx = w * 0.92, ly = h * 0.18;
    // The glow lies behind everything else and its radius pulses between 0.16 and 0.24 of the
    // height.
    radialGlow(cr, lx, ly, h * (0.2 + 0.04 * std::cos(l.swing * 2 * M_PI)), Rgba{1, 0.95, 0.5, 0.9});
    // The fish itself is a puffer drawn in a box of 0.9 w by 0.85 h and moved down by 0.15 h, so
    // it ends at the bottom edge and leaves the top free for the lure. Pattern, badge, eye size
    // and breathing all come with it.
    Look body = l;
    body.w = w * 0.9;
    body.h = h * 0.85;
    cairo_save(cr);
    cairo_translate(cr, 0, h * 0.15);
    puffer(cr, body, rng, tailAngle);
    cairo_restore(cr);
    // Back in full-box coordinates after the restore. The stalk must end at lx and ly, where the
    // glow is centred and where the bulb is drawn over its end.
    cairo_move_to(cr, w * 0.62, h * 0.25);
    cairo_curve_to(cr, w * 0.7, h * 0.02, w * 0.86, h * 0.02, lx, ly);
    outline(cr, l.fin, std::max(1.5, h * 0.025));
    cairo_arc(cr, lx, ly, h * 0.06, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 1, 0.85, 1});
    cairo_fill(cr);
}

// --- Bomb fish: a round black bomb with fins and a burning fuse ---
void bombFish(cairo_t* cr, const Look& l, Rng&, double tailAngle) {
    // The centre is below the middle to leave room above for the cap, fuse and flame.
    double w = l.w, h = l.h, cx = w * 0.52, cy = h * 0.56, r = std::min(w, h) * 0.36;
    cairo_save(cr);
    cairo_translate(cr, cx - r * 0.95, cy);
    cairo_rotate(cr, tailAngle);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, -w * 0.14, -h * 0.18);
    cairo_line_to(cr, -w * 0.1, 0);
    cairo_line_to(cr, -w * 0.14, h * 0.18);
    cairo_close_path(cr);
    finShape(cr, l);
    cairo_restore(cr);
    // The glow reaches 1.4 r and the opaque ball covers its inner part, so what shows is a pulsing
    // red rim.
    radialGlow(cr, cx, cy, r * 1.4, Rgba{1, 0.3, 0.1, 0.35 + 0.15 * std::cos(l.swing * 2 * M_PI)});
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_pattern_t* p = cairo_pattern_create_radial(cx - r * 0.35, cy - r * 0.35, r * 0.05, cx, cy, r);
    // The ball's greys are fixed. The look's body colour has no effect on this plan, and only the
    // fin colour is taken from it.
    cairo_pattern_add_color_stop_rgb(p, 0, 0.55, 0.55, 0.6);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.06, 0.06, 0.1);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    outline(cr, Rgba{0, 0, 0, 1}, std::max(1.0, h * 0.02));
    drawText(cr, "炸", cx - r * 0.05, cy + r * 0.1, TextStyle{r * 0.8, {1, 0.85, 0.2, 1}, {0.5, 0.1, 0, 1}, r * 0.06});
    cairo_rectangle(cr, cx + r * 0.3, cy - r * 1.05, r * 0.35, r * 0.3);
    setColor(cr, Rgba{0.6, 0.6, 0.65, 1});
    cairo_fill(cr);
    cairo_move_to(cr, cx + r * 0.48, cy - r * 1.05);
    cairo_curve_to(cr, cx + r * 0.55, cy - r * 1.35, cx + r * 0.8, cy - r * 1.3, cx + r * 0.95, cy - r * 1.25);
    outline(cr, Rgba{0.8, 0.65, 0.4, 1}, std::max(1.5, h * 0.025));
    // Flickers twice in each swimming cycle, between 0.7 and 1.3 times the normal size.
    double flame = 1 + 0.3 * std::sin(l.swing * 4 * M_PI);
    // The star sits at the end of the fuse curve, give or take 0.03 r; move the two together.
    starPath(cr, cx + r * 0.98, cy - r * 1.25, r * 0.3 * flame, r * 0.1, 7, l.swing * 3);
    setColor(cr, Rgba{1, 0.8, 0.2, 1});
    cairo_fill(cr);
    eye(cr, cx + r * 0.55, cy - r * 0.2, std::max(1.5, r * 0.18));
}

// --- Ring: a glowing halo (the group marks under fish, the ring fish) ---
void ring(cairo_t* cr, const Look& l, Rng&) {
    double w = l.w, h = l.h, cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.46;
    cairo_set_line_width(cr, r * 0.1);
    cairo_arc(cr, cx, cy, r * 0.9, 0, 2 * M_PI);
    setColor(cr, l.body.alpha(0.35));
    cairo_stroke(cr);
    cairo_set_line_width(cr, r * 0.05);
    int marks = 12;
    for (int i = 0; i < marks; ++i) {  // dashes turning with the phase
        // Over one cycle the dashes turn by exactly one twelfth of a circle. Since each dash then
        // lies where the next one was, the animation loops without a jump.
        double a = i * 2 * M_PI / marks + l.swing * 2 * M_PI / marks;
        // A dash fills half of its twelfth, so dashes and gaps are equally long.
        cairo_arc(cr, cx, cy, r * 0.9, a, a + M_PI / marks);
        setColor(cr, l.body.lighter(0.4));
        cairo_stroke(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    setColor(cr, l.fin.alpha(0.6));
    cairo_set_line_width(cr, r * 0.03);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        // The stars turn the other way, a quarter turn per cycle. With four of them that also
        // closes the loop.
        double a = i * M_PI / 2 + M_PI / 4 - l.swing * M_PI / 2;
        starPath(cr, cx + std::cos(a) * r * 0.9, cy + std::sin(a) * r * 0.9, r * 0.12, r * 0.04, 4);
        setColor(cr, Rgba{1, 1, 0.9, 0.9});
        cairo_fill(cr);
    }
    if (!l.badge.empty()) drawText(cr, l.badge, cx, cy, TextStyle{r * 0.5, l.body.lighter(0.6).alpha(0.7), l.body.darker(0.5).alpha(0.5), r * 0.03});
}

// --- The electric orb: a crackling ball of light ---
void orb(cairo_t* cr, const Look& l, Rng& rng) {
    double w = l.w, h = l.h, cx = w / 2, cy = h / 2, r = std::min(w, h) * 0.3;
    radialGlow(cr, cx, cy, r * 1.6, l.body.alpha(0.8));
    cairo_arc(cr, cx, cy, r * 0.7, 0, 2 * M_PI);
    setColor(cr, Rgba{1, 1, 1, 0.9});
    cairo_fill(cr);
    cairo_set_line_width(cr, std::max(1.0, r * 0.06));
    for (int i = 0; i < 6; ++i) {
        // The rng is seeded by kind, so each frame gets the same bolts and the phase only turns
        // their directions, by up to 1 radian. The number of random draws per bolt must not depend
        // on the phase, or the bolts would jump between frames.
        double a = rng.range(0, 2 * M_PI) + l.swing;
        cairo_move_to(cr, cx, cy);
        double x = cx, y = cy;
        for (int k = 1; k <= 5; ++k) {
            // Points lie 0.3 r further out at each step, up to 1.5 r, with a jitter of at most
            // 0.15 r that makes the line jagged.
            x = cx + std::cos(a) * r * 0.3 * k + rng.range(-r, r) * 0.15;
            y = cy + std::sin(a) * r * 0.3 * k + rng.range(-r, r) * 0.15;
            cairo_line_to(cr, x, y);
        }
        setColor(cr, l.fin);
        cairo_stroke(cr);
    }
}

// Tail angle in radians: zero at phase 0 and 0.5, and at its full amount either way at 0.25 and
// 0.75.
double tailSwing(double phase, double amount) { return std::sin(phase * 2 * M_PI) * amount; }

}  // namespace

// Draws one fish in a w by h box at the current origin and leaves the context's transform as it
// was. phase picks the swimming pose. A negative dying means alive, while 0 and above is progress
// through the death, which wraps the same drawing in a transform and an off-screen group. Shapes
// not named in the chain, including "fish", "swordfish" and "angel", go to bonyFish.
void drawFish(cairo_t* cr, int kind, const FishCatalog& fish, double w, double h, double phase, double dying) {
    Params params = fish.look(kind);
    Look l = makeLook(params, w, h, phase);
    Rng rng = Rng::forName("fish look " + std::to_string(kind));  // the same spots on every frame
    cairo_save(cr);
    if (dying >= 0) {
        // Death: the fish jerks, rolls and flashes; drawn a little smaller so it stays in frame.
        double wobble = std::sin(dying * 2 * M_PI * 1.5) * 0.35;
        // The origin moves to the middle of the box and back again, so that the roll and the
        // shrinking happen about the fish's centre and not its corner.
        cairo_translate(cr, w / 2, h / 2);
        cairo_rotate(cr, wobble);
        // The height is also squeezed by up to 30% half way through: at dying = 0.5 the vertical
        // scale is 0.82 * 0.7 = 0.574, and it returns to 0.82 at the end.
        cairo_scale(cr, 0.82, 0.82 * (1 - 0.3 * std::fabs(std::sin(dying * M_PI))));
        cairo_translate(cr, -w / 2, -h / 2);
        // From here the plan draws into an off-screen group. The pop below is under the same
        // condition, and the two must stay paired.
        cairo_push_group(cr);
    }
    // The full swing is 0.35 radians. The stiffer bodies get a share of it: 0.6 for sharks and 0.5
    // for the whale.
    double tail = tailSwing(phase, 0.35);
    const std::string& s = l.shape;
    if (s == "shark" || s == "hammerhead") shark(cr, l, rng, tail * 0.6);
    else if (s == "ray") ray(cr, l, rng);
    else if (s == "turtle") turtle(cr, l, rng);
    else if (s == "jelly") jelly(cr, l, rng);
    else if (s == "puffer") puffer(cr, l, rng, tail);
    else if (s == "eel" || s == "dragon") serpent(cr, l, rng);
    else if (s == "whale") whale(cr, l, rng, tail * 0.5);
    else if (s == "squid") squid(cr, l, rng);
    else if (s == "crab") crab(cr, l, rng);
    else if (s == "toad") toad(cr, l, rng);
    else if (s == "lantern") lantern(cr, l, rng, tail);
    else if (s == "bombfish") bombFish(cr, l, rng, tail);
    else if (s == "ring") ring(cr, l, rng);
    else if (s == "orb") orb(cr, l, rng);
    else bonyFish(cr, l, rng, tail);
    if (dying >= 0) {
        // The popped group belongs to this function. It is used twice, painted as the fish and
        // then as the mask for the flash, so it can be destroyed only after both.
        cairo_pattern_t* body = cairo_pop_group(cr);
        cairo_set_source(cr, body);
        cairo_paint(cr);
        // A white flash on alternate frames, masked by the fish itself.
        double flash = 0.25 + 0.5 * (0.5 + 0.5 * std::cos(dying * 2 * M_PI * 2));
        // The strength swings between 0.25 and 0.75 twice in the whole death. With four frames,
        // dying is 0, 0.25, 0.5 and 0.75 and the flash 0.75, 0.25, 0.75 and 0.25.
        cairo_set_source_rgba(cr, 1, 1, 1, flash);
        cairo_mask(cr, body);
        cairo_pattern_destroy(body);
    }
    cairo_restore(cr);
}

namespace {

// Turns a frame number into a phase: frame 2 of 8 gives 0.25. Phase 1 would repeat the pose of
// phase 0 in most plans, so a sheet numbered from 0 needs no closing frame. The lower limit of 1
// avoids a division by zero.
void fishSwim(DrawContext& c) {
    int frames = std::max(1, c.p().integer("frames", 8));
    drawFish(c.cr, c.p().integer("kind"), c.fish, c.w(), c.h(), double(c.p().integer("frame")) / frames, -1);
}

// Here the frame drives dying and the pose is held at phase 0.25, where the tail is at full swing.
// Frame 0 gives dying = 0, which already counts as dying in drawFish.
void fishDeath(DrawContext& c) {
    int frames = std::max(1, c.p().integer("frames", 4));
    drawFish(c.cr, c.p().integer("kind"), c.fish, c.w(), c.h(), 0.25, double(c.p().integer("frame")) / frames);
}

// A fish picture outside the swimming sheets (task icons, the lamp fish, boss warnings): the
// kind's drawing fitted into the frame, keeping its proportions.
void fishPicture(DrawContext& c) {
    // Without a "kind" parameter the index of the item being drawn is taken as the kind.
    int kind = c.p().integer("kind", c.index());
    const kelp::FishKind* k = c.fish.kind(kind);
    // An unknown kind leaves the frame empty, without even the glow.
    if (!k) return;
    double aspect = double(k->width) / k->height;
    // Fits to the width first and falls back to the height if that is too tall. In a 100 by 100
    // frame, an aspect of 2 gives 100 by 50, while 0.5 would give 100 by 200 and so becomes 50 by
    // 100.
    double fw = c.w() * c.p().num("fill", 1.0), fh = fw / aspect;
    if (fh > c.h() * c.p().num("fill", 1.0)) {
        fh = c.h() * c.p().num("fill", 1.0);
        fw = fh * aspect;
    }
    // Drawn before the fish to lie behind it, and sized by the frame and not by the fitted fish,
    // so "fill" does not change it.
    if (c.p().has("glow")) radialGlow(c.cr, c.w() / 2, c.h() / 2, std::max(c.w(), c.h()) * 0.5, parseColor(c.p().str("glow")).alpha(0.6));
    cairo_save(c.cr);
    // Centres the fitted box, as drawFish always draws from the current origin.
    cairo_translate(c.cr, (c.w() - fw) / 2, (c.h() - fh) / 2);
    drawFish(c.cr, kind, c.fish, fw, fh, c.p().num("phase", 0.2), -1);
    cairo_restore(c.cr);
}

}  // namespace

// The keys are the names by which recipes are found, so renaming one breaks whatever asks for it.
// The first two read "kind", "frame" and "frames"; the third reads "kind", "fill", "glow" and
// "phase".
void addFishRecipes(RecipeTable& t) {
    t["fish_swim"] = fishSwim;
    t["fish_death"] = fishDeath;
    t["fishpic"] = fishPicture;
}

}  // namespace assetgen
