/*
 * Turns Cairo and Pango calls into a small set of shapes, fills and captions. The functions work
 * through the context's current path and source: roundedRect, ellipsePath and starPath only add to
 * the path, and the caller then fills or strokes it. fillGlossy and radialGlow leave their
 * gradient as the source, so a caller has to set its colour again before drawing on, while
 * glossHighlight and drawText restore the earlier source.
 */
#include "tools/assetgen/Draw.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <cstdlib>
#include <map>

namespace assetgen {

// Moves each channel the fraction f of its way to 1, so 0.2 becomes 0.6 at f = 0.5; darker would
// give 0.1. Both keep alpha.
Rgba Rgba::lighter(double f) const { return {r + (1 - r) * f, g + (1 - g) * f, b + (1 - b) * f, a}; }
Rgba Rgba::darker(double f) const { return {r * (1 - f), g * (1 - f), b * (1 - f), a}; }

Rgba parseColor(const std::string& text, Rgba fallback) {
    static const std::map<std::string, Rgba> palette = {
        {"gold", {1.0, 0.78, 0.15, 1}},   {"yellow", {1.0, 0.9, 0.2, 1}},  {"orange", {1.0, 0.55, 0.1, 1}},
        {"red", {0.9, 0.18, 0.15, 1}},    {"pink", {1.0, 0.45, 0.7, 1}},   {"purple", {0.58, 0.3, 0.85, 1}},
        {"violet", {0.45, 0.25, 0.75, 1}}, {"blue", {0.15, 0.45, 0.95, 1}}, {"cyan", {0.1, 0.8, 0.95, 1}},
        {"teal", {0.05, 0.6, 0.6, 1}},    {"green", {0.2, 0.75, 0.25, 1}}, {"lime", {0.6, 0.9, 0.2, 1}},
        {"brown", {0.55, 0.35, 0.18, 1}}, {"grey", {0.55, 0.58, 0.62, 1}}, {"white", {1, 1, 1, 1}},
        {"black", {0, 0, 0, 1}},          {"navy", {0.05, 0.15, 0.4, 1}},  {"silver", {0.8, 0.84, 0.9, 1}},
    };
    if (auto it = palette.find(text); it != palette.end()) return it->second;
    if (text.size() == 7 || text.size() == 9) {
        if (text[0] != '#') return fallback;
        char* end = nullptr;
        unsigned long v = std::strtoul(text.c_str() + 1, &end, 16);
        // A character that isn't a hex digit, as in "#12g456", stops the parse before the end of
        // the text and so leads to the fallback.
        if (*end != '\0') return fallback;
        // Six digits get an opaque alpha byte, so that one set of shifts serves both forms:
        // "#bff4ff" becomes 0xbff4ffff, and its red is 0xbf / 255 = 0.749.
        if (text.size() == 7) v = (v << 8) | 0xff;
        return {((v >> 24) & 255) / 255.0, ((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0};
    }
    return fallback;
}

void setColor(cairo_t* cr, const Rgba& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps the corners from overlapping: a 40 by 20 box asked for radius 30 gets 10. A negative
    // radius gives square corners.
    r = std::max(0.0, std::min(r, std::min(w, h) / 2));
    // Without a new sub-path, the first arc would be joined by a line to whatever point the path
    // ended at.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // Scaling by zero would put the Cairo context into a lasting error state, so an empty ellipse
    // adds no path at all.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The path keeps its stretched shape after the restore, while a later stroke gets an even line
    // width instead of a stretched one.
    cairo_restore(cr);
}

// y0 and y1 place the gradient independently of the path, with the base colour exactly halfway.
// Several shapes given the same pair are therefore shaded as one surface.
void fillGlossy(cairo_t* cr, double y0, double y1, const Rgba& base, bool preserve) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    Rgba top = base.lighter(0.45), mid = base, bottom = base.darker(0.35);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 0.5, mid.r, mid.g, mid.b, mid.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    if (preserve) cairo_fill_preserve(cr);
    else cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void glossHighlight(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_save(cr);
    roundedRect(cr, x + w * 0.06, y + h * 0.06, w * 0.88, h * 0.42, r * 0.8);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 0.55);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

void radialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& c) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, c.a);
    // At 0.45 of the radius a linear fade would still have 55% of the alpha; this stop makes it
    // 45%, for a tighter centre.
    cairo_pattern_add_color_stop_rgba(p, 0.45, c.r, c.g, c.b, c.a * 0.45);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, p);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style, double maxWidth) {
    if (text.empty()) return;
    PangoLayout* layout = pango_cairo_create_layout(cr);
    auto applyFont = [&](double size) {
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, style.family.c_str());
        pango_font_description_set_weight(desc, style.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
    };
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    applyFont(style.size);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    // Text 300 pixels wide with a limit of 150 halves both the font size and the outline. The
    // style is passed by value, so the caller's copy keeps its size.
    if (maxWidth > 0 && logical.width > maxWidth) {
        style.size *= maxWidth / logical.width;
        style.outlineWidth *= maxWidth / logical.width;
        applyFont(style.size);
        pango_layout_get_pixel_extents(layout, &ink, &logical);
    }
    // Centre on the ink so that captions sit in the middle of their buttons.
    double x = cx - (ink.x + ink.width / 2.0);
    double y = cy - (ink.y + ink.height / 2.0);
    cairo_save(cr);
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outline.a > 0 && style.outlineWidth > 0) {
        setColor(cr, style.outline);
        // Doubled because the inner half of the stroke is covered by the fill that follows,
        // leaving outlineWidth visible outside the letters.
        cairo_set_line_width(cr, style.outlineWidth * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    setColor(cr, style.color);
    cairo_fill(cr);
    cairo_restore(cr);
    g_object_unref(layout);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        // Even steps are tips and odd steps are notches. The quarter turn taken off points the
        // first tip upwards; five points give ten corners 36 degrees apart.
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

}  // namespace assetgen
