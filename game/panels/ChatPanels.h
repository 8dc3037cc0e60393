// Chat at the table. ChatLayer is the panel the local cannon's chat button opens: twelve ready
// phrases in a list (508) and a one-line text field (509); the server relays each message to the
// table (135, 136). CMessageNode is the speech bubble a relayed message shows beside its sender's
// player panel: it stays 3 s, then fades away over 4.4 s and removes itself.
#pragma once

#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/TableView.h"

#include <string>

namespace engine {
class Button;
class Label;
class Sprite;
}

namespace kelp {

class ChatLayer : public engine::Layer,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public engine::EditBoxDelegate {
public:
    enum Tag { kSend = 1, kTextField = 2, kClose = 3, kCellPicture = 123 };
    static constexpr int kPhrases = 12;
    static constexpr float kHideSeconds = 0.5f;

    static ChatLayer* create();
    ~ChatLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void onBtnClick(engine::Button* button);
    bool handleBackKey();

    // ---- The phrase list ----
    std::size_t numberOfCells(engine::TableView*) override { return kPhrases; }
    engine::Size cellSize(engine::TableView*) override { return {600, 50}; }
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
    void cellTouched(engine::TableView* table, engine::TableViewCell* cell) override;
    void cellHighlighted(engine::TableView* table, engine::TableViewCell* cell) override;
    void cellUnhighlighted(engine::TableView* table, engine::TableViewCell* cell) override;
    void editBoxReturn(engine::EditBox*) override {}

    engine::EditBox* textField() const { return field_; }
    engine::TableView* phraseList() const { return list_; }

private:
    void sendText();
    void scaleAway();
    static void showCellPicture(engine::TableViewCell* cell, bool pressed);

    engine::EditBox* field_ = nullptr;  // children
    engine::TableView* list_ = nullptr;
    bool leaving_ = false;
};

class CMessageNode : public engine::Node {
public:
    static constexpr float kFadeInterval = 0.2f;
    static constexpr float kStaySeconds = 3.0f;

    static CMessageNode* create(bool upper, int phrase);
    static CMessageNode* create(bool upper, const std::string& text);
    using engine::Node::init;
    bool init(bool upper, int phrase, const std::string& text);

    // Once per bubble: after 3 s the opacity falls a step each 0.2 s until the bubble is gone.
    void onFadeToDelete(float seconds);

    bool isUpper() const { return upper_; }
    int phrase() const { return phrase_; }
    const std::string& text() const { return text_; }
    int bubbleOpacity() const { return opacity_; }
    int fadeStep() const { return fadeStep_; }
    bool isFading() const { return fading_; }

private:
    void fadeStep(float);

    bool upper_ = false;
    int phrase_ = -1;  // -1 for a typed line
    std::string text_;
    int opacity_ = 255;
    int fadeStep_ = 0;
    bool fading_ = false;
};

}  // namespace kelp
