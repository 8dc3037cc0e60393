// CharMapLabel: text drawn from a digits picture cut into fixed cells — cell 0 shows the first
// character, cell 1 the next character code, and so on, left to right and then down the rows.
// Every character takes one cell width; characters the picture has no cell for leave a gap.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/DrawTarget.h"
#include "engine/scene/Node.h"

#include <string>
#include <vector>

namespace engine {

class CharMapLabel : public Node, public Drawable {
public:
    // `charMapFile` is a picture file (through the texture cache), else a frame of the sprite-frame
    // cache. A missing picture gives a label that draws nothing but still measures its text.
    static CharMapLabel* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                int itemHeight, char startChar);
    static CharMapLabel* create(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                                char startChar);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }

    struct Glyph {
        Rect nodeRect;     // node space, y up
        Rect textureRect;  // texture pixels from the top-left
    };
    // One entry per character that has a cell.
    const std::vector<Glyph>& getGlyphs() const { return glyphs_; }

    void draw(DrawTarget& target, const AffineTransform& nodeToWorld) override;
    std::string describe() const override;

protected:
    CharMapLabel() = default;
    bool initWithMap(const std::string& text, Texture2D* texture, const Rect& region, int itemWidth, int itemHeight,
                     char startChar);

private:
    void layout();

    std::string text_;
    RefPtr<Texture2D> texture_;
    Rect region_;  // the digits picture inside the texture
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    unsigned char startChar_ = '0';
    std::vector<Glyph> glyphs_;
};

}  // namespace engine
