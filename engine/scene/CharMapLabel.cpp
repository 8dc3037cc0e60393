/*
 * Draws text by copying fixed-size cells out of one picture. Both factories settle on a texture
 * and the region the picture fills, then initWithMap stores them and calls layout, which turns the
 * text into node and texture rectangles. draw only replays that cached list, so a change of text
 * has to go through layout again, as setString does.
 */
#include "engine/scene/CharMapLabel.h"

#include "engine/files/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"

namespace engine {

// An existing file wins over a sprite frame of the same name, and if it fails to load the frame is
// not tried. In each failing case the texture stays null and the region empty, which still makes a
// valid label.
CharMapLabel* CharMapLabel::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                   int itemHeight, char startChar) {
    Texture2D* texture = nullptr;
    Rect region;
    if (FileUtils::getInstance()->isFileExist(charMapFile)) {
        texture = TextureCache::getInstance()->addImage(charMapFile);
        if (texture) region = Rect(Vec2(), texture->getContentSize());
    } else if (SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(charMapFile)) {
        // Unrotated frames only: a turned digits strip would need its cells turned too.
        if (!frame->isRotated()) {
            texture = frame->getTexture();
            region = frame->getRect();
        }
    }
    auto* label = new CharMapLabel();
    if (!label->initWithMap(text, texture, region, itemWidth, itemHeight, startChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

CharMapLabel* CharMapLabel::create(const std::string& text, Texture2D* charMap, int itemWidth, int itemHeight,
                                   char startChar) {
    auto* label = new CharMapLabel();
    Rect region = charMap ? Rect(Vec2(), charMap->getContentSize()) : Rect();
    if (!label->initWithMap(text, charMap, region, itemWidth, itemHeight, startChar)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

bool CharMapLabel::initWithMap(const std::string& text, Texture2D* texture, const Rect& region, int itemWidth,
                               int itemHeight, char startChar) {
    // The cell sizes must be positive before layout runs, because it divides by them.
    if (!Node::init() || itemWidth <= 0 || itemHeight <= 0) return false;
    setAnchorPoint({0, 0});
    texture_ = texture;
    region_ = region;
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    // Kept unsigned, like the text bytes in layout, so codes above 127 don't turn negative where
    // char is signed.
    startChar_ = static_cast<unsigned char>(startChar);
    text_ = text;
    layout();
    return true;
}

void CharMapLabel::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout();
}

void CharMapLabel::layout() {
    glyphs_.clear();
    // Whole cells only: a region 100 wide with cells of 16 gives 6 columns and leaves 4 pixels
    // unused.
    int columns = static_cast<int>(region_.size.width) / itemWidth_;
    int rows = static_cast<int>(region_.size.height) / itemHeight_;
    int cells = columns * rows;
    for (std::size_t i = 0; i < text_.size(); ++i) {
        int cell = static_cast<int>(static_cast<unsigned char>(text_[i])) - static_cast<int>(startChar_);
        // This also guards the division by columns below: an empty region has 0 cells, so every
        // byte is skipped here.
        if (cell < 0 || cell >= cells) continue;
        Glyph glyph;
        // The position comes from the byte index, not the glyph count, so a skipped byte leaves
        // its gap.
        glyph.nodeRect = Rect(static_cast<float>(i * itemWidth_), 0, static_cast<float>(itemWidth_),
                              static_cast<float>(itemHeight_));
        // With 4 columns of 20 × 30 cells starting at '0', '6' is cell 6: column 2, row 1, so 40
        // right and 30 down from the region's origin.
        glyph.textureRect = Rect(region_.origin.x + static_cast<float>((cell % columns) * itemWidth_),
                                 region_.origin.y + static_cast<float>((cell / columns) * itemHeight_),
                                 static_cast<float>(itemWidth_), static_cast<float>(itemHeight_));
        glyphs_.push_back(glyph);
    }
    // Measured in bytes, so a multi-byte UTF-8 character widens the label by several cells.
    setContentSize(Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
}

void CharMapLabel::draw(DrawTarget& target, const AffineTransform& nodeToWorld) {
    if (!texture_) return;
    Color4B color = displayedColor4B(*this);
    for (const Glyph& glyph : glyphs_) {
        DrawVertex quad[4];
        PictureMapping cell{glyph.textureRect, false};
        // The cell's rectangle already holds its place in the texture, so the part shown starts at
        // zero.
        makeQuad(nodeToWorld, glyph.nodeRect, cell, Rect(Vec2(), glyph.textureRect.size), color, quad);
        target.addQuad(texture_.get(), quad, BlendMode::Alpha);
    }
}

std::string CharMapLabel::describe() const { return Node::describe() + " text=\"" + text_ + "\""; }

}  // namespace engine
