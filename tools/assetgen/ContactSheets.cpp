/*
 * Paints two PNG pictures on a sea gradient: the fish kinds in wrapping rows, and the frames that
 * are neither fish nor on a JPEG sheet in a fixed grid. Each sheet function works out its layout
 * first, because the height of the image must be known before the surface is created, then draws
 * and hands the surface to save. Failures come back as false, and the first one ends the run.
 */
#include "tools/assetgen/ContactSheets.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/Draw.h"
#include "tools/assetgen/FrameRenderer.h"
#include "tools/assetgen/Output.h"

namespace assetgen {

namespace {

void seaBackdrop(cairo_t* cr, int h) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(p, 0, 0.05, 0.32, 0.5);
    cairo_pattern_add_color_stop_rgb(p, 1, 0.01, 0.08, 0.2);
    cairo_set_source(cr, p);
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

// Takes over the surface and destroys it whatever the outcome, so callers must not touch it
// afterwards. The error text is set only on failure.
bool save(cairo_surface_t* s, const std::string& path, std::string& error) {
    auto bytes = encodePng(s);
    cairo_surface_destroy(s);
    if (bytes.empty() || !writeIfChanged(path, bytes)) {
        error = path + ": cannot write";
        return false;
    }
    return true;
}

bool fishSheet(const FishCatalog& catalog, const std::string& path, std::string& error) {
    // Rows of fish at their on-screen size (the hit box), left to right, wrapping at 2200.
    const int maxRow = 2200, pad = 16, label = 26;
    struct Cell { int kind, x, y, w, h; };
    std::vector<Cell> cells;
    int x = pad, y = pad, rowH = 0;
    for (auto& k : catalog.kinds) {
        int w = std::max(k.width, 150), h = k.height + label;
        // Wraps when the cell plus its right margin would pass 2200. With cells 1000 wide, the
        // first starts at 16 and the second at 1032, ending at 2048 with its margin; the third
        // would need 3064 and opens a new row.
        if (x + w + pad > maxRow) { x = pad; y += rowH + pad; rowH = 0; }
        cells.push_back({k.kind, x, y, w, h});
        x += w + pad;
        rowH = std::max(rowH, h);
    }
    int H = y + rowH + pad;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, maxRow, H);
    cairo_t* cr = cairo_create(s);
    seaBackdrop(cr, H);
    for (auto& c : cells) {
        // Uses the kind number as an index, so the catalogue must hold kind n at position n.
        const kelp::FishKind& k = catalog.kinds[c.kind];
        cairo_save(cr);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
        cairo_rectangle(cr, c.x, c.y, c.w, c.h);
        cairo_fill(cr);
        // The hit box, then the swimming frame 0 scaled as the game scales the node.
        double bx = c.x + (c.w - k.width) / 2.0, by = c.y;
        cairo_set_source_rgba(cr, 1, 1, 0.3, 0.5);
        cairo_set_line_width(cr, 1);
        // The half pixel puts the 1 pixel line on whole pixels when bx is whole, instead of
        // blurring it over two.
        cairo_rectangle(cr, bx + 0.5, by + 0.5, k.width - 1, k.height - 1);
        cairo_stroke(cr);
        cairo_translate(cr, bx, by);
        drawFish(cr, k.kind, catalog, k.width, k.height, 0.0, -1);
        cairo_restore(cr);
        TextStyle t;
        t.size = 15;
        t.outlineWidth = 1.5;
        drawText(cr, std::to_string(k.kind) + " " + k.name + " ×" + std::to_string(k.multiple), c.x + c.w / 2.0,
                 c.y + c.h - label / 2.0, t, c.w - 4);
    }
    cairo_destroy(cr);
    return save(s, path, error);
}

bool uiSheet(const Manifest& manifest, const FishCatalog& catalog, const std::string& path, std::string& error) {
    std::vector<const FrameSpec*> frames;
    for (auto& sheet : manifest.sheets) {
        if (sheet.jpeg || !sheet.fishKinds.empty()) continue;
        for (auto& f : sheet.frames) frames.push_back(&f);
    }
    for (auto& f : manifest.files) frames.push_back(&f);
    const int cols = 16, cw = 150, ch = 130, label = 22;
    // Rounds up, so 33 frames take 3 rows. With no frames this is 0, and the surface below still
    // gets a height of 1.
    int rows = int((frames.size() + cols - 1) / cols);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, cols * cw, std::max(1, rows * ch));
    cairo_t* cr = cairo_create(s);
    seaBackdrop(cr, rows * ch);
    for (size_t i = 0; i < frames.size(); ++i) {
        const FrameSpec& f = *frames[i];
        int x = int(i % cols) * cw, y = int(i / cols) * ch;
        cairo_surface_t* pic = renderFrame(f, catalog, error);
        if (!pic) {
            // save is not reached on this path, so the context and the surface are released here.
            cairo_destroy(cr);
            cairo_surface_destroy(s);
            return false;
        }
        // Shrinks to the 142 by 100 pixels left above the caption but never enlarges: a 300 by 100
        // frame gets min(1, 0.473, 1) = 0.473.
        double scale = std::min({1.0, (cw - 8.0) / f.width, (ch - label - 8.0) / f.height});
        cairo_save(cr);
        cairo_translate(cr, x + (cw - f.width * scale) / 2, y + 4 + (ch - label - 8 - f.height * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);
        TextStyle t;
        t.size = 11;
        t.bold = false;
        t.outlineWidth = 1;
        drawText(cr, f.name, x + cw / 2.0, y + ch - label / 2.0, t, cw - 4);
    }
    cairo_destroy(cr);
    return save(s, path, error);
}

}  // namespace

bool writeContactSheets(const Manifest& manifest, const FishCatalog& catalog, const std::string& dir, std::string& error) {
    // If the fish sheet fails, the second is not attempted; if the second fails, the first file is
    // already in place.
    return fishSheet(catalog, dir + "/fish_kinds.png", error) && uiSheet(manifest, catalog, dir + "/ui_pieces.png", error);
}

}  // namespace assetgen
