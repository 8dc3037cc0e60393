// The drawing recipes: a recipe draws one picture of a given size from its parameters. Each
// family of recipes lives in its own file and adds itself to the table here.
#pragma once

#include <cairo.h>

#include <map>
#include <string>
#include <vector>

#include "game/world/FishKinds.h"
#include "tools/assetgen/Manifest.h"
#include "tools/assetgen/Rng.h"

namespace assetgen {

// What recipes may look up besides their own parameters: the fish kinds and their looks, for
// pictures that show a fish (task icons, boss warnings, room cards).
struct FishCatalog {
    std::vector<kelp::FishKind> kinds;
    std::map<int, FishLook> looks;
    const kelp::FishKind* kind(int k) const { return k >= 0 && k < int(kinds.size()) ? &kinds[k] : nullptr; }
    Params look(int k) const;
};

struct DrawContext {
    cairo_t* cr;
    const FrameSpec& spec;
    Rng& rng;
    const FishCatalog& fish;
    double w() const { return spec.width; }
    double h() const { return spec.height; }
    const Params& p() const { return spec.params; }
    int index(size_t i = 0, int fallback = 0) const {
        return i < spec.indices.size() ? spec.indices[i] : fallback;
    }
};

using RecipeFn = void (*)(DrawContext&);
using RecipeTable = std::map<std::string, RecipeFn>;

// Every recipe by name.
const RecipeTable& recipes();

void addUiRecipes(RecipeTable& table);
void addIconRecipes(RecipeTable& table);
void addFishRecipes(RecipeTable& table);
void addEffectRecipes(RecipeTable& table);
void addSceneRecipes(RecipeTable& table);
void addCannonRecipes(RecipeTable& table);

// Draws a fish of a kind facing right, filling a w × h box at the origin. `phase` (0..1) is the
// point of the swimming cycle; `dying` (0..1, or < 0 while alive) turns it belly-up and flashes.
void drawFish(cairo_t* cr, int kind, const FishCatalog& fish, double w, double h, double phase, double dying);

// Draws a digits picture: `count` cells of cellW × cellH from character `first`.
void drawCharMap(cairo_t* cr, const CharMapSpec& spec);

}  // namespace assetgen
