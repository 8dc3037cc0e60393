// Pictograms and the icon recipes built on them (round badges, plain symbols).
#include <cmath>

#include "tools/assetgen/Recipes.h"
#include "tools/assetgen/Symbols.h"

namespace assetgen {

// Draws small vector pictures with cairo and offers them as four named recipes that fill a
// DrawContext. Shapes are laid out as fractions of one size around a centre point, so the same
// code serves any icon size. A recipe reads its parameters, works out size and centre and calls
// drawSymbol, drawCoin or drawDiamond; drawSymbol picks a shape by name and reuses the coin and
// diamond painters. They all share the cairo context, whose current path is not covered by save
// and restore, so a shape has to start with no path left over from the caller. addIconRecipes
// makes the recipes reachable by entering them in the table.
void drawCoin(cairo_t* cr, double cx, double cy, double r, double squash, const Rgba& tint) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The coin is narrowed sideways to look turned about its vertical axis, and a negative squash
    // looks the same as a positive one. The floor of 0.08 keeps an edge-on coin visible as a
    // sliver and, above all, keeps the matrix invertible: a scale of 0 would put the cairo context
    // into an error state and stop all later drawing. With r = 50 and squash = 0 the face is still
    // 8 wide.
    cairo_scale(cr, std::max(0.08, std::fabs(squash)), 1);
    cairo_arc(cr, 0, 0, r, 0, 2 * M_PI);
    // The inner circle lies up and to the left of the centre, so the light colour gathers there
    // and the coin looks lit from the top left. Since the scale is already in force, the gradient
    // narrows together with the coin.
    cairo_pattern_t* p = cairo_pattern_create_radial(-r * 0.3, -r * 0.35, r * 0.1, 0, 0, r);
    Rgba hi = tint.lighter(0.6), lo = tint.darker(0.35);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    // The path is kept so that the same circle can be stroked as the rim. The pattern may be
    // released right after the fill because the context holds its own reference to it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, tint.darker(0.55));
    cairo_set_line_width(cr, std::max(1.0, r * 0.1));
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0, r * 0.72, 0, 2 * M_PI);
    setColor(cr, tint.darker(0.3).alpha(0.9));
    cairo_set_line_width(cr, std::max(0.8, r * 0.07));
    cairo_stroke(cr);
    // Below this width the hole would be a mere slit, so a strongly turned coin goes without it.
    // The test uses the raw squash, not the floored scale.
    if (std::fabs(squash) > 0.35) {  // a square hole, as old coins have
        cairo_rectangle(cr, -r * 0.22, -r * 0.22, r * 0.44, r * 0.44);
        setColor(cr, tint.darker(0.5));
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawDiamond(cairo_t* cr, double cx, double cy, double size, const Rgba& color) {
    double w = size * 0.5, top = cy - size * 0.32, mid = cy - size * 0.08, bottom = cy + size * 0.42;
    cairo_move_to(cr, cx - w * 0.55, top);
    cairo_line_to(cr, cx + w * 0.55, top);
    cairo_line_to(cr, cx + w, mid);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx - w, mid);
    cairo_close_path(cr);
    cairo_pattern_t* p = cairo_pattern_create_linear(cx - w, top, cx + w, bottom);
    Rgba hi = color.lighter(0.7), lo = color.darker(0.3);
    cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
    cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setColor(cr, color.darker(0.5));
    cairo_set_line_width(cr, std::max(1.0, size * 0.04));
    cairo_stroke(cr);
    // The facet lines go over the finished body: one across the widest line, then a zigzag from
    // the upper corners through two points on that line to the bottom tip. Half-clear white lets
    // the gradient show through.
    cairo_set_line_width(cr, std::max(0.7, size * 0.025));
    setColor(cr, Rgba{1, 1, 1, 0.7});
    cairo_move_to(cr, cx - w, mid);
    cairo_line_to(cr, cx + w, mid);
    cairo_move_to(cr, cx - w * 0.55, top);
    cairo_line_to(cr, cx - w * 0.25, mid);
    cairo_line_to(cr, cx, bottom);
    cairo_line_to(cr, cx + w * 0.25, mid);
    cairo_line_to(cr, cx + w * 0.55, top);
    cairo_stroke(cr);
}

namespace {

// Finishes the current path: fills it, then outlines it in a darker shade of the same colour. The
// stroke is centred on the edge, so the shape grows by half of line on every side. Afterwards the
// path is empty, and the darker colour and the line width remain set; callers that go on drawing
// either rely on that width or set their own.
void strokeFill(cairo_t* cr, const Rgba& fill, double line) {
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    setColor(cr, fill.darker(0.6));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// The outline is built pointing right around the origin and then turned. As y grows downwards in
// cairo, positive angles turn clockwise: M_PI / 2 points down and -M_PI / 2 points up.
void arrow(cairo_t* cr, double cx, double cy, double s, double angle, const Rgba& c) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, s * 0.4, 0);
    cairo_line_to(cr, -s * 0.05, -s * 0.38);
    cairo_line_to(cr, -s * 0.05, -s * 0.16);
    cairo_line_to(cr, -s * 0.4, -s * 0.16);
    cairo_line_to(cr, -s * 0.4, s * 0.16);
    cairo_line_to(cr, -s * 0.05, s * 0.16);
    cairo_line_to(cr, -s * 0.05, s * 0.38);
    cairo_close_path(cr);
    strokeFill(cr, c, s * 0.05);
    cairo_restore(cr);
}

// Builds the rim from 16 arcs of 22.5 degrees each, even ones at the tooth radius 0.45 and odd
// ones at 0.34. cairo_arc joins each arc to the end of the previous one with a straight line, and
// those lines form the flanks of the teeth.
void gear(cairo_t* cr, double cx, double cy, double s, const Rgba& c) {
    int teeth = 8;
    cairo_new_sub_path(cr);
    for (int i = 0; i < teeth * 2; ++i) {
        double r = (i % 2 ? 0.34 : 0.45) * s;
        double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
        cairo_arc(cr, cx, cy, r, a0, a1);
    }
    cairo_close_path(cr);
    // A new sub-path prevents a line from the rim to the hub. The hub circle runs against the
    // direction of the rim, so under cairo's default winding rule the two cancel out and the
    // centre stays an open hole when filled.
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, cx, cy, s * 0.15, 2 * M_PI, 0);
    strokeFill(cr, c, s * 0.04);
}

}  // namespace

// Draws the named pictogram centred on (cx, cy) in a square of about side s, and returns false,
// having drawn nothing, when the name is unknown. The colour c is the main colour for most shapes,
// but a few such as coin, map and bubble use fixed or default colours instead. A new shape needs
// its own branch before the final else and should keep within half of s from the centre.
bool drawSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double s, const Rgba& c) {
    // Branches change line width, colour, joins, caps and even the dash pattern without undoing
    // it; this save and the restore at the end keep all of that from the caller. Leaving early
    // from a branch would break the pairing.
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    bool known = true;
    if (name == "coin") {
        drawCoin(cr, cx, cy, s * 0.42);
    } else if (name == "coins") {
        // The two lower coins come first so that the top one, drawn last, lies over both.
        drawCoin(cr, cx - s * 0.15, cy + s * 0.12, s * 0.3);
        drawCoin(cr, cx + s * 0.15, cy + s * 0.05, s * 0.3);
        drawCoin(cr, cx, cy - s * 0.12, s * 0.3);
    } else if (name == "diamond") {
        drawDiamond(cr, cx, cy, s * 0.9, c);
    } else if (name == "mail") {
        roundedRect(cr, cx - s * 0.42, cy - s * 0.28, s * 0.84, s * 0.56, s * 0.06);
        strokeFill(cr, c, s * 0.05);
        // The flap is stroked with the line width that strokeFill has just set, so only the colour
        // is chosen here.
        setColor(cr, c.darker(0.6));
        cairo_move_to(cr, cx - s * 0.42, cy - s * 0.26);
        cairo_line_to(cr, cx, cy + s * 0.06);
        cairo_line_to(cr, cx + s * 0.42, cy - s * 0.26);
        cairo_stroke(cr);
    } else if (name == "bank") {
        cairo_move_to(cr, cx - s * 0.45, cy - s * 0.15);
        cairo_line_to(cr, cx, cy - s * 0.42);
        cairo_line_to(cr, cx + s * 0.45, cy - s * 0.15);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.04);
        for (int i = 0; i < 4; ++i) {
            cairo_rectangle(cr, cx - s * 0.36 + i * s * 0.22, cy - s * 0.1, s * 0.1, s * 0.38);
            strokeFill(cr, c, s * 0.03);
        }
        cairo_rectangle(cr, cx - s * 0.45, cy + s * 0.3, s * 0.9, s * 0.1);
        strokeFill(cr, c, s * 0.03);
    } else if (name == "phone" || name == "bill") {
        roundedRect(cr, cx - s * 0.22, cy - s * 0.42, s * 0.44, s * 0.84, s * 0.08);
        strokeFill(cr, c, s * 0.05);
        cairo_rectangle(cr, cx - s * 0.16, cy - s * 0.32, s * 0.32, s * 0.5);
        setColor(cr, Rgba{0.2, 0.35, 0.55, 1});
        cairo_fill(cr);
        // A bill is the phone with a currency sign on its screen. The screen spans from -0.32 to
        // 0.18 of s, so its middle is at -0.07, which is where the text goes.
        if (name == "bill") drawText(cr, "¥", cx, cy - s * 0.07, TextStyle{s * 0.3, {1, 0.9, 0.3, 1}, {0, 0, 0, 0}, 0});
        cairo_arc(cr, cx, cy + s * 0.3, s * 0.05, 0, 2 * M_PI);
        setColor(cr, c.darker(0.6));
        cairo_fill(cr);
    } else if (name == "trophy") {
        cairo_move_to(cr, cx - s * 0.3, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.3, cy - s * 0.38);
        cairo_curve_to(cr, cx + s * 0.3, cy + s * 0.05, cx + s * 0.1, cy + s * 0.1, cx + s * 0.06, cy + s * 0.14);
        cairo_line_to(cr, cx + s * 0.06, cy + s * 0.28);
        cairo_line_to(cr, cx + s * 0.22, cy + s * 0.28);
        cairo_line_to(cr, cx + s * 0.22, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.22, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.22, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.06, cy + s * 0.14);
        cairo_curve_to(cr, cx - s * 0.1, cy + s * 0.1, cx - s * 0.3, cy + s * 0.05, cx - s * 0.3, cy - s * 0.38);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.04);
        cairo_set_line_width(cr, s * 0.06);
        setColor(cr, c.darker(0.3));
        // The left handle runs with growing angles from bottom through left to top. The right one
        // must use the negative arc to pass through the right side; a plain arc between the same
        // ends would bulge into the cup.
        cairo_arc(cr, cx - s * 0.3, cy - s * 0.2, s * 0.12, M_PI / 2, 3 * M_PI / 2);
        cairo_stroke(cr);
        cairo_arc_negative(cr, cx + s * 0.3, cy - s * 0.2, s * 0.12, M_PI / 2, -M_PI / 2);
        cairo_stroke(cr);
    } else if (name == "gear") {
        gear(cr, cx, cy, s, c);
    } else if (name == "back" || name == "left") {
        arrow(cr, cx, cy, s, M_PI, c);
    } else if (name == "right") {
        arrow(cr, cx, cy, s, 0, c);
    } else if (name == "up") {
        arrow(cr, cx, cy, s, -M_PI / 2, c);
    } else if (name == "down") {
        arrow(cr, cx, cy, s, M_PI / 2, c);
    } else if (name == "return") {
        cairo_set_line_width(cr, s * 0.12);
        setColor(cr, c);
        // The bend is the right half of a circle, from top to bottom. Its lower end lies at 0.02 +
        // 0.24 = 0.26 of s, the height of the straight line that follows, and its upper end at
        // -0.22, the height of the arrowhead's tip, so the parts line up.
        cairo_arc(cr, cx + s * 0.02, cy + s * 0.02, s * 0.24, -M_PI / 2, M_PI / 2);
        cairo_line_to(cr, cx - s * 0.2, cy + s * 0.26);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - s * 0.36, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.06, cy - s * 0.44);
        cairo_line_to(cr, cx - s * 0.06, cy);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (name == "calendar") {
        roundedRect(cr, cx - s * 0.38, cy - s * 0.3, s * 0.76, s * 0.68, s * 0.08);
        // The page is white whatever c is; c colours only the header strip, drawn over the top of
        // the page, and the character in a darker shade.
        strokeFill(cr, Rgba{1, 1, 1, 1}, s * 0.04);
        cairo_rectangle(cr, cx - s * 0.38, cy - s * 0.3, s * 0.76, s * 0.18);
        setColor(cr, c);
        cairo_fill(cr);
        drawText(cr, "签", cx, cy + s * 0.12, TextStyle{s * 0.34, c.darker(0.3), {0, 0, 0, 0}, 0});
    } else if (name == "crown") {
        cairo_move_to(cr, cx - s * 0.4, cy + s * 0.28);
        cairo_line_to(cr, cx - s * 0.44, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.2, cy);
        cairo_line_to(cr, cx, cy - s * 0.36);
        cairo_line_to(cr, cx + s * 0.2, cy);
        cairo_line_to(cr, cx + s * 0.44, cy - s * 0.22);
        cairo_line_to(cr, cx + s * 0.4, cy + s * 0.28);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.04);
        // One ball for each point of the crown, its centre 0.02 of s above the point: the middle
        // point is at -0.36 and the outer ones at -0.22. Comparing x with 0 is exact here because
        // the values are literals.
        for (double x : {-0.44, 0.0, 0.44}) {
            cairo_arc(cr, cx + x * s, cy + (x == 0 ? -0.38 : -0.24) * s, s * 0.06, 0, 2 * M_PI);
            setColor(cr, Rgba{1, 0.3, 0.3, 1});
            cairo_fill(cr);
        }
    } else if (name == "gift") {
        cairo_rectangle(cr, cx - s * 0.36, cy - s * 0.1, s * 0.72, s * 0.48);
        strokeFill(cr, c, s * 0.04);
        cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.24, s * 0.84, s * 0.16);
        strokeFill(cr, c.lighter(0.2), s * 0.04);
        // The ribbon has to come after box and lid, as it crosses both: it starts at the lid's
        // top, -0.24, and ends at the box's bottom, -0.24 + 0.62 = 0.38.
        cairo_rectangle(cr, cx - s * 0.06, cy - s * 0.24, s * 0.12, s * 0.62);
        setColor(cr, Rgba{1, 0.85, 0.2, 1});
        cairo_fill(cr);
        setColor(cr, Rgba{1, 0.85, 0.2, 1});
        cairo_set_line_width(cr, s * 0.07);
        ellipsePath(cr, cx - s * 0.14, cy - s * 0.34, s * 0.13, s * 0.08);
        cairo_stroke(cr);
        ellipsePath(cr, cx + s * 0.14, cy - s * 0.34, s * 0.13, s * 0.08);
        cairo_stroke(cr);
    } else if (name == "plus" || name == "minus") {
        cairo_set_line_width(cr, s * 0.18);
        setColor(cr, c);
        cairo_move_to(cr, cx - s * 0.3, cy);
        cairo_line_to(cr, cx + s * 0.3, cy);
        // Plus and minus share the horizontal bar. Both bars go into one path and one stroke, so a
        // half-clear colour does not get denser where they cross.
        if (name == "plus") {
            cairo_move_to(cr, cx, cy - s * 0.3);
            cairo_line_to(cr, cx, cy + s * 0.3);
        }
        cairo_stroke(cr);
    } else if (name == "close") {
        cairo_set_line_width(cr, s * 0.16);
        setColor(cr, c);
        cairo_move_to(cr, cx - s * 0.26, cy - s * 0.26);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.26);
        cairo_move_to(cr, cx + s * 0.26, cy - s * 0.26);
        cairo_line_to(cr, cx - s * 0.26, cy + s * 0.26);
        cairo_stroke(cr);
    } else if (name == "check") {
        cairo_set_line_width(cr, s * 0.16);
        setColor(cr, c);
        cairo_move_to(cr, cx - s * 0.3, cy);
        cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
        cairo_line_to(cr, cx + s * 0.32, cy - s * 0.26);
        cairo_stroke(cr);
    } else if (name == "lock") {
        cairo_set_line_width(cr, s * 0.1);
        setColor(cr, c.darker(0.2));
        // Angles from M_PI to 2 * M_PI give the upper half of the circle, as y points down. The
        // shackle is drawn before the body so that the body covers its round ends.
        cairo_arc(cr, cx, cy - s * 0.08, s * 0.2, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        roundedRect(cr, cx - s * 0.3, cy - s * 0.08, s * 0.6, s * 0.46, s * 0.06);
        strokeFill(cr, c, s * 0.04);
        cairo_arc(cr, cx, cy + s * 0.12, s * 0.06, 0, 2 * M_PI);
        setColor(cr, c.darker(0.7));
        cairo_fill(cr);
    } else if (name == "chat") {
        ellipsePath(cr, cx, cy - s * 0.05, s * 0.42, s * 0.3);
        strokeFill(cr, c, s * 0.04);
        // The tail starts inside the bubble and is filled after it without an outline, which hides
        // the bubble's outline where the two meet and makes them read as one shape.
        cairo_move_to(cr, cx - s * 0.2, cy + s * 0.18);
        cairo_line_to(cr, cx - s * 0.32, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.22);
        setColor(cr, c);
        cairo_fill(cr);
        for (int i = -1; i <= 1; ++i) {
            cairo_arc(cr, cx + i * s * 0.16, cy - s * 0.05, s * 0.05, 0, 2 * M_PI);
            setColor(cr, c.darker(0.6));
            cairo_fill(cr);
        }
    } else if (name == "auto") {
        cairo_set_line_width(cr, s * 0.09);
        setColor(cr, c);
        // Each arc stops 0.3 radians short of the horizontal at both ends, which leaves a gap of
        // 0.6 radians, about 34 degrees, on the left and on the right.
        cairo_arc(cr, cx, cy, s * 0.34, 0.3, M_PI - 0.3);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, s * 0.34, M_PI + 0.3, 2 * M_PI - 0.3);
        cairo_stroke(cr);
        drawText(cr, "A", cx, cy, TextStyle{s * 0.42, c, {0, 0, 0, 0.6}, s * 0.03});
    } else if (name == "cannon") {
        // The inner save limits the turn to the barrel, which leans to the left by 0.6 radians.
        // The round base is drawn afterwards, upright, and covers the barrel's lower end.
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, -0.6);
        roundedRect(cr, -s * 0.1, -s * 0.42, s * 0.2, s * 0.55, s * 0.05);
        strokeFill(cr, c, s * 0.04);
        cairo_restore(cr);
        cairo_arc(cr, cx, cy + s * 0.18, s * 0.22, 0, 2 * M_PI);
        strokeFill(cr, c.darker(0.2), s * 0.04);
    } else if (name == "finger") {
        cairo_move_to(cr, cx - s * 0.06, cy - s * 0.44);
        cairo_curve_to(cr, cx + s * 0.08, cy - s * 0.44, cx + s * 0.06, cy - s * 0.2, cx + s * 0.06, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.3, cy);
        cairo_curve_to(cr, cx + s * 0.42, cy + s * 0.05, cx + s * 0.36, cy + s * 0.4, cx + s * 0.2, cy + s * 0.46);
        cairo_line_to(cr, cx - s * 0.16, cy + s * 0.46);
        cairo_curve_to(cr, cx - s * 0.3, cy + s * 0.3, cx - s * 0.34, cy + s * 0.1, cx - s * 0.18, cy + s * 0.04);
        cairo_line_to(cr, cx - s * 0.18, cy - s * 0.36);
        cairo_curve_to(cr, cx - s * 0.18, cy - s * 0.42, cx - s * 0.12, cy - s * 0.44, cx - s * 0.06, cy - s * 0.44);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.04);
    } else if (name == "wallet") {
        roundedRect(cr, cx - s * 0.42, cy - s * 0.26, s * 0.84, s * 0.6, s * 0.08);
        strokeFill(cr, c, s * 0.04);
        roundedRect(cr, cx + s * 0.08, cy - s * 0.06, s * 0.34, s * 0.22, s * 0.05);
        strokeFill(cr, c.lighter(0.3), s * 0.03);
    } else if (name == "star") {
        starPath(cr, cx, cy, s * 0.46, s * 0.2);
        strokeFill(cr, c, s * 0.04);
    } else if (name == "snow") {
        cairo_set_line_width(cr, s * 0.07);
        setColor(cr, c);
        // Six arms 60 degrees apart, each with two barbs that leave it at 0.26 of s, 0.8 radians
        // to either side. All the segments collect in one path and are stroked once after the
        // loop.
        for (int i = 0; i < 6; ++i) {
            double a = i * M_PI / 3;
            double ex = cx + std::cos(a) * s * 0.42, ey = cy + std::sin(a) * s * 0.42;
            cairo_move_to(cr, cx, cy);
            cairo_line_to(cr, ex, ey);
            for (int side : {-1, 1}) {
                double mx = cx + std::cos(a) * s * 0.26, my = cy + std::sin(a) * s * 0.26;
                cairo_move_to(cr, mx, my);
                cairo_line_to(cr, mx + std::cos(a + side * 0.8) * s * 0.12, my + std::sin(a + side * 0.8) * s * 0.12);
            }
        }
        cairo_stroke(cr);
    } else if (name == "target") {
        cairo_set_line_width(cr, s * 0.07);
        setColor(cr, c);
        cairo_arc(cr, cx, cy, s * 0.32, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_arc(cr, cx, cy, s * 0.14, 0, 2 * M_PI);
        cairo_stroke(cr);
        // The four ticks run from 0.22 to 0.46 of s: they start clear of the inner ring at 0.14
        // and cross the outer one at 0.32.
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2;
            cairo_move_to(cr, cx + std::cos(a) * s * 0.22, cy + std::sin(a) * s * 0.22);
            cairo_line_to(cr, cx + std::cos(a) * s * 0.46, cy + std::sin(a) * s * 0.46);
        }
        cairo_stroke(cr);
    } else if (name == "lamp") {
        cairo_move_to(cr, cx - s * 0.28, cy - s * 0.1);
        cairo_curve_to(cr, cx - s * 0.28, cy - s * 0.5, cx + s * 0.28, cy - s * 0.5, cx + s * 0.28, cy - s * 0.1);
        cairo_curve_to(cr, cx + s * 0.28, cy + s * 0.15, cx + s * 0.12, cy + s * 0.2, cx + s * 0.1, cy + s * 0.3);
        cairo_line_to(cr, cx - s * 0.1, cy + s * 0.3);
        cairo_curve_to(cr, cx - s * 0.12, cy + s * 0.2, cx - s * 0.28, cy + s * 0.15, cx - s * 0.28, cy - s * 0.1);
        cairo_close_path(cr);
        radialGlow(cr, cx, cy - s * 0.1, s * 0.5, Rgba{1, 1, 0.6, 0.6});
        strokeFill(cr, c, s * 0.04);
        cairo_rectangle(cr, cx - s * 0.12, cy + s * 0.3, s * 0.24, s * 0.12);
        setColor(cr, Rgba{0.6, 0.6, 0.65, 1});
        cairo_fill(cr);
    } else if (name == "fire") {
        cairo_move_to(cr, cx, cy - s * 0.46);
        cairo_curve_to(cr, cx + s * 0.3, cy - s * 0.2, cx + s * 0.4, cy + s * 0.1, cx + s * 0.28, cy + s * 0.3);
        cairo_curve_to(cr, cx + s * 0.16, cy + s * 0.46, cx - s * 0.16, cy + s * 0.46, cx - s * 0.28, cy + s * 0.3);
        cairo_curve_to(cr, cx - s * 0.4, cy + s * 0.1, cx - s * 0.2, cy - s * 0.06, cx - s * 0.1, cy - s * 0.2);
        cairo_curve_to(cr, cx - s * 0.06, cy - s * 0.06, cx + s * 0.02, cy - s * 0.3, cx, cy - s * 0.46);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.03);
        ellipsePath(cr, cx, cy + s * 0.2, s * 0.14, s * 0.2);
        setColor(cr, Rgba{1, 0.95, 0.5, 1});
        cairo_fill(cr);
    } else if (name == "laser") {
        // The beam is the same line drawn twice, first wide and half clear as a glow, then narrow
        // and white as the core. The reverse order would tint the core.
        cairo_set_line_width(cr, s * 0.16);
        setColor(cr, c.alpha(0.5));
        cairo_move_to(cr, cx - s * 0.4, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.4);
        cairo_stroke(cr);
        cairo_set_line_width(cr, s * 0.06);
        setColor(cr, Rgba{1, 1, 1, 1});
        cairo_move_to(cr, cx - s * 0.4, cy + s * 0.4);
        cairo_line_to(cr, cx + s * 0.4, cy - s * 0.4);
        cairo_stroke(cr);
        starPath(cr, cx + s * 0.3, cy - s * 0.3, s * 0.18, s * 0.06, 4);
        cairo_fill(cr);
    } else if (name == "bomb") {
        cairo_arc(cr, cx - s * 0.04, cy + s * 0.06, s * 0.34, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - s * 0.15, cy - s * 0.06, s * 0.02, cx, cy + s * 0.06, s * 0.36);
        Rgba hi = c.lighter(0.5), lo = c.darker(0.5);
        cairo_pattern_add_color_stop_rgb(p, 0, hi.r, hi.g, hi.b);
        cairo_pattern_add_color_stop_rgb(p, 1, lo.r, lo.g, lo.b);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        cairo_rectangle(cr, cx + s * 0.08, cy - s * 0.36, s * 0.16, s * 0.14);
        setColor(cr, Rgba{0.5, 0.5, 0.5, 1});
        cairo_fill(cr);
        cairo_set_line_width(cr, s * 0.04);
        setColor(cr, Rgba{0.75, 0.6, 0.4, 1});
        // The fuse begins at the middle of the neck's upper edge, since 0.08 + 0.16 / 2 = 0.16,
        // and ends just short of the centre of the spark, which is drawn last and covers the end.
        cairo_move_to(cr, cx + s * 0.16, cy - s * 0.36);
        cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.48, cx + s * 0.32, cy - s * 0.44, cx + s * 0.34, cy - s * 0.38);
        cairo_stroke(cr);
        starPath(cr, cx + s * 0.36, cy - s * 0.38, s * 0.12, s * 0.04, 6);
        setColor(cr, Rgba{1, 0.85, 0.2, 1});
        cairo_fill(cr);
    } else if (name == "map") {
        cairo_move_to(cr, cx - s * 0.4, cy - s * 0.3);
        cairo_line_to(cr, cx - s * 0.12, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.14, cy - s * 0.3);
        cairo_line_to(cr, cx + s * 0.42, cy - s * 0.38);
        cairo_line_to(cr, cx + s * 0.42, cy + s * 0.32);
        cairo_line_to(cr, cx + s * 0.14, cy + s * 0.4);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.32);
        cairo_line_to(cr, cx - s * 0.4, cy + s * 0.4);
        cairo_close_path(cr);
        strokeFill(cr, Rgba{0.93, 0.82, 0.58, 1}, s * 0.03);
        cairo_set_line_width(cr, s * 0.05);
        setColor(cr, Rgba{0.8, 0.1, 0.1, 1});
        cairo_move_to(cr, cx + s * 0.1, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.26, cy + s * 0.11);
        cairo_move_to(cr, cx + s * 0.26, cy - s * 0.05);
        cairo_line_to(cr, cx + s * 0.1, cy + s * 0.11);
        cairo_stroke(cr);
        const double dash[] = {s * 0.05, s * 0.05};
        // The dash pattern applies to every later stroke, so it is set only after the solid cross
        // has been stroked. The restore at the end of the function removes it.
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, cx - s * 0.3, cy + s * 0.22);
        cairo_curve_to(cr, cx - s * 0.2, cy - s * 0.1, cx, cy + s * 0.2, cx + s * 0.12, cy + s * 0.05);
        cairo_stroke(cr);
    } else if (name == "card") {
        roundedRect(cr, cx - s * 0.42, cy - s * 0.27, s * 0.84, s * 0.54, s * 0.06);
        strokeFill(cr, c, s * 0.03);
        cairo_rectangle(cr, cx - s * 0.42, cy - s * 0.16, s * 0.84, s * 0.1);
        setColor(cr, c.darker(0.5));
        cairo_fill(cr);
        drawText(cr, "话费", cx, cy + s * 0.1, TextStyle{s * 0.2, {1, 1, 1, 1}, {0, 0, 0, 0.5}, 1});
    } else if (name == "clock") {
        cairo_arc(cr, cx, cy, s * 0.4, 0, 2 * M_PI);
        strokeFill(cr, Rgba{1, 1, 1, 1}, s * 0.06);
        cairo_set_line_width(cr, s * 0.07);
        setColor(cr, c.darker(0.4));
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx, cy - s * 0.26);
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + s * 0.18, cy + s * 0.08);
        cairo_stroke(cr);
    } else if (name == "people") {
        // The step of 2 skips the middle and gives just a left and a right figure. Their bodies
        // overlap around the centre, and the right figure, drawn second, lies in front.
        for (int i = -1; i <= 1; i += 2) {
            cairo_arc(cr, cx + i * s * 0.16, cy - s * 0.16, s * 0.13, 0, 2 * M_PI);
            strokeFill(cr, c, s * 0.03);
            ellipsePath(cr, cx + i * s * 0.16, cy + s * 0.2, s * 0.2, s * 0.16);
            strokeFill(cr, c, s * 0.03);
        }
    } else if (name == "lightning") {
        cairo_move_to(cr, cx + s * 0.1, cy - s * 0.46);
        cairo_line_to(cr, cx - s * 0.24, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.02, cy + s * 0.06);
        cairo_line_to(cr, cx - s * 0.12, cy + s * 0.46);
        cairo_line_to(cr, cx + s * 0.26, cy - s * 0.1);
        cairo_line_to(cr, cx + s * 0.04, cy - s * 0.1);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.03);
    } else if (name == "fish") {
        cairo_move_to(cr, cx + s * 0.42, cy);
        cairo_curve_to(cr, cx + s * 0.2, cy - s * 0.3, cx - s * 0.2, cy - s * 0.26, cx - s * 0.26, cy);
        cairo_curve_to(cr, cx - s * 0.2, cy + s * 0.26, cx + s * 0.2, cy + s * 0.3, cx + s * 0.42, cy);
        cairo_close_path(cr);
        // The tail is a second sub-path that reaches slightly into the body, from -0.22 where the
        // body ends at -0.26. Both run in the same direction, so the overlap stays filled;
        // reversing one of them would cut a hole there.
        cairo_move_to(cr, cx - s * 0.22, cy);
        cairo_line_to(cr, cx - s * 0.46, cy - s * 0.22);
        cairo_line_to(cr, cx - s * 0.46, cy + s * 0.22);
        cairo_close_path(cr);
        strokeFill(cr, c, s * 0.03);
        cairo_arc(cr, cx + s * 0.22, cy - s * 0.05, s * 0.04, 0, 2 * M_PI);
        setColor(cr, Rgba{0, 0, 0, 1});
        cairo_fill(cr);
    } else if (name == "bubble") {
        cairo_arc(cr, cx, cy, s * 0.42, 0, 2 * M_PI);
        cairo_pattern_t* p = cairo_pattern_create_radial(cx - s * 0.15, cy - s * 0.15, 0, cx, cy, s * 0.42);
        // Opacity rises from 0.15 near the highlight to 0.8 at the rim, so whatever lies behind
        // the bubble shows through its middle.
        cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.15);
        cairo_pattern_add_color_stop_rgba(p, 0.8, 0.7, 0.9, 1, 0.25);
        cairo_pattern_add_color_stop_rgba(p, 1, 0.9, 1, 1, 0.8);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        ellipsePath(cr, cx - s * 0.16, cy - s * 0.18, s * 0.1, s * 0.06);
        setColor(cr, Rgba{1, 1, 1, 0.9});
        cairo_fill(cr);
    } else if (name == "search") {
        cairo_set_line_width(cr, s * 0.1);
        setColor(cr, c);
        cairo_arc(cr, cx - s * 0.06, cy - s * 0.06, s * 0.24, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_set_line_width(cr, s * 0.14);
        // The handle starts about 0.25 of s from the lens centre (0.18 along each axis), right on
        // the ring of radius 0.24, so it joins the ring without showing inside the lens.
        cairo_move_to(cr, cx + s * 0.12, cy + s * 0.12);
        cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
        cairo_stroke(cr);
    } else {
        known = false;
    }
    cairo_restore(cr);
    return known;
}

namespace {

// A round (or rounded-square) badge with a pictogram: icon_mail.png, icon_bank.png …
void icon(DrawContext& c) {
    cairo_t* cr = c.cr;
    // The shorter side s sets the sizes of strokes, text and symbol, so an oblong icon stretches
    // its plate but not its pictogram.
    double w = c.w(), h = c.h(), s = std::min(w, h);
    Rgba base = parseColor(c.p().str("color", "blue"));
    std::string plate = c.p().str("plate", "round");
    if (plate != "none") {
        // Any plate value other than "square" and "none" gives the round form, which becomes an
        // ellipse when w and h differ. The inset of 2 makes room for the outer half of the rim: at
        // a side of 64 the rim is 3.2 wide and reaches 1.6 beyond the path.
        if (plate == "square") roundedRect(cr, 2, 2, w - 4, h - 4, s * 0.22);
        else ellipsePath(cr, w / 2, h / 2, w / 2 - 2, h / 2 - 2);
        // The rim below strokes this same outline, so the path has to survive the fill.
        fillGlossy(cr, 0, h, base, true);
        setColor(cr, parseColor(c.p().str("rim", "#ffe38a")));
        cairo_set_line_width(cr, std::max(1.5, s * 0.05));
        cairo_stroke(cr);
        if (plate == "square") glossHighlight(cr, 2, 2, w - 4, h - 4, s * 0.2);
        else {
            ellipsePath(cr, w / 2, h * 0.32, w * 0.34, h * 0.16);
            setColor(cr, Rgba{1, 1, 1, 0.25});
            cairo_fill(cr);
        }
    }
    std::string symbol = c.p().str("symbol");
    // Without a plate the symbol may use nearly the whole icon; with one it has to stay inside the
    // rim. For a side of 100 the defaults are 95 and 66.
    double size = s * c.p().num("symbolScale", plate == "none" ? 0.95 : 0.66);
    // A caption moves the symbol and the glyph up by 8 percent of the height, from 50 to 42 in an
    // icon 100 high, to make room for the text centred at 82. Only the presence of the parameter
    // counts here.
    double sy = h / 2 - (c.p().has("caption") ? h * 0.08 : 0);
    if (!symbol.empty()) drawSymbol(cr, symbol, w / 2, sy, size, parseColor(c.p().str("symbolColor", "white")));
    // A glyph is text at the symbol's place. It does not replace the symbol: when both are given,
    // the glyph is drawn on top.
    if (c.p().has("glyph")) {
        drawText(cr, c.p().str("glyph"), w / 2, sy, TextStyle{s * c.p().num("glyphScale", 0.45), {1, 1, 1, 1}, base.darker(0.6), s * 0.04}, w * 0.9);
    }
    if (c.p().has("caption")) {
        drawText(cr, c.p().str("caption"), w / 2, h * 0.82, TextStyle{s * 0.2, {1, 1, 1, 1}, base.darker(0.7), s * 0.03}, w * 0.95);
    }
}

// The pictogram alone, no plate.
void symbol(DrawContext& c) {
    // The result of drawSymbol is not used, so an unknown or absent name leaves the picture empty
    // and the run goes on.
    drawSymbol(c.cr, c.p().str("symbol"), c.w() / 2, c.h() / 2, std::min(c.w(), c.h()) * c.p().num("scale", 0.95),
               parseColor(c.p().str("color", "gold")));
}

void coinRecipe(DrawContext& c) {
    double s = std::min(c.w(), c.h());
    // A radius of 0.46 leaves a margin for the rim: at a side of 100 the radius is 46 and the rim,
    // 4.6 wide, reaches out to 48.3 of the 50 available. Varying squash between pictures gives the
    // frames of a spinning coin.
    drawCoin(c.cr, c.w() / 2, c.h() / 2, s * 0.46, c.p().num("squash", 1.0), parseColor(c.p().str("color", "gold")));
}

void diamondRecipe(DrawContext& c) {
    double s = std::min(c.w(), c.h());
    // At a side of 100 the stone is 95 wide and about 70 high, from 19.6 to 89.9, so it sits a
    // little below the middle.
    drawDiamond(c.cr, c.w() / 2, c.h() / 2, s * 0.95, parseColor(c.p().str("color", "#5ad8ff")));
}

}  // namespace

// The recipe functions are local to this file, so the table is the only way to reach them from
// outside. Assigning to a name that is already in the table replaces its recipe.
void addIconRecipes(RecipeTable& t) {
    t["icon"] = icon;
    t["symbol"] = symbol;
    t["coin"] = coinRecipe;
    t["diamond"] = diamondRecipe;
}

}  // namespace assetgen
