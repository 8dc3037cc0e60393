/*
 * Keeps the scores and the end state of match and PK contests as their records arrive. Begin
 * records set the scores, end records set the flags, and a null record changes nothing.
 */
#include "game/panels/ContestPanels.h"

#include "engine/base/Log.h"

namespace kelp {

namespace {
// One count shared by every PkManager; a new contest does not reset it.
int g_pkRefusals = 0;
}

MatchManager* MatchManager::create() { return engine::createAutoreleased<MatchManager>(); }

void MatchManager::setMatchInfo(const CMD_S_MATCH_BEGIN* record) {
    if (record == nullptr) return;
    contestScore_ = record->nContestScore;
    bulletScore_ = record->nBulletScore;
    // Kept apart from bulletScore_ so that the opening number stays known once shots change the
    // other.
    startingBullets_ = record->nBulletScore;
}

void MatchManager::onMatchEnd(const CMD_S_MATCH_END* record) {
    if (record == nullptr || resultShown_) return;  // one result panel at a time
    resultShown_ = true;
}

PkManager* PkManager::create() { return engine::createAutoreleased<PkManager>(); }

void PkManager::onStartPk(const CMD_S_PK_BEGIN* record) {
    if (record == nullptr) return;
    bulletScore_ = record->nBulletScore;
    contestScore_ = record->nContestScore;
    ended_ = false;
}

void PkManager::onStopPk(const CMD_S_PK_END* record) {
    if (record == nullptr) return;
    ended_ = true;
    resultShown_ = true;
    // State 2 alone rules a rematch out.
    rematchPossible_ = record->wRematchState != 2;
}

void PkManager::onReqFailed() {
    ++g_pkRefusals;
    engine::logInfo("pk rematch refused");
}

int PkManager::refusals() { return g_pkRefusals; }

}  // namespace kelp
