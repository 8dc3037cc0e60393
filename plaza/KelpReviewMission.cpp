#include "plaza/KelpReviewMission.h"

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "engine/events/NotificationCenter.h"
#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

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
    PacketAide in = PacketAide::reader(data, size);
    if (sub == kSubQuery) {
        if (!in.require(1)) return false;
        const uint8_t state = static_cast<uint8_t>(in.readByte());
        if (info != nullptr) info->GetGlobalUserData()->cbEvaluateState = state;
        engine::NotificationCenter::getInstance()->postNotification(kEvaluateShowNotify);
        if (isAlive()) stop();
    } else if (sub == kSubCollect) {
        if (!in.require(6)) return false;
        const uint8_t flag = static_cast<uint8_t>(in.readByte());
        in.skip(1);
        const int32_t gold = static_cast<int32_t>(in.read4Byte());
        if (info != nullptr) {
            info->GetGlobalUserData()->lUserScore += gold;
            info->GetGlobalUserData()->cbEvaluateState = flag;
        }
        if (isAlive()) stop();
        if (reviewSink != nullptr) reviewSink->onEvaluateReward();
    }
    return true;
}
