/*
 * Sends the user id under a sub command that depends on the stored request kind, and passes
 * decoded answers to the sink. The public calls store the kind through request() and start the
 * mission; the link event later picks the sub command from it.
 */
#include "plaza/KelpDaySignMission.h"

#include "app/CGlobalUserInfo.h"
#include "net/codec/PacketAide.h"

using namespace kelp::plaza;

KelpDaySignMission::KelpDaySignMission() { useLogonServer(); }

KelpDaySignMission::KelpDaySignMission(const std::string& url, int port) : CSocketMission(url, port) {}

KelpDaySignMission::~KelpDaySignMission() {
    // The mission is stopped before the object's own part is gone, while its overrides can still
    // run.
    if (isAlive()) stop();
    daySignSink = nullptr;
}

void KelpDaySignMission::request(int32_t kind) {
    requestKind = kind;
    start();
}

void KelpDaySignMission::onGetDaySignInfo() { request(kSignInfo); }
void KelpDaySignMission::onSingByType(int) { request(kSignToday); }
void KelpDaySignMission::onSevenReceive() { request(kSevenDayBox); }

// The answer to each request carries the next number: 930 is answered by 931, 932 by 933 and 934
// by 935.
int KelpDaySignMission::requestSub() const {
    switch (requestKind) {
        case kSignInfo: return 930;
        case kSignToday: return 932;
        case kSevenDayBox: return 934;
        default: return -1;
    }
}

void KelpDaySignMission::onEventTCPSocketLink() {
    const int sub = requestSub();
    // An unknown kind sends nothing, although the connection is up.
    if (sub < 0) return;
    unsigned char buffer[64] = {};
    PacketAide out(buffer, 0, sizeof buffer);
    out.write4Byte(CGlobalUserInfo::GetInstance()->GetGlobalUserData()->dwUserID);
    send(kMain, sub, buffer, out.getPosition());
}

bool KelpDaySignMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    if (main != kMain || size <= 0 || daySignSink == nullptr) return true;
    if (sub == 931) {
        CMD_GET_SIGN_INFO_RET info;
        if (readSignInfo(data, size, info)) daySignSink->onSignInfoRes(&info);
    } else if (sub == 933 || sub == 935) {
        CMD_SIGN_ACK ack;
        // Both results reach the same callback; getRequestKind() tells the sink's owner which
        // request was stored last.
        if (readSignAck(data, size, ack)) daySignSink->onSignInGameRes(&ack);
    }
    return true;
}
