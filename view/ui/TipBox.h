// TipBox: the short message that pops up over everything on the running scene. It grows in
// (0.3 s), stays a second and goes, or, with a callback, stays two seconds, calls it and goes.
// A shield under it keeps the screen below from reacting meanwhile.
#pragma once

#include "engine/scene/Node.h"

#include <functional>
#include <string>

class LabelEx;

class TipBox : public engine::Node {
public:
    static constexpr int kZOrder = 10000;
    static constexpr float kGrowSeconds = 0.3f;
    static constexpr float kContentScale = 0.8f;
    static constexpr float kStaySeconds = 1.0f;
    static constexpr float kStayWithCallbackSeconds = 2.0f;

    // Shows `text` on the running scene, or on the scene about to replace it (nothing without one;
    // the text is logged). Returns the box.
    static TipBox* Toast(const std::string& text, std::function<void()> callback = {});

    const std::string& getText() const { return text_; }
    engine::Node* getContent() const { return content_; }

private:
    bool init(const std::string& text, std::function<void()> callback);

    std::string text_;
    engine::Node* content_ = nullptr;  // a child
};
