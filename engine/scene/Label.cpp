/*
 * Shows text as up to two textures, one for the glyph fill and one for the outline. Setters change
 * the text or style and then call refresh, which renders the pictures again and resizes the node;
 * draw only places the finished textures. Each effective setter call costs a full render, whether
 * or not a style value really changed.
 */
#include "engine/scene/Label.h"

namespace engine {

Label* Label::create() { return create("", "", 24); }

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    Label* label = new Label();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    // Fields are written directly instead of through the setters, so the text is rendered once,
    // not once per property.
    label->text_ = text;
    label->style_.fontName = fontName;
    label->style_.fontSize = fontSize > 0 ? fontSize : 24;
    label->style_.dimensions = dimensions;
    label->style_.hAlignment = hAlignment;
    label->style_.vAlignment = vAlignment;
    label->refresh();
    label->autorelease();
    return label;
}

bool Label::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    refresh();
}

void Label::setFontName(const std::string& fontName) {
    style_.fontName = fontName;
    refresh();
}

void Label::setFontSize(float size) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(size > 0)) return;
    style_.fontSize = size;
    refresh();
}

void Label::setDimensions(const Size& dimensions) {
    style_.dimensions = Size(std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height));
    refresh();
}

void Label::setHorizontalAlignment(TextHAlignment alignment) {
    style_.hAlignment = alignment;
    refresh();
}

void Label::setVerticalAlignment(TextVAlignment alignment) {
    style_.vAlignment = alignment;
    refresh();
}

void Label::enableOutline(const Color4B& color, int width) {
    style_.outlineColor = Color4B(color.rgb(), 255);
    style_.outlineWidth = width > 0 ? width : 0;
    refresh();
}

// Pictures, textures and content size are replaced together and so stay in step. An empty picture
// gives a null texture, which draw skips.
void Label::refresh() {
    TextRenderer::instance().render(text_, style_, rendered_);
    fillTexture_ = rendered_.fill.empty() ? nullptr : Texture2D::createWithImage(rendered_.fill);
    outlineTexture_ = rendered_.outline.empty() ? nullptr : Texture2D::createWithImage(rendered_.outline);
    setContentSize(rendered_.size);
}

void Label::draw(DrawTarget& target, const AffineTransform& nodeToWorld) {
    if (text_.empty()) return;
    Size size = rendered_.size;
    Rect box(0, 0, size.width, size.height);
    uint8_t opacity = getDisplayedOpacity();
    // The outline goes down first so the fill covers its inner part. Its vertex colour is white
    // because texels are multiplied by it: the stroke keeps its own colour and takes only the
    // node's opacity.
    if (outlineTexture_) {
        DrawVertex quad[4];
        PictureMapping picture{Rect(0, 0, size.width, size.height), false};
        makeQuad(nodeToWorld, box, picture, picture.rect, Color4B(255, 255, 255, opacity), quad);
        target.addQuad(outlineTexture_.get(), quad, BlendMode::Alpha);
    }
    if (fillTexture_) {
        DrawVertex quad[4];
        PictureMapping picture{Rect(0, 0, size.width, size.height), false};
        makeQuad(nodeToWorld, box, picture, picture.rect, displayedColor4B(*this), quad);
        target.addQuad(fillTexture_.get(), quad, BlendMode::Alpha);
    }
}

std::string Label::describe() const { return Node::describe() + " text=\"" + text_ + "\""; }

}  // namespace engine
