// TextRenderer: lays out and rasterises system-font text through SDL_ttf — lines broken at "\n"
// and wrapped inside a box (at spaces, else between characters, so that Chinese wraps too),
// aligned horizontally and vertically, with an optional outline. One CJK-capable TrueType font
// serves every font name (the game asks for "Droid Sans" and the like); a name that is a font
// file is used as it is. Main thread only.
#pragma once

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/resources/Image.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct TextStyle {
    std::string fontName;
    float fontSize = 24;
    Size dimensions;  // the box; a zero width lets the text take its own width, a zero height its own height
    TextHAlignment hAlignment = TextHAlignment::Left;
    TextVAlignment vAlignment = TextVAlignment::Top;
    int outlineWidth = 0;  // pixels around every glyph; 0 for none
    Color4B outlineColor = Color4B::BLACK;
};

// The text as pictures of one size: the glyphs in white (the label's colour tints them) and, with
// an outline, the outline in its own colour (drawn first, not tinted).
struct RenderedText {
    Image fill;
    Image outline;  // empty without an outline
    Size size;      // the label's content size
};

class TextRenderer {
public:
    static TextRenderer& instance();

    // Lays out and draws the text; false (logged once) when no font can be opened. Empty text gives
    // empty pictures of the box's size.
    bool render(const std::string& utf8, const TextStyle& style, RenderedText& out);

    // The lines the text is broken into for this style (tests, measuring).
    std::vector<std::string> layoutLines(const std::string& utf8, const TextStyle& style);

    // The font file used for names that are not font files: the face fontconfig picks for Chinese,
    // else a fixed list of Debian paths — the first that draws Chinese — else DejaVu Sans. Logged once.
    const std::string& defaultFontPath();

    ~TextRenderer();

private:
    TextRenderer() = default;
    bool startTtf();
    TTF_Font* font(const std::string& fontName, int pixelSize, int outline);
    int lineWidth(TTF_Font* font, const std::string& text) const;

    bool ttfReady_ = false;
    bool ttfFailed_ = false;
    bool defaultResolved_ = false;
    std::string defaultPath_;
    std::map<std::pair<std::string, std::pair<int, int>>, TTF_Font*> fonts_;  // (file, (size, outline))
};

}  // namespace engine
