// The contest panels of match rooms (MatchManager) and PK rooms (PkManager): the game controller
// routes the contest records to them, firing debits and reads their bullet score, catching adds
// to their contest score. Today they keep those scores and the contest state; their plates,
// clocks and result panels come with the contest screens.
#pragma once

#include "engine/scene/Node.h"
#include "game/protocol/ContestRecords.h"

#include <cstdint>

namespace kelp {

class MatchManager : public engine::Node {
public:
    static MatchManager* create();

    void setMatchInfo(const CMD_S_MATCH_BEGIN* record);
    void onMatchEnding() { ++endingNotices_; }
    void onMatchEnd(const CMD_S_MATCH_END* record);
    void onRetrySucceed() { resultShown_ = false; }
    void onRetryFailed(int result) { lastRetryFailure_ = result; }
    void onUpdateBulletScore(int score) { bulletScore_ = score; }
    int onGetBulletScore() const { return bulletScore_; }
    void onUpdateMatchScore(int score) { contestScore_ = score; }

    // Set from creation and by the match end; cleared by the match begin.
    void setEnded(bool ended) { ended_ = ended; }
    bool isEnded() const { return ended_; }
    int contestScore() const { return contestScore_; }
    int startingBullets() const { return startingBullets_; }
    bool isResultShown() const { return resultShown_; }
    int lastRetryFailure() const { return lastRetryFailure_; }
    int endingNotices() const { return endingNotices_; }

private:
    int bulletScore_ = 0;
    int contestScore_ = 0;
    int startingBullets_ = 1;
    bool ended_ = true;
    bool resultShown_ = false;
    int lastRetryFailure_ = 0;
    int endingNotices_ = 0;
};

class PkManager : public engine::Node {
public:
    static PkManager* create();

    void onStartPk(const CMD_S_PK_BEGIN* record);
    void onPkBeginCounting() { ++countIns_; }
    void onStopPk(const CMD_S_PK_END* record);
    // The rematch offer of the other player, open for `seconds`.
    void onReqPk(int seconds) { offerSeconds_ = seconds; }
    void onReqSuccess() { resultShown_ = false; }
    // A refused rematch request: a toast, whichever panel is up.
    static void onReqFailed();
    void onUserLeave() { rematchPossible_ = false; }
    void onUpdateBulletScore(int score) { bulletScore_ = score; }
    int onGetBulletScore() const { return bulletScore_; }
    void onUpdateFishScore(int score) { contestScore_ = score; }
    void setProgress(float progress) { progress_ = progress; }

    bool isEnded() const { return ended_; }
    int contestScore() const { return contestScore_; }
    float progress() const { return progress_; }
    bool isResultShown() const { return resultShown_; }
    bool isRematchPossible() const { return rematchPossible_; }
    int offerSeconds() const { return offerSeconds_; }
    int countIns() const { return countIns_; }
    static int refusals();

private:
    int bulletScore_ = 0;
    int contestScore_ = 0;
    float progress_ = 0.5f;
    bool ended_ = false;
    bool resultShown_ = false;
    bool rematchPossible_ = true;
    int offerSeconds_ = 0;
    int countIns_ = 0;
};

}  // namespace kelp
