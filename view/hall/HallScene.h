// HallScene: the screen between login and play — the header, the bottom menu, the broadcast bar
// and three big mode buttons (match 10, fishing 11, PK 12) that fly in one after another. A mode
// button opens its panel as the hall's child with tag 3: the match list, the fishing-room
// carousel or the PK list. After a fresh login it shows the beginner gift or the daily sign-in
// (with the noble gift first) once; returning to the logon scene asks for a confirmation.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "plaza/KelpRoomInfoMission.h"
#include "plaza/KelpUpdateUserInfoMission.h"
#include "view/common/ScreenSheets.h"
#include "view/hall/IAnimateEnd.h"
#include "view/ui/BackKeyHandler.h"

#include <memory>

namespace engine {
class Button;
}
class UIDaySign;

class HallScene : public engine::Scene, public IAnimateEnd, public IKelpRoomInfoMissionSink, public BackKeyHandler {
public:
    enum Mode { kModeNone = -1, kModeMatch = 10, kModeFishing = 11, kModePK = 12 };
    static constexpr int kPanelTag = 3;
    static constexpr int kPanelZ = 5;
    static constexpr float kFlyInInterval = 0.2f;
    static constexpr float kOffscreenX = 1280;

    static HallScene* create();
    bool init() override;
    ~HallScene() override;

    void onEnter() override;
    void onExit() override;

    void onBtnClick(engine::Button* button, engine::TouchEventType type);
    void onShowLayer(int mode);
    // The hall's own way to the fishing carousel (the same as its mode button).
    void onFightForYuanbao();
    void onRoomInfoFished() override;
    void onReturnClick(engine::Ref* object);
    void onShowDailySign(engine::Ref* object);
    void onAnimateEnd() override;
    bool handleBackKey() override;

    bool isTopLevel() const { return topLevel_; }
    int chosenMode() const { return mode_; }
    engine::Button* modeButton(int tag) const { return getChildByTag<engine::Button>(tag); }
    engine::Node* openPanel() const { return getChildByTag(kPanelTag); }
    UIDaySign* dailySignPanel() const { return dailySign_; }

private:
    void flyIn(float dt);
    void startFlyIn();
    void hideModeButtons();
    void showDailyPanels();
    void backToLogon(engine::Ref* button);

    int step_ = 0;
    bool topLevel_ = true;
    int mode_ = kModeNone;
    std::unique_ptr<KelpUpdateUserInfoMission> userInfo_;
    std::unique_ptr<KelpRoomInfoMission> roomInfo_;
    UIDaySign* dailySign_ = nullptr;  // a child while waiting to be shown
    ScreenSheets sheets_;
};
