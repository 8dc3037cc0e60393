// The skill menu's build, slide, counts and back key, and the top-left menu. What a tap on a
// skill and a skill's start do is in SkillButtons.cpp; the beginner guide in GuideNode.cpp.
#include "game/scene/MenuLayers.h"

#include "app/CGlobalUserInfo.h"
#include "app/DF.h"
#include "app/FrontEnd.h"
#include "app/MTData.h"
#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/NotificationCenter.h"
#include "engine/scene/CharMapLabel.h"
#include "engine/scene/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "game/scene/BombNode.h"
#include "game/scene/EffectParts.h"
#include "game/scene/GameDialogs.h"
#include "game/scene/TableText.h"
#include "game/skills/SkillTable.h"
#include "room/IClientKernel.h"
#include "room/IClientUserItem.h"

#include <string>

namespace kelp {

namespace {

constexpr int kMatchType = 0;
constexpr int kType7 = 7;
constexpr engine::Color3B kGrey{100, 100, 100};
// The skills with a count label, in the order of the labels.
constexpr int kCounted[] = {kSkillFreeze, kSkillLock, kSkillFrenzy, kSkillLamp, kSkillLaser};

struct WeaponProgressHooks {
    WeaponProgressFactory make;
    WeaponProgressRefresh refresh;
};

// Being a static inside a function, the pair is built on first use, so the hooks can be installed
// before a menu exists. Until then both functions are empty, which the toggle tests for.
WeaponProgressHooks& weaponProgress() {
    static WeaponProgressHooks hooks;
    return hooks;
}

IClientUserItem* localUser() {
    IClientKernel* kernel = IClientKernel::get();
    return kernel ? kernel->GetMeUserItem() : nullptr;
}

}  // namespace

// ---- Leaving the table ----

void askBackToHall() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr) return;
    GameDialogSpec spec;
    spec.text = TableText("back_to_hall");
    spec.confirmPicture = "notice_yes.png";
    spec.cancelPicture = "notice_no.png";
    spec.confirm = [] {
        // The kernel is looked up when the player confirms, as it may have come or gone since the
        // question was built.
        if (IClientKernel* kernel = IClientKernel::get()) {
            kernel->Intermit(0);
            return;
        }
        engine::NotificationCenter::getInstance()->postNotification("TO_LOGON_NOTIFY");
    };
    // The new dialog is built before the old one is removed, so a null result leaves a question
    // already on screen in place.
    engine::Node* dialog = makeGameDialog(spec);
    if (dialog == nullptr) return;
    running->removeChildByName(kBackToHallDialogName);  // one question at a time
    dialog->setPosition(0, 0);
    dialog->setName(kBackToHallDialogName);
    running->addChild(dialog, 10000);
}

// ---- The skill menu ----

const std::array<RightMenuLayer::Row, 7>& RightMenuLayer::rows() {
    // The order is the column's, from top to bottom. A tag is both the button's child tag on the
    // background and the argument of onSkillClick, so tags must stay distinct.
    static const std::array<Row, 7> kRows = {{{"frozen_skill.png", kSkillFreeze},
                                              {"ald_skill.png", kSkillLamp},
                                              {"lock_skill.png", kSkillLock},
                                              {"crazy_skill.png", kSkillFrenzy},
                                              {"laser_skill.png", kSkillLaser},
                                              {"bomb_skill.png", kBombButtonTag},
                                              {"return_skill.png", kReturnButtonTag}}};
    return kRows;
}

RightMenuLayer* RightMenuLayer::create() { return engine::createAutoreleased<RightMenuLayer>(); }

// The observers' callbacks capture this, so they have to go before the object does.
RightMenuLayer::~RightMenuLayer() { engine::NotificationCenter::getInstance()->removeAllObservers(this); }

bool RightMenuLayer::init() {
    if (!Layer::init()) return false;
    // Has to be read before setUpView, which asks heldByRoom about each button.
    gameType_ = static_cast<int>(DF::shared()->gameType);
    selected_ = 0;
    shown_ = true;
    guideIndex_ = -1;
    setUpView();
    observeNotifications();
    return true;
}

// The labels and the bomb panel are made before the rows because the loop hangs each of them on
// its button. The buttons are children of the background and slide with it; the toggle is a child
// of the layer and is moved separately.
void RightMenuLayer::setUpView() {
    background_ = engine::Sprite::createWithSpriteFrameName("rm_right_menu.png");
    background_->setPosition(590, 0);
    background_->setOpacity(150);
    addChild(background_, 1, kBackgroundTag);
    const engine::Size size = background_->getContentSize();

    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = engine::CharMapLabel::create("0", "more_number.png", 18, 24, '.');
        labels_[i]->setScale(0.8f);
        labels_[i]->setAnchorPoint({1.0f, 0.5f});
    }
    for (int skill : kCounted) showCount(skill, countOf(skill));
    bombPanel_ = BombNode::create();

    for (size_t i = 0; i < rows().size(); ++i) {
        const Row& row = rows()[i];
        engine::Button* button = engine::Button::create(row.picture);
        // Seven rows, 75 apart, are centred on the background: row 0 sits 225 above the middle,
        // row 3 on it (225 - 3 * 75 = 0) and row 6 225 below.
        button->setPosition(size.width / 2, size.height / 2 + 225.0f - 75.0f * static_cast<float>(i));
        button->setOpacity(255);
        button->setTouchEnabled(true);
        const int tag = row.tag;
        button->addClickEventListener([this, tag](engine::Ref*) { onSkillClick(tag); });
        background_->addChild(button, 1, tag);
        const engine::Size b = button->getContentSize();

        // The cooldown is a grey copy of the button's own picture, uncovered radially as the
        // percentage grows; at 0 none of it shows.
        engine::Sprite* shade = engine::Sprite::createWithSpriteFrameName(row.picture);
        shade->setColor(kGrey);
        engine::ProgressTimer* timer = engine::ProgressTimer::create(shade);
        timer->setType(engine::ProgressTimer::Type::Radial);
        timer->setMidpoint({0.5f, 0.5f});
        timer->setPercentage(0);
        timer->setPosition(b.width / 2, b.height / 2);
        button->addChild(timer, 1, kTimerTag);

        if (engine::CharMapLabel* label = labelOf(tag)) {
            label->setPosition(b.width - 5, b.height - 15);
            button->addChild(label, 2);
        }
        if (tag == kBombButtonTag) {
            const engine::Size panel = bombPanel_->GetBombBgSize();
            bombPanel_->setPosition(panel.width / 2 + 100, panel.height / 2 - 8);
            button->addChild(bombPanel_, 3);
        }
        if (heldByRoom(tag)) {
            button->setEnabled(false);
            button->setColor(kGrey);
        }
    }

    toggle_ = engine::Button::create("rm_right.png");
    toggle_->setPosition(531, 0);
    toggle_->setTouchEnabled(true);
    toggle_->addClickEventListener([this](engine::Ref*) { onShow(); });
    addChild(toggle_, 1, kToggleTag);
}

void RightMenuLayer::observeNotifications() {
    auto* centre = engine::NotificationCenter::getInstance();
    auto numberOf = [](engine::Ref* object) {
        // A missing payload, or one of another type, makes the cast null and reads as number 0.
        auto* data = dynamic_cast<MTData*>(object);
        return data ? static_cast<int>(data->num1) : 0;
    };
    centre->addObserver(this, "BACKGROUND_TIMEOUT_BACKTO_HALL", [](engine::Ref*) {
        if (IClientKernel* kernel = IClientKernel::get()) kernel->Intermit(0);
    });
    centre->addObserver(this, "SKILL_START_MSG", [this, numberOf](engine::Ref* o) { onSkillStart(numberOf(o)); });
    centre->addObserver(this, "SKILL_GUIDE_MSG", [this, numberOf](engine::Ref* o) { onSkillGuide(numberOf(o)); });
    centre->addObserver(this, "BOMB_START_MSG", [this, numberOf](engine::Ref* o) { onBombStart(numberOf(o)); });
}

void RightMenuLayer::onEnter() {
    Layer::onEnter();
    // The null test keeps a repeated onEnter from registering a second listener, which would ask
    // twice for one key press.
    if (backKey_ == nullptr) {
        backKey_ = engine::EventListenerKeyboard::create();
        backKey_->onKeyPressed = [this](engine::KeyCode key, engine::Event*) {
            if (key == engine::KeyCode::Escape || key == engine::KeyCode::Backspace) handleBackKey();
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(backKey_, this);
    }
    // Steps run from 0 to 5, so a result of 6 or more schedules nothing. Otherwise the step's
    // notification is posted after 5 s, while onShowByGuideId runs at once.
    const int step = nextGuideStep();
    if (step < kGuideSteps) {
        postGuideAfter(step, 5.0f);
        onShowByGuideId(step);
    }
}

void RightMenuLayer::onExit() {
    if (backKey_) {
        // Clearing the pointer lets the next onEnter register a fresh listener; without that the
        // back key would stay dead once the layer is entered again.
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(backKey_);
        backKey_ = nullptr;
    }
    Layer::onExit();
}

bool RightMenuLayer::handleBackKey() {
    askBackToHall();
    return true;
}

// ---- Sliding ----

void RightMenuLayer::onShow() {
    // The background moves by 100, but the toggle gets an absolute target 65 left of where the
    // background will end. From x = 590, sliding out takes them to 690 and 625; sliding back takes
    // them to 590 and 525. The start x has to be read before the move begins.
    shown_ = !shown_;
    const float d = shown_ ? -kSlide : kSlide;
    const float from = background_->getPositionX();
    background_->runAction(engine::MoveBy::create(kSlideSeconds, {d, 0}));
    // A tap during the slide would take a half-way x as its start and work out a wrong target for
    // the toggle, so taps are off until the toggle's own move ends.
    toggle_->setEnabled(false);
    const bool shown = shown_;
    toggle_->runAction(engine::Sequence::create(
        engine::MoveTo::create(kSlideSeconds, {from + d - 65.0f, toggle_->getPositionY()}),
        engine::CallFunc::create([this, shown] {
            toggle_->loadTextureNormal(shown ? "rm_right.png" : "rm_left.png");
            toggle_->setEnabled(true);
        })));
}

// ---- Buttons ----

engine::Button* RightMenuLayer::buttonOf(int tag) const {
    return background_ ? dynamic_cast<engine::Button*>(background_->getChildByTag(tag)) : nullptr;
}

engine::ProgressTimer* RightMenuLayer::timerOf(int tag) const {
    engine::Button* button = buttonOf(tag);
    return button ? dynamic_cast<engine::ProgressTimer*>(button->getChildByTag(kTimerTag)) : nullptr;
}

engine::CharMapLabel* RightMenuLayer::labelOf(int skillId) const {
    // labels_ and kCounted run in parallel, entry i of one belonging to entry i of the other, so
    // reordering one means reordering both. An id outside kCounted gives null.
    for (size_t i = 0; i < labels_.size(); ++i)
        if (kCounted[i] == skillId) return labels_[i];
    return nullptr;
}

// Game types 0 and 7 leave only lock, freeze and return usable: the laser is held in type 7 but
// not in type 1.
bool RightMenuLayer::heldByRoom(int tag) const {
    const bool match = gameType_ == kMatchType || gameType_ == kType7;
    return match && tag != kSkillLock && tag != kSkillFreeze && tag != kReturnButtonTag;
}

void RightMenuLayer::enableButton(int tag) {
    engine::Button* button = buttonOf(tag);
    // A button held by the room or the guide stays as it is, so callers can ask for any tag
    // without checking first. disableButton has no such conditions.
    if (button == nullptr || heldByRoom(tag) || heldByGuide_.count(tag)) return;
    button->setEnabled(true);
}

void RightMenuLayer::disableButton(int tag) {
    if (engine::Button* button = buttonOf(tag)) button->setEnabled(false);
}

// ---- Counts ----

tagUserItemStock* RightMenuLayer::inventory() {
    // The result points at the entries themselves, so writes through it change the stock. Fetch it
    // anew each time: the source switches between the user's record and the layer's own array as
    // the local user comes and goes.
    IClientUserItem* me = localUser();
    return me ? me->GetUserInfo()->items : ownInventory_.data();
}

tagUserItemStock* RightMenuLayer::entryOf(int itemId) {
    // An empty entry has item id 0, so entryOf(0) finds the first free slot; the methods that add
    // an item rely on this.
    tagUserItemStock* items = inventory();
    for (int i = 0; i < kUserItemSlots; ++i)
        if (static_cast<int>(items[i].dwItemID) == itemId) return &items[i];
    return nullptr;
}

int RightMenuLayer::countOf(int itemId) const {
    tagUserItemStock* entry = const_cast<RightMenuLayer*>(this)->entryOf(itemId);
    return entry ? entry->lCount : 0;
}

void RightMenuLayer::showCount(int itemId, int count) {
    // Changes only what is displayed; callers update the stock themselves.
    if (engine::CharMapLabel* label = labelOf(itemId)) label->setString(std::to_string(count));
    if (IsBombSkill(itemId) && bombPanel_) bombPanel_->onRefreshBom(itemId, count);
}

void RightMenuLayer::onRefreshItem(int itemId, int count) {
    // Here count is the new total and replaces the old one, unlike in onAddBomb. With neither an
    // entry nor a free slot, the count is shown but not stored.
    tagUserItemStock* entry = entryOf(itemId);
    if (entry == nullptr && itemId != 0) {
        entry = entryOf(0);  // the first empty entry takes the item
        if (entry) entry->dwItemID = static_cast<uint32_t>(itemId);
    }
    if (entry) entry->lCount = count;
    showCount(itemId, count);
}

void RightMenuLayer::onAddBomb(int skillId, int count) {
    tagUserItemStock* entry = entryOf(skillId);
    if (entry == nullptr) {
        // The first of its kind takes an empty entry, so that the record knows the player owns it.
        entry = skillId != 0 ? entryOf(0) : nullptr;
        if (entry) entry->dwItemID = static_cast<uint32_t>(skillId);
        // The addition below must start from zero, whatever count the empty slot still carried.
        if (entry) entry->lCount = 0;
    }
    if (entry == nullptr) {
        showCount(skillId, count);
        return;
    }
    // Here count is an increment: with 2 owned, adding 3 stores and shows 5.
    entry->lCount += count;
    showCount(skillId, entry->lCount);
}

void RightMenuLayer::onLaserFireSuc() {
    tagUserItemStock* items = inventory();
    for (int i = 0; i < kUserItemSlots; ++i) {
        // An entry with no lasers left is passed over in case a later one has stock; entryOf would
        // stop at the first match. One unit is taken from one entry, so no count falls below zero.
        if (static_cast<int>(items[i].dwItemID) != kSkillLaser || items[i].lCount <= 0) continue;
        --items[i].lCount;
        showCount(kSkillLaser, items[i].lCount);
        return;
    }
}

// The bomb panel counts its own copy down when the player's shell goes off; the user record
// follows, so that a bomb given back or bought later adds to the right count.
void RightMenuLayer::onBombStart(int skillId) {
    if (tagUserItemStock* entry = entryOf(skillId); entry && entry->lCount > 0) --entry->lCount;
}

void RightMenuLayer::onUpdate(float /*dt*/) {
    // The time step is ignored, so the blink is as fast as the caller's calls. The flag starts
    // true, so the first call dims the button.
    lockBright_ = !lockBright_;
    if (engine::Button* lock = buttonOf(kSkillLock)) lock->setOpacity(lockBright_ ? 255 : 150);
}

// ---- The top-left menu ----

void setWeaponProgressPanel(WeaponProgressFactory make, WeaponProgressRefresh refresh) {
    // Both hooks are replaced together; an empty refresh just leaves the panel as it was when it
    // is shown again.
    weaponProgress() = {std::move(make), std::move(refresh)};
}

TopLeftMenuLayer* TopLeftMenuLayer::create(int gameType) { return engine::createAutoreleased<TopLeftMenuLayer>(gameType); }

bool TopLeftMenuLayer::init(int gameType) {
    if (!Layer::init()) return false;
    gameType_ = gameType;
    auto add = [this](const char* picture, int tag, float x, float y, int z) {
        engine::Button* button = engine::Button::create(picture);
        button->setPosition(x, y);
        button->setTouchEnabled(true);
        button->addClickEventListener([this, tag](engine::Ref*) { onBtnClick(tag); });
        addChild(button, z, tag);
    };
    add("more_upgrade.png", kUpgradeTag, -590, 130, 0);
    if (gameType_ == 2) add("notice_return.png", kReturnTag, 590, -310, 20);
    return true;
}

engine::Button* TopLeftMenuLayer::buttonOf(int tag) const { return dynamic_cast<engine::Button*>(getChildByTag(tag)); }

void TopLeftMenuLayer::onBtnClick(int tag) {
    playEffect("click");
    if (tag == kReturnTag) {
        askBackToHall();
        return;
    }
    if (tag != kUpgradeTag) return;
    // A multiple of 20000 or more gets a toast in place of the panel.
    if (CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwMaxCannonMultiple >= kTopMultiple) {
        showToast(TableText("cannon_max_multi"));
        return;
    }
    toggleWeaponUpgradeProgressNode();
}

void TopLeftMenuLayer::onRefreshDiamond() {
    ++diamondRefreshes_;
    toggleWeaponUpgradeProgressNode();
}

void TopLeftMenuLayer::toggleWeaponUpgradeProgressNode() {
    engine::Scene* scene = getScene();
    if (scene == nullptr) return;
    const WeaponProgressHooks& hooks = weaponProgress();
    // The panel is made once per scene and found again by its tag; later calls only flip its
    // visibility. It is refreshed after the flip, and only when it has become visible, so a hidden
    // panel may hold old values.
    if (engine::Node* panel = scene->getChildByTag(kProgressPanelTag)) {
        panel->setVisible(!panel->isVisible());
        if (panel->isVisible() && hooks.refresh) hooks.refresh(panel);
        return;
    }
    engine::Node* panel = hooks.make ? hooks.make() : nullptr;
    if (panel == nullptr) return;
    panel->setPosition(200, 476);
    scene->addChild(panel, 10, kProgressPanelTag);
}

}  // namespace kelp
