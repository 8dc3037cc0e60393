/*
 * Requests the current user's figures, has the answer decoded straight into the global user data
 * and then posts one notification per displayed value. The values are posted from the user data,
 * not from the packet, so the decoding must come first. Any packet ends the mission, whether or
 * not it was the expected answer.
 */
#include "plaza/KelpUpdateUserInfoMission.h"

#include <cstdio>

#include "app/CGlobalUserInfo.h"
#include "app/MTData.h"
#include "engine/events/NotificationCenter.h"
#include "net/codec/PacketAide.h"
#include "plaza/UserDataRecords.h"

namespace {

void announce(const char* name, MTData* data) {
    engine::NotificationCenter::getInstance()->postNotification(name, data);
}

// Score, diamonds, vouchers and nick name travel as text in the fourth argument, the VIP rank as a
// number in the first; listeners must read the matching field.
void announceRefresh(const tagGlobalUserData& user) {
    announce(kUpdateScoreNotify, MTData::create(0, 0, 0, std::to_string(user.lUserScore)));
    announce(kUpdateDiamondNotify, MTData::create(0, 0, 0, std::to_string(user.lUserDiamond)));
    // Large enough for any 32-bit int: at most 11 characters, as in -2147483648, plus the
    // terminator.
    char vouchers[16];
    std::snprintf(vouchers, sizeof vouchers, "%d", static_cast<int>(user.dwPhoneBill));
    announce(kUpdatePhoneFeeNotify, MTData::create(0, 0, 0, vouchers));
    announce(kUpdateNickNameNotify, MTData::create(0, 0, 0, user.szNickName));
    announce(kUpdateVipNotify, MTData::create(user.dwVipLevel));
}

}  // namespace

KelpUpdateUserInfoMission::KelpUpdateUserInfoMission() {
    useLogonServer();
}

KelpUpdateUserInfoMission::KelpUpdateUserInfoMission(const std::string& url, int port)
    : CSocketMission(url, port) {}

KelpUpdateUserInfoMission::~KelpUpdateUserInfoMission() {
    if (isAlive()) stop();
}

void KelpUpdateUserInfoMission::onEventTCPSocketLink() {
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    unsigned char record[4] = {};
    PacketAide out(record, 0, sizeof record);
    // The two zeros mean no value follows the user id, so the record is exactly the 4 bytes of the
    // buffer. Without user info the id sent is 0.
    kelp::plaza::writeServiceRequest(out, {info != nullptr ? info->GetGlobalUserData()->dwUserID : 0, 0, 0});
    send(kMain, kSubRequest, record, out.getPosition());
}

void KelpUpdateUserInfoMission::onEventTCPSocketShut() {
    if (isAlive()) stop();
}

void KelpUpdateUserInfoMission::onEventTCPSocketError(int) {
    if (isAlive()) stop();
}

bool KelpUpdateUserInfoMission::onEventTCPSocketRead(int main, int sub, void* data, int size) {
    bool accepted = true;
    CGlobalUserInfo* info = CGlobalUserInfo::GetInstance();
    // Without user info there is nowhere to store the answer, so it is skipped and still counts as
    // accepted.
    if (main == kMain && sub == kSubAnswer && info != nullptr) {
        tagGlobalUserData* user = info->GetGlobalUserData();
        accepted = kelp::plaza::readUserRefresh(data, size, *user);
        if (accepted) announceRefresh(*user);
    }
    if (isAlive()) stop();
    return accepted;
}
