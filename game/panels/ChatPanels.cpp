/*
 * Sends the local player's chat and draws the bubbles for messages at the table. In ChatLayer a
 * tap on a phrase or on the send button fills a record with the local chair, sends it, and then
 * shrinks the panel away; the close button and the back key remove it at once without sending. The
 * flag leaving_ marks the shrinking panel so that no second message goes out. CMessageNode is
 * built from either a phrase number or a typed text, and after onFadeToDelete() a timer lowers its
 * opacity until it removes itself.
 */
#include "game/panels/ChatPanels.h"

#include "audio/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/panels/GameDialogs.h"
#include "game/panels/PanelParts.h"
#include "game/panels/TableText.h"
#include "game/protocol/PlayerRecords.h"

namespace kelp {

namespace {
constexpr size_t kMostTextBytes = 255;
constexpr const char* kFadeKey = "CMessageNode::fade";
const engine::Color3B kFieldColour(80, 80, 80);
}  // namespace

// ---- ChatLayer ----

ChatLayer* ChatLayer::create() { return engine::createAutoreleased<ChatLayer>(); }

ChatLayer::~ChatLayer() {
    // The list and the field hold this layer as their delegate, and the list also as its data
    // source. The links are cut here because the children are released only later, by the base
    // class, when the ChatLayer part is already gone. Both are null if init() stopped early.
    if (list_) {
        list_->setDataSource(nullptr);
        list_->setDelegate(nullptr);
    }
    if (field_) field_->setDelegate(nullptr);
}

bool ChatLayer::init() {
    if (!Layer::init()) return false;
    engine::Node* shield = makeTouchShield();
    // The panel's parts are laid out around its own origin, so the shield is moved from there to
    // the lower left by 640 and 360, half of a 1280 by 720 screen.
    shield->setPosition(-640, -360);
    addChild(shield, -1);
    addChild(engine::Sprite::createWithSpriteFrameName("chat_plate.png"));
    auto* input = engine::Sprite::createWithSpriteFrameName("chat_input.png");
    input->setPosition(-80, 120);
    addChild(input);

    field_ = engine::EditBox::create(engine::Size(480, 40));
    field_->setAnchorPoint({0.0f, 0.5f});
    field_->setPosition(engine::Vec2(-320, 120));
    field_->setFontSize(30);
    field_->setPlaceholderFontSize(30);
    field_->setMaxLength(15);
    field_->setPlaceHolder(TableText("chat_message_input"));
    field_->setInputMode(engine::EditBoxInputMode::SingleLine);
    field_->setReturnType(engine::EditBoxReturnType::Done);
    field_->setFontColor(kFieldColour);
    field_->setPlaceholderFontColor(kFieldColour);
    field_->setDelegate(this);
    addChild(field_, 1, kTextField);

    engine::Button* send = makePanelButton("chat_send.png", "", [this](engine::Button* b) { onBtnClick(b); });
    send->setPosition(engine::Vec2(250, 120));
    addChild(send, 1, kSend);
    engine::Button* close = makePanelButton("notice_close.png", "", [this](engine::Button* b) { onBtnClick(b); });
    close->setPosition(engine::Vec2(340, 210));
    addChild(close, 1, kClose);

    list_ = engine::TableView::create(this, engine::Size(670, 275));
    list_->setDelegate(this);
    list_->setVerticalFillOrder(engine::VerticalFillOrder::TopDown);
    list_->setPosition(-350, -190);
    addChild(list_, 1);
    list_->reloadData();
    return true;
}

void ChatLayer::onEnter() {
    Layer::onEnter();
    joinBackKeyChain(this, [this] { return handleBackKey(); });
}

void ChatLayer::onExit() {
    leaveBackKeyChain(this);
    Layer::onExit();
}

bool ChatLayer::handleBackKey() {
    // Leaving the parent may drop the last reference, so `keep` holds the layer until the method
    // has returned its answer that the key was consumed.
    engine::RefPtr<ChatLayer> keep(this);
    removeFromParent();
    return true;
}

// The buttons have played "click".
void ChatLayer::onBtnClick(engine::Button* button) {
    // During the half second of shrinking the buttons are still on screen; without this test a
    // quick second tap would send the message again.
    if (leaving_ || button == nullptr) return;
    switch (button->getTag()) {
        case kSend: sendText(); break;
        case kClose: {
            engine::RefPtr<ChatLayer> keep(this);
            removeFromParent();
            break;
        }
        default: break;
    }
}

void ChatLayer::sendText() {
    const std::string& text = field_->getText();
    // With nothing typed, nothing is sent and the panel stays open.
    if (text.empty()) return;
    CMD_C_MESSAGE_BY_ME record;
    record.wChairID = LocalChair();
    // At most 29 bytes, cut at a character's end.
    SetChatText(record.szText, text);
    SendTableRecord(record);
    scaleAway();
}

void ChatLayer::scaleAway() {
    leaving_ = true;
    runAction(engine::Sequence::create(engine::ScaleTo::create(kHideSeconds, 0.0f), engine::RemoveSelf::create()));
}

void ChatLayer::showCellPicture(engine::TableViewCell* cell, bool pressed) {
    // The list hands used cells back through dequeueCell(), so the old picture must go first or
    // pictures would pile up in the cell.
    cell->removeChildByTag(kCellPicture);
    const int phrase = cell->getTag();
    auto* picture = engine::Sprite::createWithSpriteFrameName(NumberedName("chat_%d.png", pressed ? phrase + 100 : phrase));
    picture->setPosition(350, 20);
    cell->addChild(picture, 0, kCellPicture);
}

engine::TableViewCell* ChatLayer::cellAt(engine::TableView* table, std::size_t index) {
    engine::TableViewCell* cell = table->dequeueCell();
    if (cell == nullptr) cell = engine::TableViewCell::create();
    // The tag is the phrase number, counted down the list from the top: row 0 gets 11 and row 11
    // gets 0. It picks the cell's picture (phrase 11 shows chat_11.png, pressed chat_111.png) and
    // is sent as wMessageID, so the two must stay in step.
    cell->setTag(kPhrases - 1 - static_cast<int>(index));
    showCellPicture(cell, false);
    return cell;
}

void ChatLayer::cellTouched(engine::TableView*, engine::TableViewCell* cell) {
    if (leaving_ || cell == nullptr) return;
    SoundManager::shared()->play("click", AUDIO_EFFECT);
    CMD_C_MESSAGE_BY_ID record;
    record.wChairID = LocalChair();
    record.wMessageID = static_cast<uint16_t>(cell->getTag());
    SendTableRecord(record);
    scaleAway();
}

void ChatLayer::cellHighlighted(engine::TableView*, engine::TableViewCell* cell) { showCellPicture(cell, true); }

void ChatLayer::cellUnhighlighted(engine::TableView*, engine::TableViewCell* cell) { showCellPicture(cell, false); }

// ---- CMessageNode ----

CMessageNode* CMessageNode::create(bool upper, int phrase) {
    return engine::createAutoreleased<CMessageNode>(upper, phrase, std::string());
}

CMessageNode* CMessageNode::create(bool upper, const std::string& text) {
    return engine::createAutoreleased<CMessageNode>(upper, -1, text);
}

bool CMessageNode::init(bool upper, int phrase, const std::string& text) {
    if (!Node::init()) return false;
    upper_ = upper;
    phrase_ = phrase;
    text_ = text.substr(0, kMostTextBytes);
    const char* pattern = upper ? "user_talk3_%d.png" : "user_talk2_%d.png";
    // A typed line has phrase -1 and so takes picture 0, over which its text is laid; ready phrase
    // 0 takes picture 1, and so on.
    addChild(engine::Sprite::createWithSpriteFrameName(NumberedName(pattern, phrase + 1)));
    if (phrase < 0) {
        auto* line = engine::Label::create(text_, "Droid Sans", 20, engine::Size(250, 50), engine::TextHAlignment::Center,
                                           engine::TextVAlignment::Center);
        line->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
        line->setPosition(-5, 5);
        addChild(line, 1);
    }
    return true;
}

void CMessageNode::onFadeToDelete(float seconds) {
    if (fading_) return;
    fading_ = true;
    // The step is rounded down, so the fade may need a step more than the divisor. For 2.1 seconds
    // there are 10 intervals, the step is 255 / 11 = 23, eleven steps leave an opacity of 2, and
    // the twelfth clears it. For 0 seconds the step is 255 and the first one ends it.
    fadeStep_ = 255 / (static_cast<int>(seconds / kFadeInterval) + 1);
    // The first step falls 0.2 s after the 3 s the bubble stays.
    schedule([this](float dt) { fadeStep(dt); }, kFadeInterval, kRepeatForever, kStaySeconds + kFadeInterval, kFadeKey);
}

void CMessageNode::fadeStep(float) {
    opacity_ = std::max(0, opacity_ - fadeStep_);
    // The picture and the text are separate children, so each gets the new opacity itself.
    for (engine::Node* child : getChildren()) child->setOpacity(static_cast<uint8_t>(opacity_));
    if (opacity_ > 0) return;
    unschedule(kFadeKey);
    engine::logInfo("delete CMessage...");
    engine::RefPtr<CMessageNode> keep(this);
    removeFromParent();
}

}  // namespace kelp
