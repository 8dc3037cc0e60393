// Feeds one arbitrary answer to the read handler of a plaza mission, the way the socket engine
// hands it over, in a buffer of exactly the payload's size: every reader must stay inside it, and
// whatever the record, what reaches the profile and the sinks stays well formed (terminated texts,
// four share values).
//
// Input: [mission][main low][main high][sub low][sub high][payload…]. The missions are never
// connected, so their stop() calls do nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/CGlobalUserInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "plaza/BackPackMission.h"
#include "plaza/KelpBroadcastMission.h"
#include "plaza/KelpDaySignMission.h"
#include "plaza/KelpFreeGoldMission.h"
#include "plaza/KelpGameServerMission.h"
#include "plaza/KelpInsureMission.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/KelpLoginMission.h"
#include "plaza/KelpMailMission.h"
#include "plaza/KelpReqVisitorPwMission.h"
#include "plaza/KelpReviewMission.h"
#include "plaza/KelpRoomInfoMission.h"
#include "plaza/KelpUpdateUserInfoMission.h"

namespace {

// The search is bounded by the field's size, so a text that fills its array with no zero byte
// aborts here instead of sending a string function past the end.
void checkTerminated(const char* field, std::size_t size) {
    if (memchr(field, 0, size) == nullptr) std::abort();
}

// Looks at the profile's own arrays rather than at what a sink received, so it also covers a
// handler that writes the profile without calling any sink.
void checkProfile() {
    const tagGlobalUserData& u = *CGlobalUserInfo::GetInstance()->GetGlobalUserData();
    checkTerminated(u.szAccounts, sizeof u.szAccounts);
    checkTerminated(u.szNickName, sizeof u.szNickName);
    checkTerminated(u.szPassword, sizeof u.szPassword);
    checkTerminated(u.szExtraText, sizeof u.szExtraText);
    checkTerminated(u.szUserText, sizeof u.szUserText);
    const tagIndividualUserData& i = *CGlobalUserInfo::GetInstance()->GetIndividualUserData();
    checkTerminated(i.szInsurePass, sizeof i.szInsurePass);
}

// For texts whose buffer size is unknown here: strlen has to walk to the terminator, so a memory
// checker can see a walk that leaves the buffer. A null pointer aborts.
void touch(const char* text) {
    if (text == nullptr) std::abort();
    // Volatile keeps the compiler from dropping a length nobody uses, and the read with it.
    volatile std::size_t length = std::strlen(text);
    (void)length;
}

// One object stands behind the missions' sink interfaces. Callbacks that carry a pointer or a
// record read it through; those with only numbers or nothing have nothing to check.
struct Sinks : IKelpBalancerMissionSink, IKelpLoginMissionSink, IKelpReqVisitorPwMissionSink,
               IKelpRoomInfoMissionSink, IKelpGameServerMissionSink, IKelpFreeGoldMissionSink,
               IKelpReviewMissionSink, IKelpBroadcastMissionSink, IKelpInsureMissionSink,
               IKelpMailMissionSink, IKelpDaySignMissionSink, IBackPackSink {
    void onBalancerResult(const char* address, int) override { touch(address); }
    void onReconnect() override {}
    void onGPLoginSuccess() override {}
    void onGPLoginComplete() override {}
    void onGPLoginFailure(int, const char* message) override { touch(message); }
    void onGPError(int) override {}
    void onReqResult() override {}
    void onRoomInfoFished() override {}
    void onAddrPortCallBack(const char* address, int, int) override { touch(address); }
    void onReqShut() override {}
    void onGetShareInfoRes(int, const int* values) override {
        // Reads all four entries, so an array shorter than that shows up as a bad read.
        volatile int sum = values[0] + values[1] + values[2] + values[3];
        (void)sum;
    }
    void onEvaluateReward() override {}
    void onBroadcastCallBack(int, int, int, const char* text) override { touch(text); }
    void onInsureSuccess(int, const char* message) override { touch(message); }
    void onInsureFailure(int, const char* message) override { touch(message); }
    void onMailListItemResult(const MailItem& item) override {
        // These arrays have a known size, so the bounded check is used in place of touch().
        checkTerminated(item.szFirstText, sizeof item.szFirstText);
        checkTerminated(item.szTimeText, sizeof item.szTimeText);
        checkTerminated(item.szTitle, sizeof item.szTitle);
    }
    void onMailContentRes(const unsigned char* data, int size) override {
        // The record is handed over as it came: every byte of it is readable.
        volatile unsigned sum = 0;
        // The sum is unsigned, so it may wrap harmlessly; a size of zero reads nothing.
        for (int i = 0; i < size; ++i) sum = sum + data[i];
    }
};

// The sinks member is declared before the missions, so it is built first and would be destroyed
// last, outliving the missions that are given its address.
struct Missions {
    Sinks sinks;
    KelpLoadBalancerMission balancer{"127.0.0.1", 1};
    KelpLoginMission login{"127.0.0.1", 1};
    KelpReqVisitorPwMission visitorPassword{"127.0.0.1", 1};
    KelpUpdateUserInfoMission refresh{"127.0.0.1", 1};
    KelpRoomInfoMission rooms{"127.0.0.1", 1};
    KelpGameServerMission gameServer{"127.0.0.1", 1};
    KelpFreeGoldMission freeGold{"127.0.0.1", 1};
    KelpReviewMission review{"127.0.0.1", 1};
    KelpBroadcastMission broadcast{"127.0.0.1", 1};
    KelpInsureMission insure{"127.0.0.1", 1};
    KelpMailMission mail{"127.0.0.1", 1};
    KelpDaySignMission daySign{"127.0.0.1", 1};
    BackPackMission backpack{"127.0.0.1", 1};

    Missions() {
        balancer.setIBalancerSink(&sinks);
        login.setMissionSink(&sinks);
        visitorPassword.setMissionSink(&sinks);
        rooms.setMissionSink(&sinks);
        gameServer.setMissionSink(&sinks);
        freeGold.setMissionSink(&sinks);
        review.setMissionSink(&sinks);
        broadcast.setMissionSink(&sinks);
        insure.setMissionSink(&sinks);
        mail.setMissionSink(&sinks);
        daySign.setMissionSink(&sinks);
        backpack.setBackPackSink(&sinks);
    }
    // The modulus must equal the length of the array, and the order decides what an input's first
    // byte means: 15 gives 15 % 13 = 2, visitorPassword. Reordering the entries makes saved inputs
    // reach other missions.
    CSocketMission* pick(unsigned which) {
        CSocketMission* all[] = {&balancer, &login, &visitorPassword, &refresh, &rooms,   &gameServer, &freeGold,
                                 &review,   &broadcast, &insure,       &mail,    &daySign, &backpack};
        return all[which % 13];
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the whole run, so whatever a mission remembers from
    // one record is still there for the next input.
    static Missions* missions = [] {
        engine::setMinimumLogLevel(engine::LogLevel::Error);
        return new Missions();
    }();
    // Five header bytes are needed; exactly five is a valid record with an empty payload. The
    // subtraction of 5 below relies on this check, since size is unsigned and would wrap.
    if (size < 5) return 0;
    // Low byte first: bytes 2 and 1 give 2 | (1 << 8) = 258.
    const int main = data[1] | (data[2] << 8);
    const int sub = data[3] | (data[4] << 8);
    // Longer inputs are cut, not rejected: 20000 bytes leave 19995, which becomes 16376.
    const int payloadSize = static_cast<int>(size - 5 > 16376 ? 16376 : size - 5);
    // An empty payload still gets a one-byte buffer, while the handler is told the size is 0.
    std::unique_ptr<unsigned char[]> payload(new unsigned char[payloadSize > 0 ? payloadSize : 1]);
    if (payloadSize > 0) std::memcpy(payload.get(), data + 5, static_cast<std::size_t>(payloadSize));
    // The handler's answer is ignored: accepting or refusing the record are both fine, and the
    // checks below run either way.
    missions->pick(data[0])->onEventTCPSocketRead(main, sub, payload.get(), payloadSize);
    checkProfile();
    // Emptied after every input, so that objects left in the pool do not pile up over the run.
    engine::AutoreleasePool::current().clear();
    return 0;
}
