/*
 * Gathers the recipes of all six families into one table, built once on first use.
 */
#include "tools/assetgen/Recipes.h"

namespace assetgen {

Params FishCatalog::look(int k) const {
    auto it = looks.find(k);
    // A kind without a look yields empty Params, so its readers get their fallbacks.
    return it == looks.end() ? Params{} : it->second.params;
}

const RecipeTable& recipes() {
    static const RecipeTable table = [] {
        RecipeTable t;
        addUiRecipes(t);
        addIconRecipes(t);
        addFishRecipes(t);
        addEffectRecipes(t);
        addSceneRecipes(t);
        addCannonRecipes(t);
        return t;
    }();
    return table;
}

}  // namespace assetgen
