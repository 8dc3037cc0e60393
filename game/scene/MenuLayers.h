// The two menus over the sea. The skill menu on the right edge (RightMenuLayer, absent in PK
// games): a column of skill buttons (freeze, lamp, lock, frenzy, laser), the bomb panel's button
// and the return button, each skill with the count the player owns and a radial cooldown; it slides
// in and out, starts the skills' effects on the scene when the server starts them, leads a new
// player through the skills one by one (the beginner guide and its pointer), and owns the game
// screen's back key. The top-left menu (TopLeftMenuLayer): the weapon-upgrade button and, in a PK
// game, the return button.
#pragma once

#include "engine/scene/Layer.h"
#include "room/RoomRecords.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>

namespace engine {
class Button;
class CharMapLabel;
class EventListenerKeyboard;
class ProgressTimer;
class Sprite;
}  // namespace engine

namespace kelp {

class BombNode;

class RightMenuLayer : public engine::Layer {
public:
    static constexpr int kBackgroundTag = 60;
    static constexpr int kToggleTag = 20;
    static constexpr int kTimerTag = 100;
    static constexpr int kBombButtonTag = 6;
    static constexpr int kReturnButtonTag = 7;
    static constexpr int kGuideSteps = 6;  // 0 … 5
    static constexpr float kSlide = 100.0f;
    static constexpr float kSlideSeconds = 0.5f;

    // The room's game type comes from the device profile, the counts from the local user's record.
    static RightMenuLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;
    ~RightMenuLayer() override;

    void setUpView();
    // Slides the menu out, or back in.
    void onShow();
    // A tap on a button (by tag): a skill, the bomb panel (6) or the return (7).
    void onSkillClick(int tag);
    // The server started one of the local player's skills ("SKILL_START_MSG").
    void onSkillStart(int skillId);

    // ---- The beginner guide ----
    void onSkillGuide(int step);
    void onShowByGuideId(int step);
    void unLockByGuideId(int step);
    // After a refusal or a new guide step from the server: the next step comes in 20 s.
    void onGuideById();
    // The button of a guide step (0 … 5), or 0.
    static int guideButtonOf(int step);
    // Posts the player's next guide step (when there is one) after the delay.
    void scheduleGuide(float seconds);

    // ---- Counts ----
    void onRefreshItem(int itemId, int count);
    void onAddBomb(int skillId, int count);
    void onLaserFireSuc();
    // The player's count of an item (0 without an entry).
    int countOf(int itemId) const;

    // Blinks the lock button: each call switches its opacity between 255 and 150.
    void onUpdate(float dt);
    // The back key: asks to leave the table; always handled.
    bool handleBackKey();

    engine::Sprite* background() const { return background_; }
    engine::Button* toggle() const { return toggle_; }
    engine::Button* buttonOf(int tag) const;
    engine::ProgressTimer* timerOf(int tag) const;
    engine::CharMapLabel* labelOf(int skillId) const;
    BombNode* bombPanel() const { return bombPanel_; }
    bool isShown() const { return shown_; }
    int selectedSkill() const { return selected_; }

private:
    struct Row {
        const char* picture;
        int tag;
    };
    static const std::array<Row, 7>& rows();

    tagUserItemStock* inventory();
    tagUserItemStock* entryOf(int itemId);
    void showCount(int itemId, int count);
    void observeNotifications();
    void onBombStart(int skillId);
    // Enables a button unless the room greys it out or the guide has not reached it.
    void enableButton(int tag);
    void disableButton(int tag);
    bool heldByRoom(int tag) const;
    // The cooldown of a button: its timer from 0 to 100 % over the time, then back to 0.
    void runTimer(int tag, float seconds, std::function<void()> done = nullptr);
    void endSkill(int skillId);
    // Posts "SKILL_GUIDE_MSG" with the step after the delay, as an action of the menu.
    void postGuideAfter(int step, float seconds);
    int nextGuideStep() const;

    int gameType_ = 1;
    engine::Sprite* background_ = nullptr;
    engine::Button* toggle_ = nullptr;
    BombNode* bombPanel_ = nullptr;
    std::array<engine::CharMapLabel*, 5> labels_{};  // freeze, lock, frenzy, lamp, laser
    int selected_ = 0;
    bool shown_ = true;
    bool lockBright_ = true;
    int guideIndex_ = -1;
    std::set<int> heldByGuide_;
    std::array<tagUserItemStock, kUserItemSlots> ownInventory_{};  // without a local user
    engine::EventListenerKeyboard* backKey_ = nullptr;
};

class TopLeftMenuLayer : public engine::Layer {
public:
    static constexpr int kUpgradeTag = 0;
    static constexpr int kReturnTag = 3;
    static constexpr int kProgressPanelTag = 303;
    static constexpr int kTopMultiple = 20000;

    static TopLeftMenuLayer* create(int gameType);
    using engine::Layer::init;
    bool init(int gameType);

    void onBtnClick(int tag);
    // A catch changed the local diamonds: the upgrade progress shows them.
    void onRefreshDiamond();
    void toggleWeaponUpgradeProgressNode();

    engine::Button* buttonOf(int tag) const;
    int diamondRefreshes() const { return diamondRefreshes_; }

private:
    int gameType_ = 1;
    int diamondRefreshes_ = 0;
};

// The weapon-upgrade progress panel the top-left menu shows (tag 303 on the game scene), made and
// brought up to date by the weapon panels, which install these here; until then the upgrade
// button shows nothing.
using WeaponProgressFactory = std::function<engine::Node*()>;
using WeaponProgressRefresh = std::function<void(engine::Node*)>;
void setWeaponProgressPanel(WeaponProgressFactory make, WeaponProgressRefresh refresh);

// The confirmation of leaving the table ("back_to_hall"): confirming leaves the game, or goes
// back to the logon without a kernel. Shown on the running scene, by this name.
inline constexpr const char* kBackToHallDialogName = "back_to_hall";
void askBackToHall();

}  // namespace kelp
