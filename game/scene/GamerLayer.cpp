/*
 * Shows the seats' players and keeps each panel in step with the game's data. GamerLayer turns a
 * chair into a child tag, finds the GamerNode there and hands the update on; a chair without a
 * panel is ignored. Updates arrive as direct calls or, while the layer is on stage, as
 * notifications. For the local player the layer's score and diamond updates also write the global
 * user data. A panel makes its labels, face and badge at the first update that needs them and
 * gives them the seat's current visibility, so data may come before the seat is shown.
 */
#include "game/scene/GamerLayer.h"

#include "app/CGlobalUserInfo.h"
#include "app/ConfigReader.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "game/panels/ChatPanels.h"
#include "game/scene/CoinStacks.h"
#include "game/scene/EffectParts.h"
#include "game/scene/IGameController.h"
#include "room/IClientKernel.h"

#include <string>

namespace kelp {

namespace {

// One seat's place: the child tag that tagOf gives for its chair, the position in the layer, and
// whether it stands at the top, which turns the plate and puts the coin stacks and the VIP banner
// below the panel instead of above.
struct Panel {
    int tag;
    float x, y;
    bool upper;
};
constexpr Panel kTablePanels[] = {{0, -400, -312, false}, {1, 400, -312, false}, {2, -400, 312, true}, {3, 400, 312, true}};
// PK chairs 0 and 1 become tags 4 and 5. These tags must agree with GamerLayer::tagOf, or panelOf
// finds nothing.
constexpr Panel kPkPanels[] = {{4, 200, -312, false}, {5, 200, 312, true}};

constexpr int kBlinkAction = 77;
// Bubbles share the layer with the panels, so their tags start well above the panel tags 0 to 5:
// the bubble of panel 5 has tag 105, and removing it cannot hit a panel.
constexpr int kBubbleTags = 100;
constexpr float kBubbleOffset = 90;
constexpr float kBubbleSeconds = 4;

// The bubble is a child of the layer, not of the panel, so GamerNode::setVisible does not reach
// it. The offset points towards the middle of the screen: a panel at y 312 with an upper bubble
// puts it at 222, one at -312 with a lower bubble at -222.
void addBubble(GamerLayer* layer, GamerNode* panel, int panelNumber, CMessageNode* bubble) {
    const int tag = kBubbleTags + panelNumber;
    layer->removeChildByTag(tag);
    const engine::Vec2 at = panel->getPosition();
    bubble->setPosition(at.x, at.y + (bubble->isUpper() ? -kBubbleOffset : kBubbleOffset));
    layer->addChild(bubble, 10, tag);
    bubble->onFadeToDelete(kBubbleSeconds);
}

constexpr const char* kFont = "Droid Sans";
const engine::Vec2 kFirstFacePlace(-80, -2);
const engine::Vec2 kFirstBadgePlace(-100, -15);

// The panel's labels: the default font with a black outline.
engine::Label* outlined(engine::Label* label) {
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    return label;
}

engine::Label* panelLabel(float size, const engine::Color3B& colour) {
    engine::Label* label = outlined(engine::Label::create("", kFont, size));
    label->setAnchorPoint({0.0f, 0.5f});
    label->setColor(colour);
    return label;
}

}  // namespace

// ---- GamerNode ----

GamerNode* GamerNode::create(bool upper) { return engine::createAutoreleased<GamerNode>(upper); }

// Builds the parts that need no player data. Coins, diamonds, nickname, face and badge are left to
// the first onUpdate call for each.
bool GamerNode::init(bool upper) {
    if (!Node::init()) return false;
    upper_ = upper;
    auto* plate = engine::Sprite::createWithSpriteFrameName("user_me.png");
    plate->setOpacity(150);
    if (upper) plate->setRotation(180.0f);
    addChild(plate, 0, kPlate);
    auto* gold = engine::Sprite::createWithSpriteFrameName("user_gold.png");
    gold->setPosition(-26, 8);
    addChild(gold);
    auto* diamond = engine::Sprite::createWithSpriteFrameName("user_diamond.png");
    diamond->setPosition(-26, -12);
    diamond->setScale(0.6f);
    addChild(diamond, 1);
    auto* emptyBar = engine::Sprite::createWithSpriteFrameName("user_bar.png");
    emptyBar->setPosition(38, -32);
    emptyBar->setOpacity(100);
    addChild(emptyBar);
    levelBar_ = engine::ProgressTimer::create(engine::Sprite::createWithSpriteFrameName("user_bar.png"));
    levelBar_->setType(engine::ProgressTimer::Type::Bar);
    // Midpoint x 0 with a change rate of 1 across and 0 up makes the bar grow from its left end to
    // the right at full height.
    levelBar_->setMidpoint({0.0f, 0.5f});
    levelBar_->setBarChangeRate({1.0f, 0.0f});
    levelBar_->setPercentage(20.0f);
    levelBar_->setPosition(38, -32);
    addChild(levelBar_, 0, kLevelBar);
    progressText_ = engine::CharMapLabel::create("0/0", "more_number.png", 18, 24, '.');
    progressText_->setAnchorPoint({0.5f, 0.5f});
    progressText_->setScale(0.6f);
    const engine::Size bar = levelBar_->getContentSize();
    // The text is a child of the bar, so its place counts from the bar's lower left corner, and
    // half the bar's size centres it.
    progressText_->setPosition(bar.width / 2, bar.height / 2);
    levelBar_->addChild(progressText_, 10);
    stacks_ = CoinsNodeEx::create(upper);
    stacks_->setPosition(0, upper ? -45 : 40);
    addChild(stacks_);
    addChild(engine::Sprite::createWithSpriteFrameName("tp_wait.png"), 0, kWaiting);
    // Comes last so that it reaches every child added above: all are hidden except the waiting
    // picture, which starts to blink.
    setVisible(false);
    return true;
}

// Never calls Node::setVisible, so the node's own flag does not tell whether the seat is taken;
// isSeatTaken does. Only children present now are switched, which is why each later-made child
// sets its own visibility from seatTaken_.
void GamerNode::setVisible(bool visible) {
    seatTaken_ = visible;
    // A blink that stops puts back the visibility it began with: stop it before choosing.
    Node* waiting = getChildByTag(kWaiting);
    if (waiting) waiting->stopActionByTag(kBlinkAction);
    // The panel itself stays; its children follow, the waiting picture the other way round.
    for (Node* child : getChildren()) child->setVisible(child->getTag() == kWaiting ? !visible : visible);
    if (waiting == nullptr) return;
    if (!visible) {
        auto* blink = engine::RepeatForever::create(engine::Blink::create(2.0f, 1));
        // The tag lets the next call find and stop this blink; without it, two calls with false in
        // a row would run two blinks on the picture.
        blink->setTag(kBlinkAction);
        waiting->runAction(blink);
    }
}

// Keeps the amount as a number besides the label, since getScore and through it
// GamerLayer::onGetBulletScore answer from score_. The label is made on the first call and
// afterwards only gets a new text.
void GamerNode::onUpdateScore(int64_t coins) {
    score_ = coins;
    if (coinsLabel_ == nullptr) {
        coinsLabel_ = panelLabel(22, engine::Color3B(255, 186, 0));
        coinsLabel_->setPosition(-10, 8);
        coinsLabel_->setVisible(seatTaken_);
        addChild(coinsLabel_, 0, kCoins);
    }
    coinsLabel_->setString(std::to_string(coins));
}

void GamerNode::onUpdateDiamond(int64_t diamonds) {
    diamonds_ = diamonds;
    if (diamondsLabel_ == nullptr) {
        diamondsLabel_ = panelLabel(22, engine::Color3B(200, 8, 82));
        diamondsLabel_->setPosition(-10, -12);
        diamondsLabel_->setVisible(seatTaken_);
        addChild(diamondsLabel_, 2, kDiamonds);
    }
    diamondsLabel_->setString(std::to_string(diamonds));
}

void GamerNode::onUpdateNickName(const std::string& name) {
    if (nickName_ == nullptr) {
        nickName_ = outlined(engine::Label::create("", kFont, 24, engine::Size(150, 30), engine::TextHAlignment::Left,
                                                   engine::TextVAlignment::Center));
        nickName_->setColor(engine::Color3B(255, 186, 0));
        nickName_->setPosition(40, 30);
        nickName_->setVisible(seatTaken_);
        addChild(nickName_, 0, kNickName);
    }
    nickName_->setString(name);
}

void GamerNode::onUpdateFace(int face) {
    // Faces run from 0 to 11; a number outside that range, such as 12 or -1, shows face_0.png
    // rather than asking for a picture by an unchecked number.
    const int picture = face >= 0 && face < kFaces ? face : 0;
    engine::Vec2 place = kFirstFacePlace;
    if (Node* old = getChildByTag(kFace)) {
        place = old->getPosition();
        old->removeFromParent();
    }
    auto* sprite = engine::Sprite::createWithSpriteFrameName(numberedName("face_%d.png", picture));
    sprite->setScale(0.8f);
    sprite->setPosition(place);
    sprite->setVisible(seatTaken_);
    addChild(sprite, 0, kFace);
}

// Swaps the badge at every call, but shows the arrival banner only if the panel had no badge yet
// and the level is above 0. A badge first made at level 0 that later becomes 3 therefore changes
// without a banner.
void GamerNode::onUpdateVip(int vip) {
    engine::Vec2 place = kFirstBadgePlace;
    Node* old = getChildByTag(kVipBadge);
    const bool first = old == nullptr;
    if (old) {
        place = old->getPosition();
        old->removeFromParent();
    }
    auto* badge = engine::Sprite::createWithSpriteFrameName(numberedName("vip_%d.png", vip));
    badge->setScale(0.8f);
    badge->setPosition(place);
    badge->setVisible(seatTaken_);
    addChild(badge, 0, kVipBadge);
    if (!first || vip <= 0) return;
    // The player's arrival is announced once, when the badge is first made.
    auto* banner = engine::Sprite::createWithSpriteFrameName(numberedName("tp_vip_%d.png", vip));
    banner->setPosition(0, upper_ ? -55 : 50);
    banner->setVisible(seatTaken_);
    addChild(banner, 0, kVipBanner);
    // The banner removes itself after 3.5 seconds, so no pointer to it is kept.
    banner->runAction(engine::Sequence::create(engine::DelayTime::create(3.0f), engine::FadeOut::create(0.5f),
                                               engine::RemoveSelf::create()));
}

// Level 0 means that the level is unchanged and only the experience is new. The bar compares the
// experience with the need stored under the following level: at level 5 with 50 points and a need
// of 200 under level 6, the text reads 50/200 and the bar stands at 25 percent.
void GamerNode::onUpdateLevel(int level, int64_t experience) {
    if (level != 0) level_ = level;
    experience_ = static_cast<int>(static_cast<uint32_t>(experience));
    const auto& levels = ConfigReader::getInstance()->m_userLevelMap;
    const auto next = levels.find(level_ + 1);
    // A missing next level and a stored need of 0 both end in the full bar below, which also keeps
    // the division from meeting a zero.
    const int needed = next == levels.end() ? 0 : next->second.GetNeedExp();
    if (needed <= 0) {
        // The highest level: nothing more to reach, the bar stays full.
        progressText_->setString(std::to_string(experience_));
        levelBar_->setPercentage(100.0f);
        return;
    }
    progressText_->setString(std::to_string(experience_) + "/" + std::to_string(needed));
    // Dividing as double keeps the fraction; in whole numbers 50 / 200 would be 0 and the bar
    // would stay empty until the need was met.
    levelBar_->setPercentage(static_cast<float>(static_cast<double>(experience_) / needed * 100.0));
}

void GamerNode::onInsetCoins(int count, int64_t coins) {
    if (count > 4) stacks_->onInsertScore({coins, count});
}

void GamerNode::onMergeCoins() { stacks_->onMergeCoins(); }

void GamerNode::onReset() { stacks_->onReset(); }

int GamerNode::queuedStacks() const { return static_cast<int>(stacks_->queue().size()); }

// Only records the message for lastPhrase and lastText; the visible bubble is made by GamerLayer
// through addBubble.
void GamerNode::showMessage(int phrase, const std::string& text) {
    lastPhrase_ = phrase;
    lastText_ = text;
}

// ---- GamerLayer ----

GamerLayer* GamerLayer::create(int gameType) { return engine::createAutoreleased<GamerLayer>(gameType); }

bool GamerLayer::init(int gameType) {
    if (!Layer::init()) return false;
    // Must be stored before any chair is looked up, since tagOf chooses between the two tag ranges
    // by it.
    gameType_ = gameType;
    auto place = [this](const Panel& p) {
        GamerNode* panel = GamerNode::create(p.upper);
        panel->setPosition(p.x, p.y);
        addChild(panel, 0, p.tag);
    };
    if (gameType == 2)
        for (const Panel& p : kPkPanels) place(p);
    else
        for (const Panel& p : kTablePanels) place(p);
    return true;
}

void GamerLayer::onEnter() {
    Layer::onEnter();
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, "GAMESCENE_REFRESH_SCORE", [this](engine::Ref* object) {
        auto* data = dynamic_cast<MTData*>(object);
        if (data == nullptr) return;
        // The chair travels in the low 16 bits of num1 and the coins in num2: a num1 of 0x10002
        // means chair 2. Going through the layer's own method gives the local player's chair the
        // same global update and notification as a direct call.
        onUpdateScore(static_cast<int>(data->num1 & 0xFFFF), static_cast<int64_t>(data->num2));
    });
    // The notification's object is not read: the level comes from the global user data, so it must
    // be stored there before posting.
    centre->addObserver(this, "GAMESCENE_REFRESH_VIP", [this](engine::Ref*) {
        if (IGameController* game = GameController())
            onUpdateVip(game->GetMeChairID(), static_cast<int>(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwVipLevel));
    });
    centre->addObserver(this, "UPDATE_diamond_NOTIFY", [this](engine::Ref* object) {
        auto* data = dynamic_cast<MTData*>(object);
        IGameController* game = GameController();
        if (data == nullptr || game == nullptr) return;
        // Goes straight to the panel, so unlike GamerLayer::onUpdateDiamond it changes the display
        // and leaves the global user data as it is.
        if (GamerNode* panel = panelOf(game->GetMeChairID())) panel->onUpdateDiamond(static_cast<int64_t>(data->num1));
    });
}

void GamerLayer::onExit() {
    // The observers capture this layer, so they must not outlive its time on stage; onEnter
    // registers them again.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    Layer::onExit();
}

// Null for a chair outside 0 to 3, and also for chairs 2 and 3 of a PK game, whose tags 6 and 7
// belong to no panel. Callers must check the result.
GamerNode* GamerLayer::panelOf(int chair) const {
    if (chair < 0 || chair >= kChairs) return nullptr;
    return dynamic_cast<GamerNode*>(getChildByTag(tagOf(chair)));
}

bool GamerLayer::isLocal(int chair) const {
    IGameController* game = GameController();
    return game && chair == game->GetMeChairID();
}

// Fills the panel from the kernel's user at this chair and does nothing if there is none. The
// panel's own methods are called, not the layer's, so seating a player neither writes the global
// user data nor posts a notification.
void GamerLayer::onInsertUserItem(int chair) {
    GamerNode* panel = panelOf(chair);
    IClientKernel* kernel = IClientKernel::get();
    if (panel == nullptr || kernel == nullptr) return;
    IClientUserItem* user = kernel->GetTableUserItem(static_cast<uint16_t>(chair));
    if (user == nullptr) return;
    panel->onUpdateFace(user->GetFaceID());
    panel->onUpdateScore(user->GetUserScore());
    panel->onUpdateNickName(user->GetNickName());
    panel->onUpdateDiamond(user->GetUserDiamond());
    panel->onUpdateVip(user->GetUserVipState());
    panel->onUpdateLevel(static_cast<int>(user->GetUserLevel()), user->GetUserLevelExp());
    // Shown after the updates, so labels made for a newly seated player appear together with their
    // values already set.
    panel->setVisible(true);
    panel->setChair(chair);
}

// Hides the player's parts and empties the coin stacks. The labels and getScore keep their last
// values until the next onInsertUserItem overwrites them.
void GamerLayer::onDeleteUserItem(int chair) {
    if (GamerNode* panel = panelOf(chair)) {
        panel->setVisible(false);
        panel->onReset();
    }
}

void GamerLayer::onUpdateScore(int chair, int64_t coins) {
    GamerNode* panel = panelOf(chair);
    if (panel == nullptr) return;
    if (isLocal(chair)) {
        // Written before the notification is posted, so an observer that reads the global score
        // finds the new amount.
        CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserScore = coins;
        // Named once: every shot and catch of the local player posts it.
        static const std::string kCannonBack = "HIDE_CANNON_BANKRUPT";
        engine::NotificationCenter::getInstance()->postNotification(kCannonBack);
    }
    panel->onUpdateScore(coins);
}

void GamerLayer::onUpdateDiamond(int chair, int64_t diamonds) {
    GamerNode* panel = panelOf(chair);
    if (panel == nullptr) return;
    if (isLocal(chair)) CGlobalUserInfo::GetInstance()->GetGlobalUserData()->lUserDiamond = diamonds;
    panel->onUpdateDiamond(diamonds);
}

int64_t GamerLayer::onGetBulletScore(int chair) const {
    GamerNode* panel = panelOf(chair);
    // The amount last given to the panel; a chair without a panel has 0.
    return panel ? panel->getScore() : 0;
}

void GamerLayer::onUpdateFace(int chair, int face) {
    if (GamerNode* panel = panelOf(chair)) panel->onUpdateFace(face);
}

void GamerLayer::onUpdateVip(int chair, int vip) {
    if (GamerNode* panel = panelOf(chair)) panel->onUpdateVip(vip);
}

void GamerLayer::onUpdateNickName(int chair, const std::string& name) {
    if (GamerNode* panel = panelOf(chair)) panel->onUpdateNickName(name);
}

void GamerLayer::onUpdateLevel(int chair, int level, int64_t experience) {
    if (GamerNode* panel = panelOf(chair)) panel->onUpdateLevel(level, experience);
}

void GamerLayer::onUpdateProgressTimer(int /*chair*/, float /*value*/) {}

// A relayed chat message: its bubble replaces the chair's earlier one, 90 below a panel at the
// top of the screen (chairs 2 and 3; in a PK game every chair but 0) and 90 above the others.
void GamerLayer::onInsertMessageById(int chair, int phrase) {
    GamerNode* panel = panelOf(chair);
    if (panel == nullptr) return;
    panel->showMessage(phrase, {});
    const bool upper = gameType_ == 2 ? chair != 0 : chair == 2 || chair == 3;
    addBubble(this, panel, tagOf(chair), CMessageNode::create(upper, phrase));
}

// Uses the same bubble tag as onInsertMessageById, so a text replaces a phrase still on show, and
// the other way round.
void GamerLayer::onInsertMessageByMe(int chair, const std::string& text) {
    GamerNode* panel = panelOf(chair);
    if (panel == nullptr) return;
    panel->showMessage(-1, text);
    const bool upper = gameType_ == 2 ? chair != 0 : chair == 2 || chair == 3;
    addBubble(this, panel, tagOf(chair), CMessageNode::create(upper, text));
}

// Concerns the coin stacks only: the panel's score_ is not changed here and has to come through
// onUpdateScore.
void GamerLayer::onInsertCoins(int chair, int count, int64_t coins) {
    if (GamerNode* panel = panelOf(chair)) panel->onInsetCoins(count, coins);
}

void GamerLayer::onMergeCoins(int chair) {
    if (GamerNode* panel = panelOf(chair)) panel->onMergeCoins();
}

void GamerLayer::onClearCoins(int chair) {
    if (GamerNode* panel = panelOf(chair)) panel->onReset();
}

}  // namespace kelp
