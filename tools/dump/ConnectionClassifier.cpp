/*
 * Tells room, plaza and balancer connections apart by main and sub number and, where services
 * share these, by payload size. kindShownBy judges one record by the side that sent it. observe()
 * applies that judgement to a connection's records in turn until one is telling, and the kind then
 * stays fixed. Unknown is no verdict: it leaves the question open for the next record.
 */
#include "tools/dump/ConnectionClassifier.h"

#include "game/protocol/GameCommands.h"
#include "plaza/KelpLoadBalancerMission.h"
#include "plaza/PlazaRecords.h"
#include "plaza/UserDataRecords.h"
#include "room/RoomRecords.h"

namespace kelp::dump {

namespace {

constexpr auto Unknown = ConnectionKind::Unknown;
constexpr auto Balancer = ConnectionKind::Balancer;
constexpr auto Plaza = ConnectionKind::Plaza;
constexpr auto Room = ConnectionKind::Room;

ConnectionKind fromClient(int main, int sub, int size) {
    switch (main) {
        case room::MDM_GR_LOGON:  // 1
            if (sub == room::SUB_GR_LOGON_USERID) return size == room::kLogonRecordSize ? Room : Plaza;
            return Plaza;
        case room::MDM_GR_USER:  // 3
            if (sub == KelpLoadBalancerMission::kSubRequest) return size == 0 ? Balancer : Room;
            if (sub == room::SUB_GR_USER_QUICK_SIT) return Room;
            return Plaza;
        case room::MDM_GR_TABLE:  // 300
            return sub == room::SUB_GR_USER_SITDOWN || sub == room::SUB_GR_TABLE_REQUEST ? Room : Plaza;
        case room::MDM_GF_FRAME:
        case MDM_GF_GAME_RECORDS: return Room;
        default: return Unknown;
    }
}

ConnectionKind fromServer(int main, int sub, int size) {
    switch (main) {
        case room::MDM_GR_LOGON:  // 1
            // These numbers are used by more than one service, so the payload size decides: an
            // exact size here, a minimum for the logon success, an empty payload for the logon
            // finish.
            if (sub == room::SUB_GR_CANNON_INFO) return size == room::kCannonTableSize ? Room : Plaza;
            if (sub == room::SUB_GR_LOGON_SUCCESS) return size >= plaza::kLoginSuccessFixedSize ? Plaza : Room;
            if (sub == room::SUB_GR_LOGON_FINISH) return size == 0 ? Room : Plaza;
            if (sub == plaza::kSubEvaluateQuery || sub == plaza::kSubEvaluateReward) return Plaza;
            return Unknown;
        case room::MDM_GR_USER:  // 3
            // Tested before the range below, which would claim the answer for the room if its
            // number lay inside.
            if (sub == KelpLoadBalancerMission::kSubAnswer) return Balancer;
            if (sub >= room::SUB_GR_USER_ENTER && sub <= room::SUB_GR_REQUEST_FAILURE) return Room;
            return Plaza;
        case room::MDM_GR_TABLE:  // 300
            return sub >= room::SUB_GR_TABLE_RANGE && sub <= room::SUB_GR_TABLE_REQUEST ? Room : Plaza;
        case room::MDM_GF_FRAME:
        case MDM_GF_GAME_RECORDS: return Room;
        default: return Unknown;
    }
}

}  // namespace

ConnectionKind kindShownBy(Direction direction, int main, int sub, int size) {
    return direction == Direction::ClientToServer ? fromClient(main, sub, size) : fromServer(main, sub, size);
}

void ConnectionClassifier::observe(Direction direction, int main, int sub, int size) {
    if (settled_ || kind_ == Room) return;
    const ConnectionKind shown = kindShownBy(direction, main, sub, size);
    if (shown == Unknown) return;
    // Set even if the kind stays as it is: on a plaza port the first telling record closes the
    // matter, and a balancer record after a plaza one changes nothing.
    settled_ = true;
    // A port option names the plaza's port, which the balancer shares; the records may say which.
    if (kind_ == Plaza && shown != Balancer) return;
    kind_ = shown;
}

}  // namespace kelp::dump
