/*
 * Looks up a frame's recipe by name and runs it on a fresh Cairo surface, which the caller then
 * owns and must destroy.
 */
#include "tools/assetgen/FrameRenderer.h"

namespace assetgen {

cairo_surface_t* renderFrame(const FrameSpec& frame, const FishCatalog& catalog, std::string& error) {
    auto it = recipes().find(frame.recipe);
    if (it == recipes().end()) {
        error = frame.sourceLine + ": unknown recipe '" + frame.recipe + "' for " + frame.name;
        return nullptr;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, frame.width, frame.height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Created per call from the frame's name, so frames drawn on parallel threads share no
    // generator.
    Rng rng = Rng::forName(frame.name);
    DrawContext ctx{cr, frame, rng, catalog};
    it->second(ctx);
    cairo_destroy(cr);
    return surface;
}

}  // namespace assetgen
