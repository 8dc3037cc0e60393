#include "plaza/KelpFreeGoldMission.h"

#include <cstdint>

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "net/codec/PacketAide.h"
#include "plaza/GameRecords.h"

using namespace kelp::plaza;

namespace {

constexpr int kMainLogon = 1;
constexpr int kMainService = 300;
constexpr int kSubEvaluate = 7;

// Wide enough for the largest request (the 94-byte device-and-user record).
constexpr int kRequestCapacity = 128;

uint32_t currentUserId() {
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    return info != nullptr ? info->GetGlobalUserData()->dwUserID : 0;
}

}  // namespace

KelpFreeGoldMission::KelpFreeGoldMission() {
    useLogonServer();
}

KelpFreeGoldMission::KelpFreeGoldMission(const std::string& host, int port) : CSocketMission(host, port) {}

KelpFreeGoldMission::~KelpFreeGoldMission() {
    if (isAlive()) stop();
    freeGoldSink = nullptr;
}

void KelpFreeGoldMission::request(int kind) {
    requestKind = kind;
    start();
}

void KelpFreeGoldMission::onGenerateCodeReq() { request(kGenerateCode); }
void KelpFreeGoldMission::onShareSucNotify(const int& value) {
    shareValue = value;
    request(kShareSucNotify);
}
void KelpFreeGoldMission::onGetShareTimes() { request(kGetShareTimes); }
void KelpFreeGoldMission::onReceiveAwark() { request(kReceiveAward); }
void KelpFreeGoldMission::onExchange(const int& code) {
    exchangeCode = code;
    request(kExchange);
}
void KelpFreeGoldMission::onVipRewardReq() { request(kVipReward); }
void KelpFreeGoldMission::onDailyRewark() { request(kDailyReward); }
void KelpFreeGoldMission::onQueryReceiveState() { request(kQueryReceiveState); }
void KelpFreeGoldMission::onEvaReward() { request(kEvaReward); }
void KelpFreeGoldMission::onShareInfo() { request(kShareInfo); }
void KelpFreeGoldMission::onShareAwards(const int& index) {
    shareAwardIndex = index;
    request(kShareAwards);
}

int KelpFreeGoldMission::buildRequest(unsigned char* buffer, int capacity, int* main, int* sub) const {
    PacketAide out(buffer, 0, capacity);
    const uint32_t userId = currentUserId();
    *main = kMainService;
    if (requestKind == kEvaReward) {
        engine::logInfo("iOS点赞");
        *main = kMainLogon;
        *sub = kSubEvaluate;
        writeDeviceUser(out, userId);
        return out.ok() ? out.getPosition() : -1;
    }
    out.write4Byte(userId);
    switch (requestKind) {
        case kGenerateCode: *sub = 260; break;
        case kShareSucNotify:
            *sub = 281;
            out.writeByte(static_cast<unsigned>(shareValue) & 0xFF);
            break;
        case kGetShareTimes: *sub = 277; break;
        case kReceiveAward: *sub = 275; break;
        case kExchange:
            *sub = 262;
            out.write4Byte(static_cast<unsigned>(exchangeCode));
            break;
        case kVipReward:
            *sub = 1;
            out.write4Byte(2);
            break;
        case kDailyReward:
            *sub = 1;
            out.write4Byte(1);
            break;
        case kQueryReceiveState: *sub = 2; break;
        case kShareInfo:
            engine::logInfo("获取分享信息");
            *sub = 283;
            break;
        case kShareAwards:
            *sub = 285;
            out.write4Byte(static_cast<unsigned>(shareAwardIndex));
            break;
        default: return -1;
    }
    return out.ok() ? out.getPosition() : -1;
}

void KelpFreeGoldMission::onEventTCPSocketLink() {
    unsigned char buffer[kRequestCapacity] = {};
    int main = 0;
    int sub = 0;
    const int size = buildRequest(buffer, sizeof buffer, &main, &sub);
    if (size >= 0) send(main, sub, buffer, size);
}

void KelpFreeGoldMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpFreeGoldMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

bool KelpFreeGoldMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    engine::logInfo("FreeGoldMission read... main=%d sub=%d", main, sub);
    if (main == kMainService) return onServiceAnswer(sub, data, size);
    if (main != kMainLogon || sub != kSubEvaluate) return false;
    PacketAide in = PacketAide::reader(data, size);
    if (!in.require(6)) return false;
    in.skip(1);
    const bool flag = in.readByte() != 0;
    const long long gold = static_cast<int32_t>(in.read4Byte());
    if (freeGoldSink != nullptr) freeGoldSink->onReceiveEvaReward(flag, gold);
    return true;
}

bool KelpFreeGoldMission::onServiceAnswer(int sub, void* data, int size) {
    PacketAide in = PacketAide::reader(data, size);
    IKelpFreeGoldMissionSink* sink = freeGoldSink;
    switch (sub) {
        case 201: {
            if (!in.require(12)) return false;
            const int a = static_cast<int>(in.read4Byte());
            const int b = static_cast<int>(in.read4Byte());
            const int c = static_cast<int>(in.read4Byte());
            if (sink == nullptr) return true;
            // The daily and VIP rewards share this answer: the request kind tells them apart.
            if (requestKind == kDailyReward) sink->onDailyReceiveRes(a, b, c);
            else if (requestKind == kVipReward) sink->onReceiveVipReward(a, b, c);
            return true;
        }
        case 202: {
            if (!in.require(4)) return false;
            const int state = static_cast<int>(in.read4Byte());
            if (sink != nullptr) sink->onDailyReceiveState(state);
            return true;
        }
        case 261: {
            if (!in.require(4)) return false;
            const int code = static_cast<int>(in.read4Byte());
            if (sink != nullptr) sink->onGetCodeSuccess(code);
            return true;
        }
        case 263: {
            if (!in.require(17)) return false;
            const int result = static_cast<int>(in.readByte());
            const long long value = in.read8Byte();
            const long long x = static_cast<int32_t>(in.read4Byte());
            const long long y = static_cast<int32_t>(in.read4Byte());
            if (sink != nullptr) sink->onExchangeRes(result, value, y, x);
            return true;
        }
        case 276: {
            if (!in.require(9)) return false;
            const int result = static_cast<int>(in.readByte());
            const long long gold = in.read8Byte();
            if (result == 0 && sink != nullptr) sink->onReceiveGoldRes(false, gold);
            return true;
        }
        case 278: {
            if (!in.require(2)) return false;
            const int times = static_cast<int>(in.read2Byte());
            engine::logInfo("get time:%d", times);
            if (sink != nullptr) sink->onGetShareTimesRes(times);
            return true;
        }
        case 282: {
            if (!in.require(1)) return false;
            const int result = static_cast<int>(in.readByte());
            if (result != 0) return true;
            if (!in.require(8)) return false;
            const long long gold = in.read8Byte();
            if (sink != nullptr) sink->onShareSucGoldRes(gold);
            return true;
        }
        case 284: {
            if (!in.require(4 + 4 * 4)) return false;
            const int count = static_cast<int>(in.read4Byte());
            int values[4];
            for (int& value : values) value = static_cast<int>(in.read4Byte());
            if (sink != nullptr) sink->onGetShareInfoRes(count, values);
            return true;
        }
        case 286: {
            if (!in.require(9)) return false;
            const int result = static_cast<int>(in.readByte());
            const long long gold = in.read8Byte();
            if (sink != nullptr) sink->onGetShareAwardRes(result, gold);
            return true;
        }
        default: return true;
    }
}
