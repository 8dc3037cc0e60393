// Label: a line or box of system-font text (TrueType, Chinese included). Font name and size, an
// optional box with horizontal and vertical alignment, an optional outline (stroke colour and
// width). The content size is the box, or the measured text when there is no box. The node's
// colour tints the glyphs (not the outline); opacity fades both.
#pragma once

#include "engine/base/Ref.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/DrawTarget.h"
#include "engine/scene/Node.h"
#include "engine/scene/TextRenderer.h"

#include <string>

namespace engine {

class Label : public Node, public Drawable {
public:
    static Label* create();
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                         TextVAlignment vAlignment = TextVAlignment::Top);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return style_.fontName; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return style_.dimensions; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return style_.hAlignment; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return style_.vAlignment; }

    // The outline's colour is drawn opaque; a width of 0 (or less) removes the outline.
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { enableOutline(style_.outlineColor, 0); }
    int getOutlineWidth() const { return style_.outlineWidth; }
    const Color4B& getOutlineColor() const { return style_.outlineColor; }

    // The pictures the text became (tests and widgets that measure).
    const RenderedText& getRenderedText() const { return rendered_; }

    void draw(DrawTarget& target, const AffineTransform& nodeToWorld) override;
    std::string describe() const override;

protected:
    Label() = default;

private:
    void refresh();

    std::string text_;
    TextStyle style_;
    RenderedText rendered_;
    RefPtr<Texture2D> fillTexture_;
    RefPtr<Texture2D> outlineTexture_;
};

}  // namespace engine
