// Small pictograms drawn inside icons and buttons: coin, diamond, mail, gear, trophy, lock …
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Draw.h"

namespace assetgen {

// Draws symbol `name` centred on (cx, cy) within a size × size square; false when unknown.
bool drawSymbol(cairo_t* cr, const std::string& name, double cx, double cy, double size, const Rgba& color);

// A gold coin (face-on when squash is 1; squash < 1 shows it turned, for spinning coins).
void drawCoin(cairo_t* cr, double cx, double cy, double r, double squash = 1.0, const Rgba& tint = {1.0, 0.78, 0.15, 1});
void drawDiamond(cairo_t* cr, double cx, double cy, double size, const Rgba& color = {0.35, 0.85, 1.0, 1});

}  // namespace assetgen
