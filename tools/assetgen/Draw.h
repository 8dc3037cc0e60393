// Drawing helpers over Cairo and Pango shared by the recipes: colours, rounded shapes, glossy
// fills, glows and text with the CJK font.
#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

struct Rgba {
    double r = 1, g = 1, b = 1, a = 1;
    Rgba lighter(double f) const;  // towards white by f (0..1)
    Rgba darker(double f) const;   // towards black by f (0..1)
    Rgba alpha(double na) const { return {r, g, b, na}; }
};

// "#rrggbb", "#rrggbbaa" or a palette name (gold, green, red, blue, ...); fallback otherwise.
Rgba parseColor(const std::string& text, Rgba fallback = {1, 1, 1, 1});

void setColor(cairo_t* cr, const Rgba& c);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void ellipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);

// A vertical gradient fill of the current path: lighter at the top, darker below.
void fillGlossy(cairo_t* cr, double y0, double y1, const Rgba& base, bool preserve = false);
// A soft highlight band over the upper half of a rounded rectangle.
void glossHighlight(cairo_t* cr, double x, double y, double w, double h, double r);
// A radial glow: colour at the centre fading to transparent at radius.
void radialGlow(cairo_t* cr, double cx, double cy, double radius, const Rgba& c);

struct TextStyle {
    double size = 24;       // pixels
    Rgba color{1, 1, 1, 1};
    Rgba outline{0, 0, 0, 0.8};
    double outlineWidth = 2;
    bool bold = true;
    std::string family = "WenQuanYi Micro Hei";
};

// Draws text centred on (cx, cy); shrinks it to fit maxWidth when that is above 0.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style, double maxWidth = 0);

// A five-pointed star path.
void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points = 5, double rotation = 0);

}  // namespace assetgen
