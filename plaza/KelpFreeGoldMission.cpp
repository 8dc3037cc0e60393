/*
 * Sends small reward requests to the plaza and turns the answers into sink calls. A request method
 * stores its argument and kind and starts the mission; the link callback then builds the record
 * from those fields, so they must be set before the start. There is one slot for the kind and one
 * per argument, so a later request overwrites an earlier one. The kind is needed again on reading,
 * because two of the requests get the same answer sub. Answers are decoded first and offered to
 * the sink second, and reading one does not close the connection.
 */
#include "plaza/KelpFreeGoldMission.h"

#include <cstdint>

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "net/codec/PacketAide.h"
#include "plaza/PlazaRecords.h"

using namespace kelp::plaza;

namespace {

// Wide enough for the largest request (the 94-byte device-and-user record).
constexpr int kRequestCapacity = 128;

// Gives 0 when there is no user info object; the request is then still built, with user id 0.
uint32_t currentUserId() {
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    return info != nullptr ? info->GetGlobalUserData()->dwUserID : 0;
}

}  // namespace

KelpFreeGoldMission::KelpFreeGoldMission() {
    useLogonServer();
}

KelpFreeGoldMission::KelpFreeGoldMission(const std::string& host, int port) : CSocketMission(host, port) {}

// The sink is not owned: the pointer is dropped here and nothing is deleted.
KelpFreeGoldMission::~KelpFreeGoldMission() {
    if (isAlive()) stop();
    freeGoldSink = nullptr;
}

// The kind, like the argument stored by the caller, has to be in place before start(), since
// onEventTCPSocketLink() reads both when it builds the record.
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

// Picks main and sub for the stored kind and writes the payload, returning its length. An unknown
// kind or a record that leaves the writer not ok gives -1. In that case *main may already have
// been set, so callers must look at the result before using the commands.
int KelpFreeGoldMission::buildRequest(unsigned char* buffer, int capacity, int* main, int* sub) const {
    PacketAide out(buffer, 0, capacity);
    const uint32_t userId = currentUserId();
    *main = kMainService;
    // The praise reward differs from the other kinds in both its main command and its record, so
    // it is finished here, before the common service record is set up.
    if (requestKind == kEvaReward) {
        engine::logInfo("iOS点赞");
        *main = kMainLogon;
        *sub = kSubEvaluateReward;
        writeDeviceUser(out, userId);
        return out.ok() ? out.getPosition() : -1;
    }
    // Kinds without an argument send this record as it is, with a value width of 0.
    ServiceRequest request{userId, 0, 0};
    // Sets the width together with the value. The cast keeps the bits of a negative number: -1
    // becomes 0xFFFFFFFF.
    auto withValue = [&](int bytes, int value) {
        request.valueBytes = bytes;
        request.value = static_cast<uint32_t>(value);
    };
    switch (requestKind) {
        case kGenerateCode: *sub = kSubGenerateCode; break;
        case kShareSucNotify:
            *sub = kSubShareDone;
            // The share value is given a width of one byte, while the other values here take four.
            withValue(1, shareValue);
            break;
        case kGetShareTimes: *sub = kSubShareTimes; break;
        case kReceiveAward: *sub = kSubReceiveAward; break;
        case kExchange:
            *sub = kSubExchange;
            withValue(4, exchangeCode);
            break;
        case kVipReward:
            *sub = kSubReward;
            // VIP and daily reward use the same sub command; the value tells them apart, 2 for VIP
            // and 1 for daily.
            withValue(4, 2);
            break;
        case kDailyReward:
            *sub = kSubReward;
            withValue(4, 1);
            break;
        case kQueryReceiveState: *sub = kSubReceiveState; break;
        case kShareInfo:
            engine::logInfo("获取分享信息");
            *sub = kSubShareInfo;
            break;
        case kShareAwards:
            *sub = kSubShareAward;
            withValue(4, shareAwardIndex);
            break;
        // The initial kind -1 ends here, so a link that comes up before any request sends nothing.
        default: return -1;
    }
    writeServiceRequest(out, request);
    return out.ok() ? out.getPosition() : -1;
}

void KelpFreeGoldMission::onEventTCPSocketLink() {
    unsigned char buffer[kRequestCapacity] = {};
    int main = 0;
    int sub = 0;
    const int size = buildRequest(buffer, sizeof buffer, &main, &sub);
    // Only a negative size suppresses the send; the commands are valid whenever the size is not
    // negative.
    if (size >= 0) send(main, sub, buffer, size);
}

void KelpFreeGoldMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpFreeGoldMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

// Routes by main command. Service answers go to onServiceAnswer(); on the logon main just the
// praise answer is known, and anything else returns false, as does a record that cannot be read.
bool KelpFreeGoldMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    engine::logInfo("FreeGoldMission read... main=%d sub=%d", main, sub);
    if (main == kMainService) return onServiceAnswer(sub, data, size);
    if (main != kMainLogon || sub != kSubEvaluateReward) return false;
    EvaluateReward reward;
    if (!readEvaluateReward(data, size, reward)) return false;
    if (freeGoldSink != nullptr) freeGoldSink->onReceiveEvaReward(reward.freeGoldFlag != 0, reward.gold);
    return true;
}

// Decodes the record of each known sub before looking at the sink, so a malformed answer returns
// false even when nobody listens, and a good one returns true even when it is not passed on.
bool KelpFreeGoldMission::onServiceAnswer(int sub, void* data, int size) {
    IKelpFreeGoldMissionSink* sink = freeGoldSink;
    switch (sub) {
        case kSubRewardAnswer: {
            RewardAnswer answer;
            if (!readRewardAnswer(data, size, answer)) return false;
            if (sink == nullptr) return true;
            // The daily and VIP rewards share this answer: the request kind tells them apart.
            if (requestKind == kDailyReward) sink->onDailyReceiveRes(answer.a, answer.b, answer.c);
            else if (requestKind == kVipReward) sink->onReceiveVipReward(answer.a, answer.b, answer.c);
            // If the kind has changed to something else since the reward was requested, neither
            // branch above runs: the answer counts as handled but reaches no callback.
            return true;
        }
        case kSubReceiveStateAnswer: {
            int32_t state = 0;
            if (!readServiceValue(data, size, state)) return false;
            if (sink != nullptr) sink->onDailyReceiveState(state);
            return true;
        }
        case kSubGenerateCodeAnswer: {
            int32_t code = 0;
            if (!readServiceValue(data, size, code)) return false;
            if (sink != nullptr) sink->onGetCodeSuccess(code);
            return true;
        }
        case kSubExchangeAnswer: {
            ExchangeAnswer answer;
            if (!readExchangeAnswer(data, size, answer)) return false;
            const long long x = answer.x;
            const long long y = answer.y;
            // y is passed ahead of x, so a sink has to read its last two arguments in that order.
            if (sink != nullptr) sink->onExchangeRes(answer.result, answer.value, y, x);
            return true;
        }
        case kSubReceiveAwardAnswer: {
            ResultAndGold answer;
            if (!readResultAndGold(data, size, answer)) return false;
            // A result other than 0 is not reported to the sink, yet still counts as handled. The
            // first argument is false on this path, whatever the answer holds.
            if (answer.result == 0 && sink != nullptr) sink->onReceiveGoldRes(false, answer.gold);
            return true;
        }
        case kSubShareTimesAnswer: {
            uint16_t times = 0;
            if (!readShareTimes(data, size, times)) return false;
            engine::logInfo("get time:%d", static_cast<int>(times));
            if (sink != nullptr) sink->onGetShareTimesRes(times);
            return true;
        }
        case kSubShareDoneAnswer: {
            ResultAndGold answer;
            if (!readShareDoneAnswer(data, size, answer)) return false;
            // Without gold in the answer the sink hears nothing about the share.
            if (answer.hasGold && sink != nullptr) sink->onShareSucGoldRes(answer.gold);
            return true;
        }
        case kSubShareInfoAnswer: {
            ShareInfo info;
            if (!readShareInfo(data, size, info)) return false;
            // The sink gets a pointer to this local array, so it must copy whatever it wants to
            // keep after the callback.
            int values[4];
            for (int i = 0; i < 4; ++i) values[i] = info.values[i];
            if (sink != nullptr) sink->onGetShareInfoRes(info.count, values);
            return true;
        }
        case kSubShareAwardAnswer: {
            ResultAndGold answer;
            if (!readResultAndGold(data, size, answer)) return false;
            // Unlike the receive-award answer above, this one is passed on with any result, so the
            // sink has to check it.
            if (sink != nullptr) sink->onGetShareAwardRes(answer.result, answer.gold);
            return true;
        }
        // Unknown subs of the service main are ignored and count as handled.
        default: return true;
    }
}
