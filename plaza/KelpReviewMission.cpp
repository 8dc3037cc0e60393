/*
 * Runs two requests that share one record, the device and user id, and differ in the sub command.
 * The public calls store the kind and start the mission, and the link event picks the sub command
 * from it. The read event goes by the packet's own sub command and updates the global user data
 * before anyone is told.
 */
#include "plaza/KelpReviewMission.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "net/codec/PacketAide.h"
#include "plaza/PlazaRecords.h"

using namespace kelp::plaza;

KelpReviewMission::KelpReviewMission(const char* host, int port)
    : CSocketMission(host != nullptr ? host : "", port) {}

KelpReviewMission::~KelpReviewMission() {
    if (isAlive()) stop();
    reviewSink = nullptr;
}

void KelpReviewMission::queryiOSEvaluteReq() {
    reviewKind = kQuery;
    start();
}

void KelpReviewMission::evaRewardReq() {
    reviewKind = kCollect;
    start();
}

void KelpReviewMission::onEventTCPSocketLink() {
    int sub = 0;
    // Without a kind, as before the first public call, nothing is sent.
    if (reviewKind == kQuery) sub = kSubQuery;
    else if (reviewKind == kCollect) sub = kSubCollect;
    else return;
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    unsigned char record[kDeviceUserSize] = {};
    PacketAide out(record, 0, sizeof record);
    writeDeviceUser(out, info != nullptr ? info->GetGlobalUserData()->dwUserID : 0);
    send(kMain, sub, record, out.getPosition());
}

void KelpReviewMission::onEventTCPSocketShut() {
    engine::logInfo("KelpReviewMission::onEventTCPSocketShut");
    if (isAlive()) stop();
}

void KelpReviewMission::onEventTCPSocketError(int) {
    engine::logInfo("KelpReviewMission::onEventTCPSocketError");
    if (isAlive()) stop();
}

bool KelpReviewMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain) return true;
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    if (sub == kSubQuery) {
        uint8_t state = 0;
        // A record that cannot be read leaves the user data unchanged, posts nothing and does not
        // stop the mission here.
        if (!readEvaluateState(data, size, state)) return false;
        // Must precede the notification, which carries no object: listeners have to find the state
        // in the user data.
        if (info != nullptr) info->GetGlobalUserData()->cbEvaluateState = state;
        engine::NotificationCenter::getInstance()->postNotification(kEvaluateShowNotify);
        if (isAlive()) stop();
    } else if (sub == kSubCollect) {
        EvaluateReward reward;
        if (!readEvaluateReward(data, size, reward)) return false;
        if (info != nullptr) {
            // The reward is an amount to add, not a new balance: 500 gold and a reward of 200 give
            // 700. The flag below replaces the old state.
            info->GetGlobalUserData()->lUserScore += reward.gold;
            info->GetGlobalUserData()->cbEvaluateState = reward.reviewFlag;
        }
        if (isAlive()) stop();
        if (reviewSink != nullptr) reviewSink->onEvaluateReward();
    }
    return true;
}
