// The match room's panels: MatchManager, the match's plate, its "time almost up" banner and
// last-seconds countdown, and the result panel CompetitionAchievementNode with the ranking, the
// comment on the score and the choices (play again, a new match, back to the match list).
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/ContestRecords.h"

namespace engine {
class Button;
class Label;
class Sprite;
}

namespace kelp {

class BrandNode;

class CompetitionAchievementNode : public engine::Node {
public:
    enum Tag {
        kResultRetry = 3,
        kAgain = 5,
        kQuit = 6,
        kValue4 = 7,
        kValue5 = 8,
        kFinalScore = 9,
        kRanking = 10,
        kResultNewMatch = 11,
        kStart = 12,
        kComment = 13
    };

    static CompetitionAchievementNode* create();
    bool init() override;

    void setStartingBullets(int bullets) { startingBullets_ = bullets; }
    void setResult(const CMD_S_MATCH_END& record);
    // Layout 1: the new-match layout; anything else the retry layout.
    void onShow(int layout);

    // The comment picture's number for a final score against the starting bullets.
    static int CommentFor(int finalScore, int startingBullets);

    void onStart(engine::Button*);
    void onAgain(engine::Button*);
    void onQuit(engine::Button*);

private:
    engine::Label* addFigure(int tag, const std::string& text, float x, float y);

    int finalScore_ = 0;
    int values_[4] = {0, 0, 0, 0};  // values 2 to 5 of the match end
    int startingBullets_ = 1;
};

class MatchManager : public engine::Node {
public:
    enum Tag { kTimeAlmostUp = 0, kCountdownDigit = 1, kFinal = 2, kResult = 3 };

    static MatchManager* create();
    ~MatchManager() override;
    bool init() override;

    void setMatchInfo(const CMD_S_MATCH_BEGIN* record);
    void onMatchEnding();
    void onMatchEnd(const CMD_S_MATCH_END* record);
    void onRetrySucceed();
    void onRetryFailed(int result);
    void onUpdateBulletScore(int score);
    int onGetBulletScore() const;
    void onUpdateMatchScore(int score);
    // "ON_MATCH_COUNTER": the seconds left, in the first number.
    void onMatchCounting(engine::Ref* data);

    // Set from creation and by the match end; cleared by the match begin.
    void setEnded(bool ended) { ended_ = ended; }
    bool isEnded() const { return ended_; }
    int startingBullets() const { return startingBullets_; }
    int countdown() const { return countdown_; }
    BrandNode* plate() const { return plate_; }
    CompetitionAchievementNode* resultPanel() const;

private:
    BrandNode* plate_ = nullptr;  // children
    engine::Sprite* timeAlmostUp_ = nullptr;
    engine::Sprite* digit_ = nullptr;
    engine::Sprite* final_ = nullptr;
    int startingBullets_ = 1;
    int countdown_ = 0;
    bool ended_ = true;
};

}  // namespace kelp
