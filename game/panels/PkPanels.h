// The PK room's panels: PkManager, the duel's plate, its count-in and last-seconds countdown, the
// tug-of-war bar CompetitionProgressBarNode (the lower player's share of the two scores), the
// result panel BattleSettleNode with the rematch and leave choices, the rematch offer and the way
// back to the PK list.
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/ContestRecords.h"

#include <string>

namespace engine {
class Button;
class CharMapLabel;
class Label;
class ProgressTimer;
class Sprite;
}

namespace kelp {

class BrandNode;

class CompetitionProgressBarNode : public engine::Node {
public:
    enum Tag { kBar = 1, kUpperFace = 2, kLowerFace = 3, kBlueMarker = 4, kRedMarker = 5, kFrame = 7 };

    static CompetitionProgressBarNode* create();
    bool init() override;

    void setPercent(float percent) { percent_ = percent; }
    float percent() const { return percent_; }
    void setUpFace(const std::string& picture) { upperFace_ = picture; }
    void setDownFace(const std::string& picture) { lowerFace_ = picture; }
    // Shows the bar at its percent (0 or less, or 100 or more, is taken as 50).
    void show();

private:
    float markerY(float offset) const;

    float percent_ = 50;
    std::string upperFace_ = "face_1.png";
    std::string lowerFace_ = "face_1.png";
    engine::ProgressTimer* bar_ = nullptr;  // children, made on the first show
    engine::Sprite* upper_ = nullptr;
    engine::Sprite* lower_ = nullptr;
    engine::Sprite* blue_ = nullptr;
    engine::Sprite* red_ = nullptr;
};

class BattleSettleNode : public engine::Node {
public:
    enum Tag {
        kContinue = 1,
        kVersusOthers = 2,
        kRevenge = 3,
        kVersusOthers2 = 4,
        kFirstScore = 5,
        kSecondScore = 6,
        kUpperFace = 7,
        kLowerFace = 8,
        kLowerName = 9,
        kUpperName = 10,
        kBackground = 11
    };

    static BattleSettleNode* create();
    bool init() override;

    void setScores(int first, int second) {
        firstScore_ = first;
        secondScore_ = second;
    }
    void setUpFace(const std::string& picture) { upperFace_ = picture; }
    void setDownFace(const std::string& picture) { lowerFace_ = picture; }
    void setUpName(const std::string& name) { upperName_ = name; }
    void setDownName(const std::string& name) { lowerName_ = name; }
    void setFirstChair(bool first) { firstChair_ = first; }
    bool isFirstChair() const { return firstChair_; }
    bool isRequestSent() const { return requestSent_; }

    void onShow();
    void hide();
    // No rematch: only the player's own Versus others stays enabled.
    void setDisablePk();
    // Every button off while a rematch offer is open.
    void disableAll();

    engine::Button* button(int tag) const;

private:
    void onRematch(engine::Button*);
    void onVersusOthers(engine::Button*);

    int firstScore_ = 0;
    int secondScore_ = 0;
    std::string upperFace_ = "face_1.png";
    std::string lowerFace_ = "face_1.png";
    std::string upperName_;
    std::string lowerName_;
    bool requestSent_ = false;  // for the visit
    bool firstChair_ = false;
    bool built_ = false;
};

class PkManager : public engine::Node {
public:
    enum Tag { kCountdownDigit = 0, kFinal = 1, kShield = 2, kReturn = 3, kOffer = 10 };
    static constexpr const char* kAnswerNotice = "ON_PK_REQ_RESP";

    static PkManager* create();
    ~PkManager() override;
    bool init() override;

    void onStartPk(const CMD_S_PK_BEGIN* record);
    void onPkBeginCounting();
    void onStopPk(const CMD_S_PK_END* record);
    // The other player asks for a rematch; the offer stays open `seconds`.
    void onReqPk(int seconds);
    void onReqSuccess();
    static void onReqFailed();
    void onUserLeave();
    void onUpdateBulletScore(int score);
    int onGetBulletScore() const;
    void onUpdateFishScore(int score);
    // The lower player's share of the scores, 0 … 1.
    void setProgress(float progress);
    void setUpFaceID(int face);
    void setDwFaceID(int face);
    void onShowShieldLayer();
    void onHideShieldLayer();
    // "ON_PK_COUNTER": the seconds left, in the first number.
    void onPkEndCounting(engine::Ref* data);
    // "ON_PK_REQ_RESP": the answer to a rematch offer in the first number (0 or 2 refused).
    void onPkReqResponse(engine::Ref* data);
    void onReturn(engine::Button*);

    bool isEnded() const { return ended_; }
    int countdown() const { return countdown_; }
    BrandNode* plate() const { return plate_; }
    CompetitionProgressBarNode* progressBar() const { return bar_; }
    BattleSettleNode* resultPanel() const { return result_; }

private:
    void countIn();

    BrandNode* plate_ = nullptr;  // children
    CompetitionProgressBarNode* bar_ = nullptr;
    BattleSettleNode* result_ = nullptr;
    engine::Sprite* digit_ = nullptr;
    engine::Sprite* final_ = nullptr;
    int countdown_ = 0;
    bool ended_ = false;
};

}  // namespace kelp
