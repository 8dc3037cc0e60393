// UIDaySign: the daily sign-in panel: a month grid of 30 day boxes (six rows of five, the coin
// reward of each column under its box, a stamp on the days signed), today's box enabled and
// pulsing, and the seven-day box, open once the player has signed seven days in a row. It owns
// its sign-in mission and asks for the sign-in information when it comes on screen.
//
// Opening from the hall: the header button puts `UIDaySign::create()` on the running scene at z
// 5000 (centred at (640, 360)). On the hall's first entry after a logon the hall makes it at scale
// 0 with setOpenedByHall(1): the panel then posts "SHOW_DAILY_SIGN" when the player can sign in
// today (the hall shows it), and removes itself otherwise.
#pragma once

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/TableView.h"
#include "plaza/KelpDaySignMission.h"
#include "view/ui/BackKeyHandler.h"
#include "view/ui/PanelParts.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace engine {
class Label;
}

inline constexpr const char* kShowDailySignNotify = "SHOW_DAILY_SIGN";

class UIDaySign : public engine::Node,
                  public engine::TableViewDataSource,
                  public engine::TableViewDelegate,
                  public IKelpDaySignMissionSink,
                  public BackKeyHandler {
public:
    static constexpr int kRows = 6;
    static constexpr int kColumns = 5;
    static constexpr int kCloseZOrder = 100;
    static constexpr int kPulseTag = 7001;
    static constexpr const char* kSheet = "ui/hall_scene/sign/sign.plist";
    static constexpr const char* kFont = "Aril";
    static const int kDayRewards[kColumns];

    static UIDaySign* create();
    bool init() override;
    ~UIDaySign() override;

    void onEnter() override;
    void onExit() override;
    bool handleBackKey() override;

    void setOpenedByHall(uint8_t opened) { openedByHall_ = opened; }
    // Called once, as the panel removes itself (its close button, the back key, or a hall-made
    // panel on a day without a sign-in).
    void setOnClose(std::function<void()> callback) { onClose_ = std::move(callback); }
    uint8_t isOpenedByHall() const { return openedByHall_; }

    int getHighlightedDay() const { return highlightedDay_; }
    int getConsecutiveDays() const { return consecutiveDays_; }
    int getMonthDays() const { return monthDays_; }
    engine::Button* getSevenDayButton() const { return sevenDayButton_; }
    engine::Label* getConsecutiveLabel() const { return consecutiveLabel_; }
    engine::Label* getMonthLabel() const { return monthLabel_; }
    engine::TableView* getTable() const { return table_; }
    engine::Button* getCloseButton() const { return close_; }
    // The day box button of index d (0-29), when its row is shown.
    engine::Button* getDayButton(int day) const;

    void onDayReceiveClicked(engine::Button* button);
    void onSevenReceiveClicked();

    void onSignInfoRes(CMD_GET_SIGN_INFO_RET* info) override;
    void onSignInGameRes(CMD_SIGN_ACK* ack) override;

    std::size_t numberOfCells(engine::TableView* table) override;
    engine::Size cellSize(engine::TableView* table) override;
    engine::TableViewCell* cellAt(engine::TableView* table, std::size_t index) override;
    void cellTouched(engine::TableView*, engine::TableViewCell*) override {}

private:
    void showConsecutiveDays(int days, float pulseStep);
    void showMonthDays(int days);
    void close();

    PanelSheet sheet_{kSheet};
    std::unique_ptr<KelpDaySignMission> mission_;
    engine::Label* consecutiveLabel_ = nullptr;  // children
    engine::Label* monthLabel_ = nullptr;
    engine::TableView* table_ = nullptr;
    engine::Button* sevenDayButton_ = nullptr;
    engine::Button* close_ = nullptr;
    int highlightedDay_ = 0;
    int consecutiveDays_ = 0;
    int monthDays_ = 0;
    uint8_t openedByHall_ = 0;
    bool signing_ = false;  // a sign-in waits for its answer
    std::function<void()> onClose_;
};
