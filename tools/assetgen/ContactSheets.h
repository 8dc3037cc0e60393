// Contact sheets for a person to look at: every fish kind at its on-screen size with its number,
// name and multiple, and every UI piece with its frame name.
#pragma once

#include <string>

#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Recipes.h"

namespace assetgen {

// Writes dir/fish_kinds.png and dir/ui_pieces.png.
bool writeContactSheets(const Manifest& manifest, const FishCatalog& catalog, const std::string& dir, std::string& error);

}  // namespace assetgen
