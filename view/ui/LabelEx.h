// LabelEx: a system-font label with a thin black outline, the look of most texts on the panels.
// Its content size follows the text; colour and opacity reach the label; the anchor point is the
// label's own, so the text's anchor sits at the LabelEx's position.
#pragma once

#include "engine/scene/Label.h"
#include "engine/scene/Node.h"

#include <string>

// The font of every text of the screens (the engine picks its CJK-capable face).
inline constexpr const char* kUiFontName = "Droid Sans";

class LabelEx : public engine::Node {
public:
    static LabelEx* create(const std::string& text, const std::string& font, float size);
    static LabelEx* create(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
                           engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);
    bool init(const std::string& text, const std::string& font, float size, const engine::Size& dimensions,
              engine::TextHAlignment hAlignment, engine::TextVAlignment vAlignment);

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    void setAnchorPoint(const engine::Vec2& anchor) override;
    const engine::Vec2& getLabelAnchorPoint() const { return label_->getAnchorPoint(); }
    // The outline, drawn opaque.
    void setStrokeColor(const engine::Color3B& color, int width);

    engine::Label* getLabel() const { return label_; }

private:
    void followLabelSize();

    engine::Label* label_ = nullptr;  // a child
};
