// Draws one picture of the manifest into a new Cairo surface with its recipe.
#pragma once

#include <cairo.h>

#include <string>

#include "tools/assetgen/Recipes.h"

namespace assetgen {

// A new ARGB surface of the frame's size, or null with `error` set for an unknown recipe.
cairo_surface_t* renderFrame(const FrameSpec& frame, const FishCatalog& catalog, std::string& error);

}  // namespace assetgen
