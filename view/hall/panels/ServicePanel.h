// ServicePanel: the frame of the hall's service panels — a shield over the screen, the notice
// background with a title, a close button (tag 900) and the back key, both of which close it.
// Panels put their content on body(), whose origin is the panel's centre. The hall adds a panel
// centred at (640, 360), usually at z 100.
#pragma once

#include "engine/scene/Node.h"
#include "view/ui/BackKeyHandler.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class Sprite;
}
class LabelEx;

class ServicePanel : public engine::Node, public BackKeyHandler {
public:
    static constexpr int kCloseTag = 900;
    static constexpr int kZOrder = 100;

    static ServicePanel* create(const std::string& title);
    virtual bool init(const std::string& title);

    // Removes the panel (after the close callback).
    virtual void close();
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }

    // Adds the panel at (640, 360) on `parent`; returns it.
    ServicePanel* showOn(engine::Node* parent, int zOrder = kZOrder, int tag = -1);

    bool handleBackKey() override;
    void onEnter() override;
    void onExit() override;

    const std::string& getTitle() const { return title_; }
    engine::Node* body() const { return body_; }
    engine::Sprite* background() const { return background_; }
    // A line of text on the body, centred at (x, y) of the body.
    LabelEx* addLine(const std::string& text, float y, float size = 26, float x = 0);
    // An action button on the body.
    engine::Button* addAction(const std::string& frame, float x, float y, std::function<void()> action,
                              int tag = -1);

protected:
    ServicePanel() = default;

private:
    std::string title_;
    std::function<void()> onClose_;
    bool closed_ = false;
    engine::Sprite* background_ = nullptr;  // children
    engine::Node* body_ = nullptr;
};
